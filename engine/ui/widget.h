// Widgets: nodes that take touches and tell listeners about clicks and touch phases.
//
// A widget hit-tests its own content rectangle. Touch enabled, it claims touches that begin inside
// it (and, when swallowing, hides them from what lies below). The touch listener hears began,
// moved, ended and cancelled; a touch that moves off the widget and is released there is
// cancelled, and only a release inside is a click. Handlers may set the widget's scale (e.g. 0.95
// while pressed); the widget never resets it.
//
//   auto* b = engine::ui::Button::create("btn_blue.png", "btn_blue_down.png", "",
//                                        TextureResType::Plist);
//   b->addClickEventListener([](engine::Ref* sender) { ... });
//   b->addTouchEventListener([](engine::Ref* sender, TouchEventType t) { ... });
//
// Widgets are plain nodes otherwise: position, anchor (0.5, 0.5), content size, children.
//
// Details:
// - The listener is attached (scene-graph priority) while the widget is touch enabled and in the
//   running scene; it is removed when either stops.
// - A touch is claimed when it begins inside the content rectangle (edges included, any
//   transform), inside every clipping ancestor (a ScrollView, a clipping Layout), and the widget
//   and its widget ancestors are enabled. Invisible widgets get no touches (the dispatcher skips
//   them).
// - Phases reach the touch listener as Began, Moved..., then exactly one of Ended (released
//   inside and still shown: the click listener runs right after) or Canceled (released outside,
//   cancelled by the system, taken over by a scrolling ancestor (see cancelPress()), or the widget
//   was disabled or lost touch-enabled meanwhile). A widget that leaves the running scene drops
//   its press silently.
// - Touch phases are also offered to the nearest widget ancestor (interceptTouchEvent), which is
//   how a ScrollView turns a press on one of its items into a drag.
// - Kinds draw their own parts (images, text) in draw(), under the children with z >= 0; those
//   parts are not children, so getChildren() holds only what the user (or a layout) added.
//
// Not here: keyboard input and focus (a pad's focus: focus_navigator.h), layout managers (linear /
// relative), nine-slicing.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/node.h"

namespace engine {
class EventListenerTouchOneByOne;
class SpriteFrame;
class Touch;
class Event;
}  // namespace engine

namespace engine::ui {

enum class TouchEventType { Began = 0, Moved = 1, Ended = 2, Canceled = 3 };
// Where an image named by a widget comes from.
enum class TextureResType { Local = 0 /* an image file */, Plist = 1 /* a sprite frame */ };

using ClickCallback = std::function<void(Ref* sender)>;
using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

// The frame for an image named by a widget: a frame of the sprite-frame cache (Plist) or a whole
// image file through the texture cache (Local). Never null: a missing image gives the frame
// cache's placeholder, reported once per name (Msg::FrameMissing, Msg::FileNotFound or
// Msg::TextureLoad). An empty name gives null (no image).
SpriteFrame* loadWidgetFrame(const std::string& name, TextureResType type);

class Widget : public Node {
 public:
  Widget();
  ~Widget() override;
  bool init();

  // Disabled widgets take no touches and show their disabled look.
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  // Bright: the normal look; not bright: dimmed (also used for the pressed state by some kinds).
  virtual void setBright(bool bright);
  bool isBright() const { return bright_; }
  virtual void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const { return swallow_; }
  bool isHighlighted() const { return highlighted_; }

  // Whether a world point lies in the widget's content rectangle (edges included) and inside
  // every clipping ancestor.
  virtual bool hitTest(Vec2 worldPoint) const;
  // Whether this widget cuts its children to its content rectangle (drawing and hit tests).
  virtual bool isClippingChildren() const { return false; }

  void addClickEventListener(ClickCallback callback) { click_ = std::move(callback); }
  // Whether anything listens to its clicks or touches (a widget that only blocks touches: no).
  bool hasListener() const { return bool(click_) || bool(touch_); }
  void addTouchEventListener(TouchCallback callback) { touch_ = std::move(callback); }

  // Ends the press in progress without a click: the touch listener hears Canceled now and nothing
  // more of this touch. Used by scrolling ancestors when a press turns into a drag. No effect
  // when no press is in progress.
  void cancelPress();
  // Id of the touch this widget claimed and still follows (also after cancelPress()), or -1.
  int getClaimedTouchId() const { return pressId_; }
  // World positions (design units) of the current or last claimed touch.
  Vec2 getTouchBeganPosition() const { return touchBegan_; }
  Vec2 getTouchMovePosition() const { return touchMoved_; }
  Vec2 getTouchEndPosition() const { return touchEnded_; }

  void onEnter() override;
  void onExit() override;

 protected:
  // Kinds redraw their pressed / normal / disabled look here.
  virtual void onPressStateChanged() {}
  void setHighlighted(bool highlighted);

  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);

  // A touch phase of `sender` (this widget or a descendant). The base hands it on to the nearest
  // widget ancestor; scrolling kinds override it.
  virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
  // The nearest ancestor that is a widget, or null.
  Widget* getWidgetParent() const;
  // Whether every widget ancestor is enabled.
  bool areAncestorsEnabled() const;
  // Whether this node and all its ancestors are visible.
  bool isShownInTree() const;
  // Sends a phase to the touch listener (and, for Ended, the click listener).
  void emitTouchEvent(TouchEventType type);

 private:
  void updateListener();
  void removeListener();

  bool enabled_ = true, bright_ = true, touchEnabled_ = false, swallow_ = true;
  bool highlighted_ = false;
  bool pressing_ = false;  // a claimed touch is in progress and not cancelled
  int pressId_ = -1;       // id of that touch
  Vec2 touchBegan_, touchMoved_, touchEnded_;
  EventListenerTouchOneByOne* listener_ = nullptr;  // retained while registered
  ClickCallback click_;
  TouchCallback touch_;
};

}  // namespace engine::ui
