#include "engine/input/touch.h"

#include "engine/input/input_tap.h"

#include <algorithm>
#include <cassert>
#include <utility>
#include <vector>

#include "engine/scene/node.h"

namespace engine {
namespace {

// Whether the node and all its ancestors are visible, running and not paused.
bool acceptsTouches(const Node* node) {
  if (!node->isRunning()) return false;
  for (const Node* n = node; n; n = n->getParent())
    if (!n->isVisible() || n->isPaused()) return false;
  return true;
}

// Where a node draws within its tree: from the root down, the place of each ancestor (and of the
// node) among its sorted siblings, and whether that one draws before its parent (negative z).
struct DrawPlace {
  std::size_t root = 0;  // which tree, in the order the trees were first met
  std::vector<std::size_t> index;
  std::vector<bool> beforeParent;
};

DrawPlace drawPlaceOf(const Node* node, std::size_t root) {
  DrawPlace place;
  place.root = root;
  for (const Node* n = node; n->getParent(); n = n->getParent()) {
    const auto& siblings = n->getParent()->getChildren();
    std::size_t i = 0;
    while (i < siblings.size() && siblings[i] != n) ++i;
    place.index.push_back(i);
    place.beforeParent.push_back(n->getLocalZOrder() < 0);
  }
  std::reverse(place.index.begin(), place.index.end());
  std::reverse(place.beforeParent.begin(), place.beforeParent.end());
  return place;
}

// Whether `a` draws before `b`: trees in order, then siblings in order, and a parent between its
// negative-z children and the others.
bool drawsBefore(const DrawPlace& a, const DrawPlace& b) {
  if (a.root != b.root) return a.root < b.root;
  const std::size_t common = std::min(a.index.size(), b.index.size());
  for (std::size_t k = 0; k < common; ++k)
    if (a.index[k] != b.index[k]) return a.index[k] < b.index[k];
  if (a.index.size() < b.index.size()) return !b.beforeParent[common];  // a is b's ancestor
  if (b.index.size() < a.index.size()) return a.beforeParent[common];   // b is a's ancestor
  return false;                                                         // the same node
}

const Node* rootOf(const Node* n) {
  while (n->getParent()) n = n->getParent();
  return n;
}

}  // namespace

void Touch::setTouchInfo(int id, Vec2 location, bool isStart) {
  id_ = id;
  previous_ = isStart ? location : location_;
  location_ = location;
  if (isStart) start_ = location;
}

EventDispatcher::~EventDispatcher() {
  removeAllEventListeners();
  for (Touch* t : touches_) t->release();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener,
                                                             Node* node) {
  assert(listener && node && !listener->node_);
  if (!listener || !node || listener->node_) return;
  listener->retain();
  listener->node_ = node;
  listeners_.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListenerTouchOneByOne* listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return;
  listeners_.erase(it);
  listener->node_ = nullptr;
  listener->claimed_.clear();  // if added again, it hears only touches it claims then
  listener->release();
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
  std::vector<EventListenerTouchOneByOne*> gone;
  for (auto* l : listeners_)
    if (l->node_ == node) gone.push_back(l);
  for (auto* l : gone) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
  std::vector<EventListenerTouchOneByOne*> gone;
  gone.swap(listeners_);
  for (auto* l : gone) {
    l->node_ = nullptr;
    l->claimed_.clear();
    l->release();
  }
}

std::vector<EventListenerTouchOneByOne*> EventDispatcher::inPriorityOrder(
    const std::vector<EventListenerTouchOneByOne*>& listeners) {
  // Front-most first: the reverse of the drawing order of each tree the listeners' nodes are in,
  // and the listeners of one node in the order they were added. Only the listeners' own places
  // are looked at, not every node of the trees.
  std::vector<const Node*> roots;
  std::vector<std::pair<DrawPlace, EventListenerTouchOneByOne*>> placed;
  for (auto* l : listeners) {
    assert(l->node_);
    const Node* r = rootOf(l->node_);
    auto known = std::find(roots.begin(), roots.end(), r);
    const std::size_t root = std::size_t(known - roots.begin());
    if (known == roots.end()) roots.push_back(r);
    placed.emplace_back(drawPlaceOf(l->node_, root), l);
  }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const auto& a, const auto& b) { return drawsBefore(b.first, a.first); });
  std::vector<EventListenerTouchOneByOne*> sorted;
  sorted.reserve(placed.size());
  for (auto& p : placed) sorted.push_back(p.second);
  return sorted;
}

Touch* EventDispatcher::findTouch(int id) const {
  for (Touch* t : touches_)
    if (t->getId() == id) return t;
  return nullptr;
}

void EventDispatcher::touchBegan(int id, Vec2 location) {
  const RawInput input{RawInput::Kind::TouchBegan, id, location, {}, false};
  InputScope scope(&input);
  if (scope.dropped()) return;
  if (findTouch(id)) return;
  auto* touch = new Touch();
  touch->setTouchInfo(id, location, true);
  touches_.push_back(touch);

  std::vector<EventListenerTouchOneByOne*> order = inPriorityOrder(listeners_);
  for (auto* l : order) l->retain();  // handlers may remove listeners
  Event event;
  for (auto* l : order) {
    if (!l->node_ || !l->enabled_ || !l->onTouchBegan || !acceptsTouches(l->node_)) continue;
    event.setCurrentTarget(l->node_);
    if (l->onTouchBegan(touch, &event)) {
      l->claimed_.push_back(id);
      if (l->swallow_) break;
    }
    if (event.isStopped()) break;
  }
  for (auto* l : order) l->release();
}

void EventDispatcher::dispatchToClaimers(int id, Vec2 location, Phase phase) {
  Touch* touch = findTouch(id);
  if (!touch) return;
  touch->retain();
  touch->setTouchInfo(id, location, false);
  // Only the claimers hear it: a moving finger (every frame) sorts one or two listeners, not all.
  std::vector<EventListenerTouchOneByOne*> claimers;
  for (auto* l : listeners_)
    if (std::find(l->claimed_.begin(), l->claimed_.end(), id) != l->claimed_.end())
      claimers.push_back(l);
  std::vector<EventListenerTouchOneByOne*> order = inPriorityOrder(claimers);
  for (auto* l : order) l->retain();
  Event event;
  for (auto* l : order) {
    auto claim = std::find(l->claimed_.begin(), l->claimed_.end(), id);
    if (claim == l->claimed_.end()) continue;
    if (phase != Phase::Moved) l->claimed_.erase(claim);
    if (!l->node_) continue;
    event.setCurrentTarget(l->node_);
    if (phase == Phase::Moved && l->onTouchMoved) l->onTouchMoved(touch, &event);
    if (phase == Phase::Ended && l->onTouchEnded) l->onTouchEnded(touch, &event);
    if (phase == Phase::Cancelled && l->onTouchCancelled) l->onTouchCancelled(touch, &event);
    // An ending touch still reaches every claimer, so none keeps a stale claim.
    if (phase == Phase::Moved && event.isStopped()) break;
  }
  for (auto* l : order) l->release();
  if (phase != Phase::Moved) {
    touches_.erase(std::find(touches_.begin(), touches_.end(), touch));
    touch->release();  // the list's reference
  }
  touch->release();
}

void EventDispatcher::touchMoved(int id, Vec2 location) {
  const RawInput input{RawInput::Kind::TouchMoved, id, location, {}, false};
  InputScope scope(&input);
  if (scope.dropped()) return;
  dispatchToClaimers(id, location, Phase::Moved);
}

void EventDispatcher::touchEnded(int id, Vec2 location) {
  const RawInput input{RawInput::Kind::TouchEnded, id, location, {}, false};
  InputScope scope(&input);
  if (scope.dropped()) return;
  dispatchToClaimers(id, location, Phase::Ended);
}

void EventDispatcher::touchCancelled(int id, Vec2 location) {
  const RawInput input{RawInput::Kind::TouchCancelled, id, location, {}, false};
  InputScope scope(&input);
  if (scope.dropped()) return;
  dispatchToClaimers(id, location, Phase::Cancelled);
}

}  // namespace engine
