/*
 * Keeps a tree of reference-counted nodes and, on each frame, draws it parent before child with
 * transforms multiplied down the path. Changes are mostly recorded as flags and settled on demand:
 * a setter marks the local matrix or the child order stale, and the next reader rebuilds it.
 * Displayed colour and opacity work the other way and are pushed down to the children at once.
 * Change stamps and name bits travel upwards to the root. Child slots may be null between a
 * removal and the next sort, so loops over them either test for null or close the holes first.
 * Actions and timers live in the Director's managers, keyed by the node, and are paused and
 * resumed as it leaves and enters the running scene.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/actions/action.h"
#include "engine/actions/action_manager.h"
#include "engine/base/director.h"
#include "engine/input/touch.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {
// One counter serves all nodes, so no two insertions share a number. That makes depth plus arrival
// a total order, which the merge in sortChildrenIfNeeded() relies on.
uint64_t nextArrival() {
  static uint64_t counter = 0;
  return ++counter;
}
// Counts apart from arrivals. The first stamp is 1, and a value is not handed out twice.
uint64_t nextStamp() {
  static uint64_t counter = 0;
  return ++counter;
}
// Two of 128 bits for a name (a Bloom filter with two hashes).
struct NameBits {
  uint64_t low = 0, high = 0;
};
NameBits nameBits(const std::string& name) {
  const std::size_t h = std::hash<std::string>()(name);
  NameBits bits;
  // The lowest seven bits of the hash give one position from 0 to 127 and the next seven give the
  // other. Positions 5 and 70, for example, set bit 5 of low and bit 6 of high (70 - 64). If both
  // positions coincide, the name has a single bit.
  for (std::size_t bit : {h & 127, (h >> 7) & 127})
    (bit < 64 ? bits.low : bits.high) |= uint64_t(1) << (bit % 64);
  return bits;
}
Scheduler& scheduler() {
  return *Director::getInstance()->getScheduler();
}
ActionManager& actions() {
  return *Director::getInstance()->getActionManager();
}
}  // namespace

// The bits of the initial name are worked out once for the whole program and copied, so building a
// node hashes no string.
Node::Node() : subtreeStamp_(nextStamp()) {
  static const NameBits unnamed = nameBits("");
  nameBitsLow_ = unnamed.low;
  nameBitsHigh_ = unnamed.high;
}

Node::~Node() {
  // Children may outlive us if someone else retains them: cut their link back.
  closeChildHoles();
  // Needs the holes closed first, as it dereferences each slot without a null test.
  for (Node* child : children_) child->parent_ = nullptr;
  // peekInstance() may give null, in which case there are no managers to tell. Otherwise they must
  // forget this node here, since they hold it as a target and would be left with a dangling
  // pointer.
  Director* director = Director::peekInstance();
  if (director) {
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
  }
}

// ---- Children ---------------------------------------------------------------------------------

void Node::addChild(Node* child) {
  // Keeps the depth the child already has, whether from setLocalZOrder() or from an earlier
  // parent. A null child goes on to the checks in the next overload.
  addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
  assert(child && "addChild: null child");
  assert((!child || !child->parent_) && "addChild: the child already has a parent");
  // With asserts compiled out, a null child, one that already has a parent, or the node itself is
  // ignored without a message. To move a node, remove it from its old parent first.
  if (!child || child->parent_ || child == this) return;
  insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  if (child) child->tag_ = tag;
  addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  if (child) child->name_ = name;
  addChild(child, localZOrder);
}

// The order matters: the slot number is the size before the push, holes included, and onEnter()
// comes last so that its overrides find the child linked, coloured and stamped. The child goes at
// the end whatever its depth; the next sort puts it in place.
void Node::insertChild(Node* child, int localZOrder) {
  child->indexInParent_ = children_.size();
  children_.pushBack(child);
  childrenUnsorted_ = true;
  child->parent_ = this;
  child->localZOrder_ = localZOrder;
  child->orderOfArrival_ = nextArrival();
  child->movedSinceSort_ = true;
  child->updateDisplayedColor(displayedOpacity_, displayedColor_);
  markSubtreeChanged();
  addNameBits(child->nameBitsLow_, child->nameBitsHigh_);
  if (running_) child->onEnter();
}

// Runs the child's exit and clean-up callbacks while it is still linked, so they can reach the
// parent, and only then empties its slot. Only a child whose parent is this node may be passed in.
void Node::detachChild(Node* child, bool cleanup) {
  child->retain();  // survive leaving the slot until we are done with it
  if (child->running_) child->onExit();
  if (cleanup) child->cleanup();
  // The callbacks above may have removed the child already, or closed holes (which moves slots).
  if (child->parent_ == this) {
    child->parent_ = nullptr;
    // Editing the raw vector changes no reference counts, so the slot's reference has to be
    // released by hand below, once the slot no longer points at the child.
    auto& raw = children_.raw();
    assert(raw[child->indexInParent_] == child);
    if (child->indexInParent_ + 1 == raw.size()) {
      raw.pop_back();
    } else {
      raw[child->indexInParent_] = nullptr;
      ++childHoles_;
      // With 40 slots, 20 holes are left alone (2 x 20 is not above 40) and the 21st closes them
      // all. Sixteen holes or fewer wait for the next sort, so a short list is not compacted on
      // each removal.
      if (childHoles_ > 16 && 2 * childHoles_ > raw.size()) closeChildHoles();
    }
    markSubtreeChanged();
    child->release();  // the slot's reference
  }
  child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
  if (child && child->parent_ == this) detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  // From the last child: its slot is dropped without leaving a hole.
  closeChildHoles();
  while (!children_.empty()) {
    detachChild(children_.back(), cleanup);
    closeChildHoles();
  }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

// Searches the slots as they stand, without sorting. When several children share the tag, one
// added since the last sort comes after the older ones even if its depth is lower.
Node* Node::getChildByTag(int tag) const {
  for (Node* child : children_)
    if (child && child->tag_ == tag) return child;
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* child : children_)
    if (child && child->name_ == name) return child;
  return nullptr;
}

// Hands out the live vector, not a copy. It has no holes at this moment, but removing a child
// while looping over it can put a null in a slot or shorten it, and adding one may reallocate it.
const RefVector<Node>& Node::getChildren() const {
  sortChildrenIfNeeded();
  return children_;
}

void Node::sortChildrenIfNeeded() const {
  closeChildHoles();
  if (!childrenUnsorted_) return;
  auto& raw = children_.raw();
  auto before = [](const Node* a, const Node* b) {
    if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
    return a->orderOfArrival_ < b->orderOfArrival_;
  };
  // Only the children added or given another depth since the last sort can be out of place; the
  // others are still in order among themselves. Sort the moved ones and merge them back in:
  // linear in the children plus the moved ones' sort, where a full sort of a battle map's
  // thousands of children (a hundred new ones a frame) cost n log n. The order is total, so the
  // result is the one a full sort gives.
  std::vector<Node*> moved;
  // Unmoved children slide down over the moved ones in place; kept cannot overtake the reading
  // position. Given depths A0 B1 C2 D5 and B changed to 3, the front becomes A C D, moved holds B,
  // and the merge yields A C B D.
  std::size_t kept = 0;
  for (Node* child : raw) {
    if (child->movedSinceSort_) {
      child->movedSinceSort_ = false;
      moved.push_back(child);
    } else {
      raw[kept++] = child;
    }
  }
  if (!moved.empty()) {
    std::sort(moved.begin(), moved.end(), before);
    std::vector<Node*> merged;
    merged.reserve(raw.size());
    std::merge(raw.begin(), raw.begin() + std::ptrdiff_t(kept), moved.begin(), moved.end(),
               std::back_inserter(merged), before);
    // Swaps bare pointers: the same children in another order, so no references are taken or
    // dropped.
    raw.swap(merged);
  }
  childrenUnsorted_ = false;
  // Slots have moved, and detachChild() finds a child by its stored index, so a stale number would
  // empty a sibling's slot.
  numberChildren();
}

void Node::closeChildHoles() const {
  if (childHoles_ == 0) return;
  auto& raw = children_.raw();
  // std::remove keeps the remaining children in their relative order, so closing holes does not
  // make a sorted list unsorted.
  raw.erase(std::remove(raw.begin(), raw.end(), nullptr), raw.end());
  childHoles_ = 0;
  numberChildren();
}

// Requires a vector without nulls; both callers close the holes beforehand.
void Node::numberChildren() const {
  const auto& raw = children_.raw();
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i]->indexInParent_ = i;
}

// Climbs to the root, which may be this node itself. The result is null when the root is not a
// Scene, as in a detached subtree.
Scene* Node::getScene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// ---- Transform --------------------------------------------------------------------------------

void Node::setPosition(Vec2 p) {
  // Only the local matrix goes stale. Descendants need no notice, because world matrices are not
  // cached: visit() and getNodeToWorldTransform() multiply the local ones afresh.
  position_ = p;
  transformDirty_ = true;
}

void Node::setAnchorPoint(Vec2 anchor) {
  anchor_ = anchor;
  transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
  return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  ignoreAnchor_ = ignore;
  transformDirty_ = true;
}

void Node::setContentSize(Size size) {
  contentSize_ = size;
  transformDirty_ = true;
}

void Node::setScale(float s) {
  setScale(s, s);
}

void Node::setScale(float sx, float sy) {
  scaleX_ = sx;
  scaleY_ = sy;
  transformDirty_ = true;
}

void Node::setScaleX(float sx) {
  setScale(sx, scaleY_);
}
void Node::setScaleY(float sy) {
  setScale(scaleX_, sy);
}

void Node::setRotation(float degrees) {
  rotation_ = degrees;
  transformDirty_ = true;
}

const AffineTransform& Node::getNodeToParentTransform() const {
  if (transformDirty_) {
    // Points are taken through the steps from last to first: anchor to the origin, scale, rotate,
    // then move to the position. With content 40 x 40, anchor (0.5, 0.5), scale 2 and position
    // (100, 50), the local corner (0, 0) goes to (-20, -20), then (-40, -40), and lands on (60,
    // 10), while the centre (20, 20) lands on (100, 50). Steps that would change nothing are left
    // out.
    Vec2 anchor = ignoreAnchor_ ? Vec2() : getAnchorPointInPoints();
    // Clockwise degrees on screen = counter-clockwise by the negated angle.
    AffineTransform t = AffineTransform::translation(position_.x, position_.y);
    if (rotation_ != 0) t = t * AffineTransform::rotation(-rotation_ * kPi / 180.0f);
    if (scaleX_ != 1 || scaleY_ != 1) t = t * AffineTransform::scaling(scaleX_, scaleY_);
    if (anchor != Vec2()) t = t * AffineTransform::translation(-anchor.x, -anchor.y);
    transform_ = t;
    transformDirty_ = false;
  }
  return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // Each ancestor's matrix is put on the left, so it applies after those below it. The cost grows
  // with the depth of the node.
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
  return t;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
  return getWorldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
  return getNodeToWorldTransform().apply(local);
}

// Subtracts the stored anchor even when it is ignored for the position.
Vec2 Node::convertToNodeSpaceAR(Vec2 world) const {
  return convertToNodeSpace(world) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(Vec2 local) const {
  return convertToWorldSpace(local + getAnchorPointInPoints());
}

// Goes through world space, so both nodes should hang in the same tree. A null other gives the
// world point.
Vec2 Node::convertToNodeSpaceOf(const Node* other, Vec2 local) const {
  Vec2 world = convertToWorldSpace(local);
  return other ? other->convertToNodeSpace(world) : world;
}

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- Appearance -------------------------------------------------------------------------------

// A node in a tree always shows its own values times its parent's displayed ones (insertion and
// every change cascade), so setting the same value again changes nothing. A detached node keeps
// what its old parent gave it until it is set or added again, so it is worked out anew.
void Node::setOpacity(uint8_t opacity) {
  if (opacity == opacity_ && parent_) return;
  opacity_ = opacity;
  if (!parent_) {
    updateDisplayedColor(255, Color3B::white());
    return;
  }
  // In a tree the displayed colour already follows: only the displayed opacity can change.
  const auto shown = static_cast<uint8_t>(opacity_ * parent_->displayedOpacity_ / 255);
  // Under a parent shown at 0, for instance, any opacity still shows as 0 and the cascade is
  // spared. The new value is already stored in opacity_ and takes effect when the parent's
  // changes.
  if (shown == displayedOpacity_) return;
  displayedOpacity_ = shown;
  onDisplayedColorChanged();
  for (Node* child : children_)
    if (child) child->updateDisplayedColor(displayedOpacity_, displayedColor_);
}

void Node::setColor(Color3B color) {
  if (color == color_ && parent_) return;
  color_ = color;
  // Without a parent the node is treated as if under an opaque white one, so it shows its own
  // colour.
  updateDisplayedColor(parent_ ? parent_->displayedOpacity_ : 255,
                       parent_ ? parent_->displayedColor_ : Color3B::white());
}

void Node::updateDisplayedColor(uint8_t parentOpacity, Color3B parentColor) {
  uint8_t opacity = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
  Color3B color{static_cast<uint8_t>(color_.r * parentColor.r / 255),
                static_cast<uint8_t>(color_.g * parentColor.g / 255),
                static_cast<uint8_t>(color_.b * parentColor.b / 255)};
  // Stopping here is sound only because the children were brought up to date the last time these
  // values changed. Code that writes the displayed values must also cascade them.
  if (opacity == displayedOpacity_ && color == displayedColor_) return;  // the children follow
  displayedOpacity_ = opacity;
  displayedColor_ = color;
  onDisplayedColorChanged();
  for (Node* child : children_)
    if (child) child->updateDisplayedColor(displayedOpacity_, displayedColor_);
}

// ---- Order ------------------------------------------------------------------------------------

void Node::setLocalZOrder(int z) {
  if (localZOrder_ == z) return;
  localZOrder_ = z;
  // A detached node needs no marks, since insertChild() sets them when it is added. The arrival
  // number stays as it was, so among siblings of the new depth the node is placed by when it was
  // added, not by when its depth changed.
  if (parent_) {
    movedSinceSort_ = true;
    parent_->childrenUnsorted_ = true;
    parent_->markSubtreeChanged();
  }
}

void Node::setName(const std::string& name) {
  if (name_ == name) return;
  name_ = name;
  markSubtreeChanged();
  const NameBits bits = nameBits(name);
  addNameBits(bits.low, bits.high);
}

bool Node::mayHoldName(const std::string& name) const {
  const NameBits bits = nameBits(name);
  // Both bits have to be present. They may come from two different names, so a true answer still
  // needs a real search.
  return (nameBitsLow_ & bits.low) == bits.low && (nameBitsHigh_ & bits.high) == bits.high;
}

void Node::addNameBits(uint64_t low, uint64_t high) {
  for (Node* n = this; n; n = n->parent_) {
    // Stopping early relies on a parent's bits including those of its children, which
    // insertChild() establishes by passing the child's whole summary up.
    if ((n->nameBitsLow_ | low) == n->nameBitsLow_ && (n->nameBitsHigh_ | high) == n->nameBitsHigh_)
      return;  // the ancestors have them too
    n->nameBitsLow_ |= low;
    n->nameBitsHigh_ |= high;
  }
}

void Node::markSubtreeChanged() {
  // One stamp is shared by the whole path to the root, so look-ups kept at any ancestor expire
  // together. Siblings and descendants keep theirs, as their own subtrees did not change.
  const uint64_t stamp = nextStamp();
  for (Node* n = this; n; n = n->parent_) n->subtreeStamp_ = stamp;
}

// ---- Life -------------------------------------------------------------------------------------

void Node::onEnter() {
  running_ = true;
  // A node paused by pause() stays paused when it enters the scene; only resume() lifts that.
  if (!paused_) {
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
  }
  // Index loop: onEnter of a child may add siblings.
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i]) children_[i]->onEnter();
}

// Leaves paused_ alone, so an explicit pause outlasts leaving and entering again. Actions and
// timers are only suspended here; cleanup() is what drops them.
void Node::onExit() {
  scheduler().pauseTarget(this);
  actions().pauseTarget(this);
  running_ = false;
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i]) children_[i]->onExit();
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i]) children_[i]->cleanup();
}

void Node::pause() {
  paused_ = true;
  scheduler().pauseTarget(this);
  actions().pauseTarget(this);
}

void Node::resume() {
  paused_ = false;
  // Outside the running scene only the flag is cleared, and onEnter() starts the timers and
  // actions later.
  if (running_) {
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
  }
}

// ---- Actions ----------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
  assert(action);
  if (!action) return nullptr;
  // An action given to a node that is not running, or is paused, is added in the paused state and
  // waits for onEnter() or resume(). The timers below follow the same rule.
  actions().addAction(action, this, !running_ || paused_);
  return action;
}

void Node::stopAllActions() {
  actions().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
  actions().removeAction(action);
}
void Node::stopActionByTag(int tag) {
  actions().removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
  actions().removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
  return actions().getActionByTag(tag, this);
}
std::size_t Node::getNumberOfRunningActions() const {
  return actions().getNumberOfRunningActionsInTarget(this);
}

// ---- Scheduling -------------------------------------------------------------------------------

void Node::scheduleUpdate() {
  // The callback holds a bare this pointer, which stays valid because the destructor unschedules
  // the node.
  scheduler().scheduleUpdate(
      this, [this](float dt) { update(dt); }, !running_ || paused_);
}

void Node::unscheduleUpdate() {
  scheduler().unscheduleUpdate(this);
}

void Node::schedule(ScheduleFunc fn, const std::string& key) {
  schedule(std::move(fn), 0, key);
}

void Node::schedule(ScheduleFunc fn, float interval, const std::string& key) {
  schedule(std::move(fn), interval, kRepeatForever, 0, key);
}

void Node::schedule(ScheduleFunc fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
  scheduler().schedule(std::move(fn), this, interval, repeat, delay, !running_ || paused_, key);
}

void Node::scheduleOnce(ScheduleFunc fn, float delay, const std::string& key) {
  // Interval 0 and repeat 0: a single call after the delay, where the shorter schedule() forms
  // pass kRepeatForever.
  scheduler().schedule(std::move(fn), this, 0, 0, delay, !running_ || paused_, key);
}

void Node::unschedule(const std::string& key) {
  scheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
  return scheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
  scheduler().unscheduleAllForTarget(this);
}

// ---- Drawing ----------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
  if (!visible_) return;
  AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
  sortChildrenIfNeeded();
  // Drawing a child may remove a sibling (a hole, skipped, or closed: fewer slots); children
  // added meanwhile wait for the next frame.
  const std::size_t n = children_.size();
  // Checks the live size as well as the count taken at the start, because a removal during drawing
  // can shorten the vector between two steps.
  auto slot = [&](std::size_t i) { return i < n && i < children_.size(); };
  std::size_t i = 0;
  // A hole must not end this run, or the negative-depth children behind it would be drawn on top
  // of the node. With depths -2, -1, 0 and 3, the loop stops at the third child, the node draws
  // itself, and the loop below goes on from the same index.
  for (; slot(i) && (!children_[i] || children_[i]->localZOrder_ < 0); ++i)
    if (children_[i]) children_[i]->visit(renderer, toWorld);
  draw(renderer, toWorld);
  for (; slot(i); ++i)
    if (children_[i]) children_[i]->visit(renderer, toWorld);
}

}  // namespace engine
