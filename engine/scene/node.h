// Node: the one base of everything in the scene graph.
//
// A node has a transform (position, anchor, content size, scale, rotation), appearance that
// cascades to its children (visibility, opacity, colour), a local z-order, a name and a tag, and
// children that it owns (retains). A node is "running" while it is in the running scene; only
// running nodes step their actions, per-frame updates and timers.
//
//   auto* n = engine::create<Node>();
//   n->setPosition({100, 50});
//   n->setContentSize({40, 40});
//   parent->addChild(n, /*localZOrder=*/2);
//   n->runAction(RotateBy::create(1.0f, 90));
//   n->removeFromParent();   // with clean-up: its actions and timers stop
//
// Units: design units, y up; rotation in degrees clockwise. Drawing kinds override draw(); the
// node itself draws nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/ref.h"
#include "engine/base/scheduler.h"
#include "engine/math/geometry.h"

namespace engine {

class Action;
class Renderer;
class Scene;

constexpr int kInvalidTag = -1;

class Node : public Ref {
 public:
  // Use create<T>() and let references decide the lifetime; never delete a node directly.
  Node();
  ~Node() override;
  bool init() { return true; }

  // ---- Children -----------------------------------------------------------------------------
  void addChild(Node* child);
  void addChild(Node* child, int localZOrder);
  void addChild(Node* child, int localZOrder, int tag);
  void addChild(Node* child, int localZOrder, const std::string& name);
  // Detaches; with clean-up the child's (and its subtree's) actions and timers stop.
  void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  void removeAllChildrenWithCleanup(bool cleanup);
  void removeFromParent() { removeFromParentAndCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  // First direct child with the tag or name, in child order; null if none.
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  // Children in drawing order (sorted by local z-order, ties in arrival order).
  const RefVector<Node>& getChildren() const;
  std::size_t getChildrenCount() const { return children_.size() - childHoles_; }
  Node* getParent() const { return parent_; }
  // The scene this node is in, or null.
  Scene* getScene() const;

  // ---- Transform ----------------------------------------------------------------------------
  void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 getPosition() const { return position_; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  // Normalised: (0, 0) lower-left, (1, 1) upper-right of the content.
  void setAnchorPoint(Vec2 anchor);
  Vec2 getAnchorPoint() const { return anchor_; }
  Vec2 getAnchorPointInPoints() const;
  // When on, the anchor is taken as (0, 0) for the transform: the position places the lower-left
  // corner and rotation and scale turn about it (the default of layers and scenes).
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
  virtual void setContentSize(Size size);
  Size getContentSize() const { return contentSize_; }
  void setScale(float s);
  void setScale(float sx, float sy);
  void setScaleX(float sx);
  void setScaleY(float sy);
  // The x scale; callers that set different x and y scales read them separately.
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Degrees, clockwise.
  void setRotation(float degrees);
  float getRotation() const { return rotation_; }

  // Local space -> parent space.
  const AffineTransform& getNodeToParentTransform() const;
  AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
  Vec2 convertToNodeSpace(Vec2 world) const;
  Vec2 convertToWorldSpace(Vec2 local) const;
  // The same, measured from the anchor point instead of the lower-left corner.
  Vec2 convertToNodeSpaceAR(Vec2 world) const;
  Vec2 convertToWorldSpaceAR(Vec2 local) const;
  // Converts a point in this node's space into another node's space.
  Vec2 convertToNodeSpaceOf(const Node* other, Vec2 local) const;
  // The content rectangle in the parent's space (axis-aligned around the transformed content).
  Rect getBoundingBox() const;

  // ---- Appearance ---------------------------------------------------------------------------
  virtual void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }
  void setOpacity(uint8_t opacity);
  uint8_t getOpacity() const { return opacity_; }
  // Own opacity times the parents' (0..255).
  uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
  void setColor(Color3B color);
  Color3B getColor() const { return color_; }
  Color3B getDisplayedColor() const { return displayedColor_; }

  // ---- Order, names, tags -------------------------------------------------------------------
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZOrder_; }
  void setName(const std::string& name);
  const std::string& getName() const { return name_; }
  // Changes whenever a node joins, leaves, is renamed or changes depth anywhere in this subtree,
  // and differs from every stamp any other node ever had: a look-up over the subtree may keep
  // its answer for as long as the stamp stays the same.
  uint64_t getSubtreeStamp() const { return subtreeStamp_; }
  // False when no node of this subtree is named `name`; true when one may be. (A summary of the
  // names that joined the subtree, kept as bits that nodes leaving do not clear: a search by name
  // may skip a subtree that answers false, and only wastes a little time on a stale true.)
  bool mayHoldName(const std::string& name) const;
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }

  // ---- Life ---------------------------------------------------------------------------------
  // Called when the node joins / leaves the running scene (recursively). Overrides call the base.
  virtual void onEnter();
  virtual void onExit();
  bool isRunning() const { return running_; }
  // Stops this subtree's actions and timers.
  virtual void cleanup();
  // Pauses / resumes this node's actions and timers (not its children's).
  void pause();
  void resume();
  bool isPaused() const { return paused_; }

  // ---- Actions ------------------------------------------------------------------------------
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  std::size_t getNumberOfRunningActions() const;

  // ---- Per-frame updates and timers -----------------------------------------------------------
  // Calls update(dt) every frame in registration order (see Scheduler).
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float dt) { (void)dt; }
  // A per-frame timer (interval 0) or an interval timer under `key`.
  void schedule(ScheduleFunc fn, const std::string& key);
  void schedule(ScheduleFunc fn, float interval, const std::string& key);
  void schedule(ScheduleFunc fn, float interval, unsigned repeat, float delay,
                const std::string& key);
  void scheduleOnce(ScheduleFunc fn, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  void unscheduleAllCallbacks();

  // ---- Drawing ------------------------------------------------------------------------------
  // Draws this subtree: children with z < 0, this node, then the rest. `parentToWorld` maps the
  // parent's space to world space.
  virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
  // Draws this node alone; `nodeToWorld` maps its local space to world space.
  virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    (void)renderer, (void)nodeToWorld;
  }
  // Called when the displayed opacity or colour changed (drawing kinds refresh their vertices).
  virtual void onDisplayedColorChanged() {}

 protected:
  // Closes the holes removals left and sorts the children into drawing order where needed.
  void sortChildrenIfNeeded() const;
  void updateDisplayedColor(uint8_t parentOpacity, Color3B parentColor);
  void markTransformDirty() { transformDirty_ = true; }

 private:
  void insertChild(Node* child, int localZOrder);
  void detachChild(Node* child, bool cleanup);
  void closeChildHoles() const;
  void numberChildren() const;
  void markSubtreeChanged();
  // Adds the bits of names to this node's summary and its ancestors'.
  void addNameBits(uint64_t low, uint64_t high);

  Node* parent_ = nullptr;
  // A removed child leaves a null slot (a hole) instead of moving every later sibling: a layer of
  // hundreds of actors loses many of them each frame. Holes close, in order, before the children
  // are sorted or handed out, and when they are half of the slots.
  mutable RefVector<Node> children_;
  mutable std::size_t childHoles_ = 0;
  mutable std::size_t indexInParent_ = 0;  // this node's slot in parent_->children_
  mutable bool childrenUnsorted_ = false;
  // Added to its parent, or given another depth, since the parent last sorted its children.
  mutable bool movedSinceSort_ = false;
  uint64_t orderOfArrival_ = 0;
  uint64_t subtreeStamp_;
  uint64_t nameBitsLow_ = 0, nameBitsHigh_ = 0;  // see mayHoldName()

  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  bool ignoreAnchor_ = false;
  mutable bool transformDirty_ = true;
  mutable AffineTransform transform_;

  bool visible_ = true;
  uint8_t opacity_ = 255, displayedOpacity_ = 255;
  Color3B color_, displayedColor_;
  int localZOrder_ = 0;
  std::string name_;
  int tag_ = kInvalidTag;
  bool running_ = false;
  bool paused_ = false;
};

}  // namespace engine
