/*
 * Turns touches into press, highlight and click reports. While a widget is touch enabled and
 * running it holds one dispatcher listener, which calls the onTouch methods; these update the
 * press state, tell the parent widgets through interceptTouchEvent, then run the widget's own
 * callbacks. pressId_ marks the claimed touch until it ends, while pressing_ can drop earlier
 * through cancelPress, which lets a scroll view take over a drag. Handlers may cancel the press or
 * remove the widget, so state is settled before they run.
 */
#include "engine/ui/widget.h"

#include "engine/base/director.h"
#include "engine/input/touch.h"
#include "engine/render/texture.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "engine/scene/sprite.h"

namespace engine::ui {

SpriteFrame* loadWidgetFrame(const std::string& name, TextureResType type) {
  // Null means "no image wanted"; a name that fails to load gives the placeholder instead.
  if (name.empty()) return nullptr;
  SpriteFrameCache& frames = SpriteFrameCache::getInstance();
  if (type == TextureResType::Plist) return frames.getSpriteFrameOrPlaceholder(name);
  Texture* texture = TextureCache::getInstance().addImage(name);  // logs what is wrong
  if (!texture) return frames.getPlaceholderFrame();
  // A plain image file becomes a frame that covers the whole texture.
  SpriteFrame* frame = create<SpriteFrame>(texture, Rect(Vec2(), texture->getContentSize()));
  return frame ? frame : frames.getPlaceholderFrame();
}

Widget::Widget() {
  setAnchorPoint({0.5f, 0.5f});
}

Widget::~Widget() {
  removeListener();
}

bool Widget::init() {
  return true;
}

void Widget::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  if (!enabled) cancelPress();
  enabled_ = enabled;
  onPressStateChanged();
}

void Widget::setBright(bool bright) {
  if (bright_ == bright) return;
  bright_ = bright;
  onPressStateChanged();
}

void Widget::setTouchEnabled(bool enabled) {
  if (touchEnabled_ == enabled) return;
  // Has to come before updateListener: removeListener drops a press silently, so handlers would
  // not get their Canceled.
  if (!enabled) cancelPress();
  touchEnabled_ = enabled;
  updateListener();
}

void Widget::setSwallowTouches(bool swallow) {
  swallow_ = swallow;
  if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  onPressStateChanged();
}

namespace {
// Whether a world point lies in the node's content rectangle; never for a node squashed flat
// (scale 0 on an axis), whose transform cannot be inverted.
bool insideContent(const Node* node, Vec2 worldPoint) {
  const AffineTransform t = node->getNodeToWorldTransform();
  if (t.a * t.d - t.b * t.c == 0) return false;
  const Size s = node->getContentSize();
  // Tested in the node's own space, so rotation and scale are taken into account.
  return Rect(0, 0, s.width, s.height).containsPoint(t.inverse().apply(worldPoint));
}
}  // namespace

bool Widget::hitTest(Vec2 worldPoint) const {
  if (!insideContent(this, worldPoint)) return false;
  // An item scrolled out of a clipping ancestor takes no touch, even though the point lies inside
  // its own rectangle.
  for (Node* p = getParent(); p; p = p->getParent()) {
    auto* w = dynamic_cast<Widget*>(p);
    if (w && w->isClippingChildren() && !insideContent(w, worldPoint)) return false;
  }
  return true;
}

Widget* Widget::getWidgetParent() const {
  for (Node* p = getParent(); p; p = p->getParent())
    if (auto* w = dynamic_cast<Widget*>(p)) return w;
  return nullptr;
}

bool Widget::isShownInTree() const {
  for (const Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

bool Widget::areAncestorsEnabled() const {
  for (Widget* w = getWidgetParent(); w; w = w->getWidgetParent())
    if (!w->isEnabled()) return false;
  return true;
}

void Widget::onEnter() {
  // The base goes first because updateListener depends on isRunning().
  Node::onEnter();
  updateListener();
}

void Widget::onExit() {
  removeListener();
  Node::onExit();
}

void Widget::updateListener() {
  const bool wanted = touchEnabled_ && isRunning();
  if (!wanted) {
    removeListener();
    return;
  }
  if (listener_) return;
  Director* director = Director::getInstance();
  // The reference from new is held until removeListener releases it. The callbacks capture a plain
  // this, so the listener must be removed before the widget dies; onExit and the destructor see to
  // that.
  listener_ = new EventListenerTouchOneByOne();  // our reference
  listener_->setSwallowTouches(swallow_);
  listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
  listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
  listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Widget::removeListener() {
  // A press in progress ends silently: its touch will not come back here.
  pressing_ = false;
  pressId_ = -1;
  setHighlighted(false);
  if (!listener_) return;
  // With no director there is no dispatcher to leave, but our reference is still released below.
  if (Director* director = Director::peekInstance())
    director->getEventDispatcher()->removeEventListener(listener_);
  listener_->release();
  listener_ = nullptr;
}

void Widget::emitTouchEvent(TouchEventType type) {
  RefPtr<Widget> keep(this);  // a handler may remove this widget
  // Copies: a handler may replace the listeners while it runs.
  if (TouchCallback touch = touch_) touch(this, type);
  // Only Ended makes a click, and the click handler runs after the touch handler.
  if (type != TouchEventType::Ended) return;
  if (ClickCallback click = click_) click(this);
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
  if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::cancelPress() {
  if (!pressing_) return;
  // pressId_ stays set: the parents still get this touch's Moved and Ended reports, which a
  // running drag needs, while the widget's own handlers hear nothing after Canceled.
  pressing_ = false;
  setHighlighted(false);
  emitTouchEvent(TouchEventType::Canceled);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
  // A cancelled press also blocks a second touch until the first one ends, as pressId_ is still
  // held.
  if (pressId_ >= 0) return false;  // one touch at a time
  if (!enabled_ || !isVisible() || !areAncestorsEnabled()) return false;
  if (!hitTest(touch->getLocation())) return false;
  RefPtr<Widget> keep(this);
  pressId_ = touch->getId();
  pressing_ = true;
  touchBegan_ = touchMoved_ = touch->getLocation();
  setHighlighted(true);
  if (Widget* parent = getWidgetParent())
    parent->interceptTouchEvent(TouchEventType::Began, this, touch);
  // A parent may have cancelled the press while handling the report; then Began is not sent.
  if (pressing_) emitTouchEvent(TouchEventType::Began);
  return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
  if (touch->getId() != pressId_) return;
  RefPtr<Widget> keep(this);
  touchMoved_ = touch->getLocation();
  // Sliding off the widget only removes the highlight; the press goes on, and sliding back lights
  // it again.
  if (pressing_) setHighlighted(hitTest(touchMoved_));
  if (Widget* parent = getWidgetParent())
    parent->interceptTouchEvent(TouchEventType::Moved, this, touch);
  if (pressing_) emitTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
  if (touch->getId() != pressId_) return;
  RefPtr<Widget> keep(this);
  touchEnded_ = touch->getLocation();
  // Saved before the reset. After a cancelPress it is false, so handlers do not get a second
  // closing event.
  const bool wasPressing = pressing_;
  const bool inside = pressing_ && isShownInTree() && hitTest(touchEnded_);
  // Cleared before the handlers run, so one that disables the widget finds no press left to
  // cancel.
  pressing_ = false;
  pressId_ = -1;
  setHighlighted(false);
  if (Widget* parent = getWidgetParent())
    parent->interceptTouchEvent(TouchEventType::Ended, this, touch);
  // A release outside, or on a widget hidden meanwhile, counts as Canceled and gives no click.
  if (wasPressing) emitTouchEvent(inside ? TouchEventType::Ended : TouchEventType::Canceled);
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
  if (touch->getId() != pressId_) return;
  RefPtr<Widget> keep(this);
  touchEnded_ = touch->getLocation();
  const bool wasPressing = pressing_;
  pressing_ = false;
  pressId_ = -1;
  setHighlighted(false);
  if (Widget* parent = getWidgetParent())
    parent->interceptTouchEvent(TouchEventType::Canceled, this, touch);
  if (wasPressing) emitTouchEvent(TouchEventType::Canceled);
}

}  // namespace engine::ui
