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
// It owns no nodes: a node removes its actions when it is cleaned up or destroyed. Actions step
// in the order they were added. Every node that goes away asks for its actions, so the per-target
// operations look the target up instead of scanning all running actions: a node without actions
// costs one hash look-up, a node with k actions k binary searches. A removed action is released
// at the end of the operation or of the frame's step; its entry stays, skipped, until removed
// entries are half of the list, so a removal costs the same however many actions run. A frame
// without additions or removals allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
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
    Action* action;  // retained; null once removed
    Node* target;
    std::uint64_t serial;  // order of addition; entries_ is sorted by it
    bool paused;
    bool removed;
  };
  // Serials of a target's running actions, in order of addition.
  using Serials = std::vector<std::uint64_t>;

  // The entry with this serial, or null once it was dropped.
  Entry* findEntry(std::uint64_t serial);
  // The running entry with this serial (it must be one).
  Entry& entryOf(std::uint64_t serial);
  const Entry& entryOf(std::uint64_t serial) const;
  // Stops the entry and drops it from its target's list; `serials` is that list (or null when
  // the caller already took it out of the map).
  void finish(Entry& e, Serials* serials);
  // Removes the listed entries (the caller took the list out of the map).
  void finishAll(const Serials& serials);
  // Ends a public operation or the step: releases the removed actions, drops removed entries
  // once they are half of the list.
  void settle();
  void dropRemoved();

  std::vector<Entry> entries_;
  std::unordered_map<const Node*, Serials> byTarget_;
  std::vector<Action*> released_;  // removed, waiting for settle() to release them
  std::uint64_t nextSerial_ = 0;
  std::size_t removedCount_ = 0;
  bool updating_ = false;
  bool settling_ = false;
};

}  // namespace engine
