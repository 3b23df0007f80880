// The action manager: steps every running action once per frame, first thing in the frame.
//
// Node::runAction() registers here; a paused target's actions wait; a finished action is stopped
// and released. Actions started during a frame first step in the next frame; actions removed
// during a frame (also the one being stepped) do not step again. A target is retained while its
// action steps, so an action may remove its own node.
//
//   director->getActionManager()->update(dt);   // done by the director
//   manager->getNumberOfRunningActionsInTarget(node);
//
// It owns no nodes: a node removes its actions when it is cleaned up or destroyed. Entries live
// in one vector; a frame without removals allocates nothing.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
 public:
  ~ActionManager();
  // Retains the action and starts it on the target.
  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(const Node* target);
  // Removes the first action of the target with this tag.
  void removeActionByTag(int tag, const Node* target);
  void removeAllActionsByTag(int tag, const Node* target);
  void removeAllActions();
  Action* getActionByTag(int tag, const Node* target) const;
  std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  std::size_t getNumberOfRunningActions() const;
  void pauseTarget(const Node* target);
  void resumeTarget(const Node* target);

  void update(float dt);

 private:
  struct Entry {
    Action* action;  // retained
    Node* target;
    bool paused;
    bool removed;
  };
  void finish(Entry& e);
  void compact();

  std::vector<Entry> entries_;
  std::vector<Action*> released_;  // scratch of compact(), kept to avoid allocations
  std::size_t removedCount_ = 0;
  bool updating_ = false;
  bool compacting_ = false;
};

}  // namespace engine
