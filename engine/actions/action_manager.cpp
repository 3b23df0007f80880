/*
 * Keeps running actions in one vector and steps them by index, once per update. Removal has two
 * phases: finish() marks an entry and stops its action, then compact() drops marked entries and
 * releases their actions. While updating_ is set, marking does not compact, so entries keep their
 * places during a pass.
 */
#include "engine/actions/action_manager.h"

#include <algorithm>
#include <cassert>

#include "engine/actions/action.h"
#include "engine/scene/node.h"

namespace engine {

ActionManager::~ActionManager() {
  removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  assert(action && target);
  if (!action || !target) return;
  // This reference belongs to the entry and is given back in compact().
  action->retain();
  entries_.push_back({action, target, paused, false});
  action->startWithTarget(target);
}

void ActionManager::finish(Entry& e) {
  if (e.removed) return;
  // Marked before stop() runs, so a nested removal of the same entry returns at once and
  // removedCount_ counts it once.
  e.removed = true;
  ++removedCount_;
  e.action->stop();
  if (!updating_) compact();
}

void ActionManager::removeAction(Action* action) {
  for (Entry& e : entries_)
    if (e.action == action && !e.removed) {
      finish(e);
      return;
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
  bool wasUpdating = updating_;
  updating_ = true;  // compact once at the end
  for (Entry& e : entries_)
    if (e.target == target) finish(e);
  // Restores the former value, not false: when a stepping action calls this, the pass in update()
  // still relies on unmoved entries.
  updating_ = wasUpdating;
  if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
  for (Entry& e : entries_)
    if (e.target == target && !e.removed && e.action->getTag() == tag) {
      finish(e);
      return;
    }
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
  bool wasUpdating = updating_;
  updating_ = true;
  for (Entry& e : entries_)
    if (e.target == target && e.action->getTag() == tag) finish(e);
  updating_ = wasUpdating;
  if (!updating_) compact();
}

void ActionManager::removeAllActions() {
  bool wasUpdating = updating_;
  updating_ = true;
  for (Entry& e : entries_) finish(e);
  updating_ = wasUpdating;
  if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  for (const Entry& e : entries_)
    if (e.target == target && !e.removed && e.action->getTag() == tag) return e.action;
  return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  return std::count_if(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.target == target && !e.removed; });
}

std::size_t ActionManager::getNumberOfRunningActions() const {
  return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; });
}

// Paused entries stay listed and still count as running; update() merely skips them. An action
// added later brings its own paused flag.
void ActionManager::pauseTarget(const Node* target) {
  for (Entry& e : entries_)
    if (e.target == target) e.paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
  for (Entry& e : entries_)
    if (e.target == target) e.paused = false;
}

void ActionManager::update(float dt) {
  updating_ = true;
  // Fixed before the loop, so entries appended by a step wait for the next update.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (entries_[i].removed || entries_[i].paused) continue;
    // Copies: the step may add entries, which reallocates the vector.
    Action* action = entries_[i].action;
    Node* target = entries_[i].target;
    // Holds the node through both the step and finish(), as the action may drop the last other
    // reference to it.
    target->retain();
    action->step(dt);  // may add or remove entries
    if (action->isDone()) finish(entries_[i]);
    target->release();
  }
  updating_ = false;
  compact();
}

void ActionManager::compact() {
  if (compacting_) return;  // a release below removed more: the loop picks it up
  compacting_ = true;
  while (removedCount_ > 0) {
    // Filters in place and keeps the order: with A, B, C and B marked, C moves to slot 1 and B's
    // action goes to released_.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].removed)
        released_.push_back(entries_[i].action);
      else
        entries_[kept++] = entries_[i];
    }
    entries_.resize(kept);
    // Zeroed before the releases, so removals they trigger are counted afresh and cause another
    // round.
    removedCount_ = 0;
    // Releasing may run destructors that add or remove actions.
    for (std::size_t i = 0; i < released_.size(); ++i) released_[i]->release();
    released_.clear();
  }
  compacting_ = false;
}

}  // namespace engine
