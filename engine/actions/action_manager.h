// The action manager: steps every running action once per frame, first thing in the frame.
//
// Node::runAction() registers here; a paused target's actions wait; a finished action is stopped
// and released. Actions started during a frame first step in the next frame.
//
//   director->getActionManager()->update(dt);   // done by the director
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
    const Node* target;
    bool paused;
    bool removed;
  };
  void finish(Entry& e);
  void compact();

  std::vector<Entry> entries_;
  bool updating_ = false;
};

}  // namespace engine
