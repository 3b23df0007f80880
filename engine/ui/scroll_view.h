// ScrollView: a clipping panel whose content (the inner container) is dragged along one axis.
//
//   auto* list = engine::create<engine::ui::ScrollView>();
//   list->setContentSize({1000, 540});                      // the visible window
//   list->setDirection(engine::ui::ScrollView::Direction::Vertical);
//   list->setInnerContainerSize({1000, 1620});              // the whole content
//   list->addChild(card);                                   // goes into the inner container
//   list->jumpToTop();
//
// Geometry: the inner container is a Layout anchored at its lower-left corner, at least as large
// as the view on both axes. Vertical: its y runs from view height - inner height (top shown) to 0
// (bottom shown); horizontal: its x runs from 0 (left shown) to view width - inner width (right
// shown). Percentages: vertical 0 = top, 100 = bottom; horizontal 0 = left, 100 = right. Growing
// the inner container keeps its top edge where it was on screen.
//
// Touch: a scroll view is touch enabled and swallows by default. A touch that begins on it or on
// any widget inside it is followed; once it has moved more than the drag threshold (10 units by
// default) along the scroll axis it becomes a drag: the press of the widget it began on is
// cancelled (Canceled, no click) and the content follows the finger, kept within its bounds.
// Items outside the view are clipped away, for drawing and for hit tests. No inertia, no bounce.
//
// Children: addChild, getChildren and the other child calls below go to the inner container when
// called on a ScrollView; through a plain Node pointer the view's only child is the container.
#pragma once

#include <string>

#include "engine/ui/layout.h"

namespace engine::ui {

class ScrollView : public Layout {
 public:
  enum class Direction { Vertical, Horizontal };

  ScrollView();
  ~ScrollView() override;
  bool init();

  void setDirection(Direction direction) { direction_ = direction; }
  Direction getDirection() const { return direction_; }
  // Design units; raised to the view's size on each axis where smaller.
  void setInnerContainerSize(Size size);
  Size getInnerContainerSize() const;
  Layout* getInnerContainer() const { return inner_.get(); }
  // The inner container's position, clamped to the scroll bounds.
  void setInnerContainerPosition(Vec2 position);
  Vec2 getInnerContainerPosition() const;

  void jumpToTop();
  void jumpToBottom();
  void jumpToLeft();
  void jumpToRight();
  // 0..100 (clamped): vertical 0 = top, horizontal 0 = left.
  void jumpToPercentVertical(float percent);
  void jumpToPercentHorizontal(float percent);
  // Where the content is now, in the same percentages (0 when it cannot scroll).
  float getScrolledPercentVertical() const;
  float getScrolledPercentHorizontal() const;

  void setScrollBarEnabled(bool enabled) { scrollBar_ = enabled; }
  bool isScrollBarEnabled() const { return scrollBar_; }
  // Movement (design units, along the scroll axis) after which a touch becomes a drag.
  void setDragThreshold(float units) { dragThreshold_ = units < 0 ? 0 : units; }
  float getDragThreshold() const { return dragThreshold_; }
  // Whether a drag is in progress.
  bool isDragging() const { return dragging_; }

  // Always clips.
  void setClippingEnabled(bool) override {}
  bool isClippingChildren() const override { return true; }
  void setContentSize(Size size) override;

  // ---- Children of the inner container ------------------------------------------------------
  void addChild(Node* child);
  void addChild(Node* child, int localZOrder);
  void addChild(Node* child, int localZOrder, int tag);
  void addChild(Node* child, int localZOrder, const std::string& name);
  const RefVector<Node>& getChildren() const;
  std::size_t getChildrenCount() const;
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  void removeChild(Node* child, bool cleanup = true);
  void removeAllChildren();

 protected:
  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;
  void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
  void drawOverlay(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 private:
  // Starts following a touch that began on `sender` (this view or a widget inside).
  void follow(Touch* touch, Widget* sender);
  void dragTo(Touch* touch);
  void stopFollowing();
  // Ends a touch that reached our own listener while followed through a widget inside (see
  // onTouchBegan); false when the touch is not that one.
  bool endOwnDuplicate(Touch* touch);
  // The inner container's lowest allowed position (both axes <= 0).
  Vec2 minPosition() const;

  RefPtr<Layout> inner_;
  Direction direction_ = Direction::Vertical;
  bool scrollBar_ = true;
  float dragThreshold_ = 10;

  int followedId_ = -1;      // the touch being followed, -1 when none
  int ownDuplicateId_ = -1;  // a followed touch that also reached our own listener
  RefPtr<Widget> sender_;    // the widget it began on
  Vec2 start_, innerStart_;
  bool dragging_ = false;
};

}  // namespace engine::ui
