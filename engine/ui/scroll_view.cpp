/*
 * Scrolls by moving an inner Layout inside a clipping view, so the scroll state is just that
 * container's position. Drags, jumps and resizes all end in setInnerContainerPosition, which
 * clamps it. Touches arrive by two ways: reports from widgets inside come through
 * interceptTouchEvent, and the view's own listener calls the onTouch overrides. Both feed follow,
 * dragTo and stopFollowing, and ownDuplicateId_ keeps one touch from being handled by both. init
 * has to create inner_ before any child call, because those forward to it directly.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/input/touch.h"

namespace engine::ui {
namespace {
constexpr float kBarWidth = 6;
constexpr float kBarMargin = 3;
constexpr float kBarMinLength = 24;
constexpr Color4B kBarColor{150, 156, 172, 170};
}  // namespace

ScrollView::ScrollView() = default;
ScrollView::~ScrollView() = default;

bool ScrollView::init() {
  inner_ = engine::create<Layout>();
  if (!inner_) return false;
  // The base call is needed: ScrollView::addChild forwards to inner_, so it would try to put the
  // container into itself.
  Node::addChild(inner_.get());
  inner_->setContentSize(getContentSize());
  setTouchEnabled(true);
  return true;
}

void ScrollView::setContentSize(Size size) {
  Layout::setContentSize(size);
  // Passing the current inner size back in applies the new view's minimum and bounds: an inner
  // height of 560 becomes 600 when the view grows to 600. Before init there is no container to
  // adjust.
  if (inner_) setInnerContainerSize(inner_->getContentSize());
}

Vec2 ScrollView::minPosition() const {
  const Size view = getContentSize(), in = getInnerContainerSize();
  // An inner height of 1620 in a 540 view gives -1080; content that just fits gives 0, which
  // leaves no room to scroll.
  return {std::min(0.0f, view.width - in.width), std::min(0.0f, view.height - in.height)};
}

void ScrollView::setInnerContainerSize(Size size) {
  if (!inner_) return;
  const Size view = getContentSize();
  size.width = std::max(size.width, view.width);
  size.height = std::max(size.height, view.height);
  // Keep the top edge where it is on screen.
  const Vec2 old = inner_->getPosition();
  // With a view of 540 and an inner height of 1080 at y -540, the top is at 540. Growing to 1620
  // moves y to 540 - 1620 = -1080, so the top stays at 540.
  const float top = old.y + inner_->getContentSize().height;
  // The size goes first, because the clamp in setInnerContainerPosition reads it through
  // minPosition.
  inner_->setContentSize(size);
  setInnerContainerPosition({old.x, top - size.height});
}

Size ScrollView::getInnerContainerSize() const {
  return inner_ ? inner_->getContentSize() : Size();
}

void ScrollView::setInnerContainerPosition(Vec2 p) {
  if (!inner_) return;
  const Vec2 lo = minPosition();
  // std::clamp needs its low bound not above its high one; minPosition guarantees that by never
  // exceeding 0.
  inner_->setPosition(std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f));
}

Vec2 ScrollView::getInnerContainerPosition() const {
  return inner_ ? inner_->getPosition() : Vec2();
}

void ScrollView::jumpToTop() {
  jumpToPercentVertical(0);
}
void ScrollView::jumpToBottom() {
  jumpToPercentVertical(100);
}
void ScrollView::jumpToLeft() {
  jumpToPercentHorizontal(0);
}
void ScrollView::jumpToRight() {
  jumpToPercentHorizontal(100);
}

void ScrollView::jumpToPercentVertical(float percent) {
  if (!inner_) return;
  // NaN is caught first because std::clamp would let it through into the position.
  const float p = std::isnan(percent) ? 0 : std::clamp(percent, 0.0f, 100.0f) / 100;
  // The vertical percent runs against y: with a lowest position of -1080, 25 percent gives -1080 *
  // 0.75 = -810.
  setInnerContainerPosition({inner_->getPositionX(), minPosition().y * (1 - p)});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
  if (!inner_) return;
  const float p = std::isnan(percent) ? 0 : std::clamp(percent, 0.0f, 100.0f) / 100;
  setInnerContainerPosition({minPosition().x * p, inner_->getPositionY()});
}

float ScrollView::getScrolledPercentVertical() const {
  const float lo = minPosition().y;
  // Inverse of jumpToPercentVertical: -810 of -1080 gives (1 - 0.75) * 100 = 25. The test also
  // keeps a zero range out of the division.
  return lo < 0 ? (1 - getInnerContainerPosition().y / lo) * 100 : 0;
}

float ScrollView::getScrolledPercentHorizontal() const {
  const float lo = minPosition().x;
  return lo < 0 ? getInnerContainerPosition().x / lo * 100 : 0;
}

// ---- Children ---------------------------------------------------------------------------------

void ScrollView::addChild(Node* child) {
  inner_->addChild(child);
}
void ScrollView::addChild(Node* child, int z) {
  inner_->addChild(child, z);
}
void ScrollView::addChild(Node* child, int z, int tag) {
  inner_->addChild(child, z, tag);
}
void ScrollView::addChild(Node* child, int z, const std::string& name) {
  inner_->addChild(child, z, name);
}
const RefVector<Node>& ScrollView::getChildren() const {
  return inner_->getChildren();
}
std::size_t ScrollView::getChildrenCount() const {
  return inner_->getChildrenCount();
}
Node* ScrollView::getChildByTag(int tag) const {
  return inner_->getChildByTag(tag);
}
Node* ScrollView::getChildByName(const std::string& name) const {
  return inner_->getChildByName(name);
}
void ScrollView::removeChild(Node* child, bool cleanup) {
  inner_->removeChild(child, cleanup);
}
void ScrollView::removeAllChildren() {
  inner_->removeAllChildren();
}

// ---- Touches ----------------------------------------------------------------------------------

void ScrollView::follow(Touch* touch, Widget* sender) {
  // The latest touch wins: a second finger replaces the first, whose later reports no longer match
  // followedId_.
  followedId_ = touch->getId();
  ownDuplicateId_ = -1;
  sender_ = sender;
  start_ = touch->getLocation();
  innerStart_ = getInnerContainerPosition();
  dragging_ = false;
}

void ScrollView::stopFollowing() {
  followedId_ = -1;
  sender_ = nullptr;
  dragging_ = false;
}

void ScrollView::dragTo(Touch* touch) {
  const Vec2 moved = touch->getLocation() - start_;
  const float along = direction_ == Direction::Vertical ? moved.y : moved.x;
  if (!dragging_) {
    // With a threshold of 10, a movement of exactly 10 is still a press and 11 starts the drag.
    // Once dragging_ is set the test is skipped, so the finger may return to its start without
    // ending the drag.
    if (std::fabs(along) <= dragThreshold_) return;
    dragging_ = true;
    // The local reference keeps the widget alive through cancelPress, whose Canceled handler may
    // run code that clears sender_.
    RefPtr<Widget> sender = sender_;
    if (sender) sender->cancelPress();
  }
  // Measured from where the touch began, not from the last move. A finger that goes 50 past the
  // end has to come back those 50 before the content moves again.
  Vec2 p = innerStart_;
  if (direction_ == Direction::Vertical)
    p.y += along;
  else
    p.x += along;
  setInnerContainerPosition(p);
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
  // dragTo can run a Canceled handler that removes this view, so it is held until the call is
  // over.
  RefPtr<ScrollView> keep(this);
  switch (type) {
    case TouchEventType::Began:
      follow(touch, sender);
      break;
    case TouchEventType::Moved:
      if (touch->getId() == followedId_) dragTo(touch);
      break;
    case TouchEventType::Ended:
    case TouchEventType::Canceled:
      if (touch->getId() == followedId_) stopFollowing();
      break;
  }
  // Passes the report on up, so that widgets further out can react to the same touch.
  Widget::interceptTouchEvent(type, sender, touch);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
  // The claim test matters because sender_ may have lost its touch, for instance by leaving the
  // scene; then this is handled as a fresh touch.
  if (touch->getId() == followedId_ && sender_ && sender_.get() != this &&
      sender_->getClaimedTouchId() == touch->getId()) {
    // Already followed through the widget it began on (which does not swallow): claim it so it
    // goes no further down, and let that widget's reports drive the drag.
    ownDuplicateId_ = touch->getId();
    return true;
  }
  if (!Widget::onTouchBegan(touch, event)) return false;
  // Widget reports a touch to the parents, not to the widget itself, so the view has to follow its
  // own touches here and in onTouchMoved.
  follow(touch, this);
  return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
  // The inner widget's Moved reports already drive this drag through interceptTouchEvent.
  if (touch->getId() == ownDuplicateId_) return;
  RefPtr<ScrollView> keep(this);
  Widget::onTouchMoved(touch, event);
  if (touch->getId() == followedId_) dragTo(touch);
}

bool ScrollView::endOwnDuplicate(Touch* touch) {
  // A true result makes the callers skip the Widget handling, since no press was started here for
  // a duplicate. The order of the two ends does not matter: if the inner widget ended first, its
  // report has already cleared followedId_.
  if (touch->getId() != ownDuplicateId_) return false;
  ownDuplicateId_ = -1;
  // The widget it began on went away meanwhile: nobody else will end the drag.
  if (touch->getId() == followedId_ && (!sender_ || sender_->getClaimedTouchId() != followedId_))
    stopFollowing();
  return true;
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
  if (endOwnDuplicate(touch)) return;
  RefPtr<ScrollView> keep(this);
  Widget::onTouchEnded(touch, event);
  if (touch->getId() == followedId_) stopFollowing();
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
  if (endOwnDuplicate(touch)) return;
  RefPtr<ScrollView> keep(this);
  Widget::onTouchCancelled(touch, event);
  if (touch->getId() == followedId_) stopFollowing();
}

// ---- Drawing ----------------------------------------------------------------------------------

void ScrollView::drawOverlay(Renderer& renderer, const AffineTransform& nodeToWorld) {
  if (!scrollBar_ || !inner_) return;
  const Size view = getContentSize(), in = getInnerContainerSize();
  Color4B color = kBarColor;
  // Fades the bar with the view: at opacity 128 the alpha is 170 * 128 / 255 = 85.
  color.a = uint8_t(color.a * getDisplayedOpacity() / 255);
  if (direction_ == Direction::Vertical) {
    if (in.height <= view.height || view.height <= 0) return;
    // The length shows the visible share: 540 * 540 / 1620 = 180. For an inner height of 16200 the
    // result of 18 is raised to 24, so the bar stays visible.
    const float length = std::max(kBarMinLength, view.height * view.height / in.height);
    const float travel = view.height - length;
    // y grows upwards while the percent grows downwards, hence the inversion: a travel of 360 at
    // 25 percent puts the bar at 270.
    const float y = travel * (1 - getScrolledPercentVertical() / 100);
    fillRect(renderer, nodeToWorld, Rect(view.width - kBarMargin - kBarWidth, y, kBarWidth, length),
             color);
  } else {
    if (in.width <= view.width || view.width <= 0) return;
    const float length = std::max(kBarMinLength, view.width * view.width / in.width);
    const float travel = view.width - length;
    const float x = travel * getScrolledPercentHorizontal() / 100;
    fillRect(renderer, nodeToWorld, Rect(x, kBarMargin, length, kBarWidth), color);
  }
}

}  // namespace engine::ui
