#include "engine/actions/action_manager.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/actions/action.h"
#include "engine/scene/node.h"

namespace engine {

ActionManager::~ActionManager() {
  removeAllActions();
}

ActionManager::Entry* ActionManager::findEntry(std::uint64_t serial) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), serial,
                             [](const Entry& e, std::uint64_t s) { return e.serial < s; });
  return it != entries_.end() && it->serial == serial ? &*it : nullptr;
}

ActionManager::Entry& ActionManager::entryOf(std::uint64_t serial) {
  Entry* e = findEntry(serial);
  assert(e && !e->removed);  // a target's list names running entries only
  return *e;
}

const ActionManager::Entry& ActionManager::entryOf(std::uint64_t serial) const {
  return const_cast<ActionManager*>(this)->entryOf(serial);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  assert(action && target);
  if (!action || !target) return;
  action->retain();
  const std::uint64_t serial = nextSerial_++;
  entries_.push_back({action, target, serial, paused, false});
  Serials& serials = byTarget_[target];
  if (serials.empty()) serials.reserve(4);  // one allocation for a node's usual few actions
  serials.push_back(serial);
  action->startWithTarget(target);
}

void ActionManager::finish(Entry& e, Serials* serials) {
  assert(!e.removed);
  e.removed = true;
  ++removedCount_;
  if (serials) {
    serials->erase(std::find(serials->begin(), serials->end(), e.serial));
    if (serials->empty()) byTarget_.erase(e.target);
  }
  // Released when the operation or the frame's step ends (the step may be inside this very
  // action); the entry goes at the next compaction.
  Action* action = e.action;
  released_.push_back(action);
  e.action = nullptr;
  action->stop();  // `e` may be gone after this
}

void ActionManager::finishAll(const Serials& serials) {
  // A stop() may have removed some of them already and even dropped their entries.
  for (std::uint64_t serial : serials) {
    Entry* e = findEntry(serial);
    if (e && !e->removed) finish(*e, nullptr);
  }
}

void ActionManager::settle() {
  if (updating_ || settling_) return;  // the step, or the outer settle(), finishes the job
  settling_ = true;
  for (;;) {
    // Compacting only once removed entries are half of the list keeps its cost per removal
    // constant, however many actions run (the step skips the removed ones meanwhile).
    if (removedCount_ * 2 > entries_.size()) dropRemoved();
    if (released_.empty()) break;
    // Releasing may run destructors that remove more actions: they join the list.
    for (std::size_t i = 0; i < released_.size(); ++i) released_[i]->release();
    released_.clear();
  }
  settling_ = false;
}

void ActionManager::removeAction(Action* action) {
  for (Entry& e : entries_)
    if (e.action == action && !e.removed) {
      finish(e, &byTarget_[e.target]);
      break;
    }
  settle();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return;
  const Serials serials = std::move(it->second);
  byTarget_.erase(it);
  finishAll(serials);
  settle();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return;
  for (std::uint64_t serial : it->second) {
    Entry& e = entryOf(serial);
    if (e.action->getTag() == tag) {
      finish(e, &it->second);
      break;
    }
  }
  settle();
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return;
  Serials tagged;
  for (std::uint64_t serial : it->second)
    if (entryOf(serial).action->getTag() == tag) tagged.push_back(serial);
  for (std::uint64_t serial : tagged) {
    Entry* e = findEntry(serial);
    if (e && !e->removed) finish(*e, &byTarget_[target]);
  }
  settle();
}

void ActionManager::removeAllActions() {
  std::unordered_map<const Node*, Serials> all;
  all.swap(byTarget_);
  for (std::size_t i = 0; i < entries_.size(); ++i)  // a stop() may add entries
    if (!entries_[i].removed) finish(entries_[i], nullptr);
  settle();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return nullptr;
  for (std::uint64_t serial : it->second) {
    Action* action = entryOf(serial).action;
    if (action->getTag() == tag) return action;
  }
  return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  auto it = byTarget_.find(target);
  return it == byTarget_.end() ? 0 : it->second.size();
}

std::size_t ActionManager::getNumberOfRunningActions() const {
  return entries_.size() - removedCount_;
}

void ActionManager::pauseTarget(const Node* target) {
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return;
  for (std::uint64_t serial : it->second) entryOf(serial).paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return;
  for (std::uint64_t serial : it->second) entryOf(serial).paused = false;
}

void ActionManager::update(float dt) {
  updating_ = true;
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (entries_[i].removed || entries_[i].paused) continue;
    // Copies: the step may add entries, which reallocates the vector.
    Action* action = entries_[i].action;
    Node* target = entries_[i].target;
    target->retain();
    action->step(dt);  // may add or remove entries
    if (action->isDone() && !entries_[i].removed) finish(entries_[i], &byTarget_[target]);
    target->release();
  }
  updating_ = false;
  settle();
}

void ActionManager::dropRemoved() {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](const Entry& e) { return e.removed; }),
                 entries_.end());
  removedCount_ = 0;
}

}  // namespace engine
