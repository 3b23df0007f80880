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
#pragma once

#include <functional>
#include <string>

#include "engine/scene/node.h"

namespace engine {
class EventListenerTouchOneByOne;
class Touch;
class Event;
}  // namespace engine

namespace engine::ui {

enum class TouchEventType { Began = 0, Moved = 1, Ended = 2, Canceled = 3 };
// Where an image named by a widget comes from.
enum class TextureResType { Local = 0 /* an image file */, Plist = 1 /* a sprite frame */ };

using ClickCallback = std::function<void(Ref* sender)>;
using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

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

  void addClickEventListener(ClickCallback callback) { click_ = std::move(callback); }
  void addTouchEventListener(TouchCallback callback) { touch_ = std::move(callback); }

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

 private:
  void updateListener();

  bool enabled_ = true, bright_ = true, touchEnabled_ = false, swallow_ = true;
  bool highlighted_ = false;
  EventListenerTouchOneByOne* listener_ = nullptr;  // retained while registered
  ClickCallback click_;
  TouchCallback touch_;
};

}  // namespace engine::ui
