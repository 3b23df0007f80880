// JoyStick: the on-screen stick that steers the player in the prepare area, under the parachute
// and on the battle map.
//
// In its follow form (the one the game uses) it shows nothing until a finger touches the free
// screen area, then appears centred under that finger and tracks it within its radius; releasing
// hides it again. The screens poll it once per frame (getIsTouch, getDirection) before its own
// per-frame timer moves the thumb. On the desktop the steering keys and a controller's left stick
// steer through the same two calls: while no finger holds the stick, they report the keys'
// direction.
//
//   JoyStick* stick = nullptr;
//   UIUtils::loadRocker(joystickPanel, stick);      // follow form, radius 100
//   stick->setGrowth(UIUtils::interfaceScale);       // radius 150 at 150 %
//   if (stick->getIsTouch()) steer(stick->getDirection());
//
// The stick never swallows touches: a touch it claims still reaches the listeners below it, and a
// button above it keeps its own touches. It does not know what it steers.
#pragma once

#include "engine/scene/scene.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Sprite;
class Touch;
}  // namespace engine

namespace game {

class JoyStick : public engine::Layer {
 public:
  // The background keeps this tag.
  static constexpr int kBackgroundTag = 88;

  // Allocates, initialises and autoreleases; null when a sprite is missing. Points and the radius
  // are in the joystick's node space (design units).
  static JoyStick* JoyStickWithCenter(engine::Vec2 centre, float radius, engine::Sprite* thumb,
                                      engine::Sprite* background, bool follow);
  bool initWithCenter(engine::Vec2 centre, float radius, engine::Sprite* thumb,
                      engine::Sprite* background, bool follow);

  // Starts (or stops) reacting to touches and moving the thumb every frame.
  void Active();
  void Inactive();
  // The thumb closes half of its distance to the current point.
  void updatePos(float dt);
  // Grows the stick (its picture and its radius) by `factor` over its size at 1: the interface
  // scale, as the other controls of the HUD grow. Its directions stay unit vectors.
  void setGrowth(float factor);

  // A finger holds the stick, or (with no finger on it) a steering key or the stick of a
  // controller is held.
  bool getIsTouch() const;
  // Unit vector from the centre to the current point (or the keys' direction, see getIsTouch);
  // (0, 0) when released.
  engine::Vec2 getDirection() const;
  // Distance of the current point from the centre, 0..radius.
  float getVelocity() const;

  // Whether the follow stick is showing (a finger holds it); a fixed stick always shows.
  bool isShown() const { return shown_; }
  engine::Vec2 getCenterPoint() const { return centre_; }
  engine::Vec2 getCurrentPoint() const { return current_; }
  engine::Sprite* getThumb() const { return thumb_; }
  int getTouchId() const { return touchId_; }
  bool isActive() const { return active_; }

 private:
  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);
  // The follow stick hides its sprites, not itself: a hidden node hears no touches.
  void show(bool shown);

  engine::Vec2 centre_;
  engine::Vec2 current_;
  bool active_ = false;
  float radius_ = 0;      // baseRadius_ times the growth
  float baseRadius_ = 0;
  engine::Sprite* thumb_ = nullptr;       // a child
  engine::Sprite* background_ = nullptr;  // a child
  bool follow_ = false;
  bool shown_ = true;
  engine::EventListenerTouchOneByOne* listener_ = nullptr;  // the dispatcher retains it
  bool isTouch_ = false;
  int touchId_ = -1;
};

}  // namespace game
