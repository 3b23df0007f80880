/*
 * Turns one finger, or the steering keys while no finger holds the stick, into a direction. The
 * touch handlers set isTouch_ and move current_ around centre_; getDirection() and getVelocity()
 * read those points, while updatePos() only lets the thumb's picture trail after them. Active()
 * and Inactive() switch both that timer and the acceptance of new touches. loadRocker() builds the
 * follow form from cached sprite frames.
 */
#include "game/screens/match/JoyStick.h"

#include "engine/base/director.h"
#include "engine/input/touch.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/sprite.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/MatchKeys.h"

namespace game {

JoyStick* JoyStick::JoyStickWithCenter(engine::Vec2 centre, float radius, engine::Sprite* thumb,
                                       engine::Sprite* background, bool follow) {
  auto* stick = new (std::nothrow) JoyStick();
  // Until autorelease() the stick belongs to this function, so a failed step deletes it here.
  if (!stick || !stick->init() ||
      !stick->initWithCenter(centre, radius, thumb, background, follow)) {
    delete stick;
    return nullptr;
  }
  stick->autorelease();
  return stick;
}

bool JoyStick::initWithCenter(engine::Vec2 centre, float radius, engine::Sprite* thumb,
                              engine::Sprite* background, bool follow) {
  if (!thumb || !background) return false;
  follow_ = follow;
  radius_ = baseRadius_ = radius;
  active_ = false;
  centre_ = follow ? engine::Vec2() : centre;
  current_ = centre_;
  thumb_ = thumb;
  background_ = background;
  thumb->setPosition(centre_);
  background->setPosition(centre_);
  background->setTag(kBackgroundTag);
  addChild(thumb, 1);
  addChild(background);
  if (follow) show(false);

  isTouch_ = false;
  listener_ = engine::create<engine::EventListenerTouchOneByOne>();
  listener_->setSwallowTouches(false);
  listener_->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
    return onTouchBegan(t, e);
  };
  listener_->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
  listener_->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      listener_, this);
  // Relies on active_ being false from above: were it true, Active() would return before
  // scheduling updatePos().
  Active();
  touchId_ = -1;
  return true;
}

void JoyStick::show(bool shown) {
  shown_ = shown;
  if (thumb_) thumb_->setVisible(shown);
  if (background_) background_->setVisible(shown);
}

void JoyStick::setGrowth(float factor) {
  // Taken from baseRadius_, so calls do not compound: 100 at 1.5 gives 150, and a later factor of
  // 1 gives 100 again.
  radius_ = baseRadius_ * factor;
  thumb_->setScale(factor);
  background_->setScale(factor);
}

void JoyStick::Active() {
  if (active_) return;
  active_ = true;
  schedule([this](float dt) { updatePos(dt); }, "updatePos");
}

void JoyStick::Inactive() {
  if (!active_) return;
  active_ = false;
  unschedule("updatePos");
}

void JoyStick::updatePos(float) {
  if (!thumb_) return;
  engine::Vec2 p = thumb_->getPosition();
  // Works per call, not per second: a gap of 80 becomes 40, then 20, then 10.
  thumb_->setPosition(p + (current_ - p) * 0.5f);
}

bool JoyStick::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!active_) return false;
  engine::Vec2 location = convertToNodeSpace(touch->getLocation());
  if (follow_) {
    // A second finger while one holds the stick is not ours.
    if (shown_) return false;
    touchId_ = touch->getId();
    current_ = location;
    show(true);
    centre_ = current_;
    // Placed at once; left to updatePos(), the thumb would glide in from where it last stood.
    thumb_->setPosition(centre_);
    background_->setPosition(centre_);
  } else {
    if (location.distance(centre_) > radius_) return false;
    touchId_ = touch->getId();
    current_ = location;
  }
  isTouch_ = true;
  return true;
}

void JoyStick::onTouchMoved(engine::Touch* touch, engine::Event*) {
  engine::Vec2 location = convertToNodeSpace(touch->getLocation());
  engine::Vec2 offset = location - centre_;
  float length = offset.length();
  // With radius 100, an offset of (120, 160) is 200 long and shrinks to (60, 80).
  current_ = length > radius_ ? centre_ + offset * (radius_ / length) : location;
}

void JoyStick::onTouchEnded(engine::Touch*, engine::Event*) {
  current_ = centre_;
  if (follow_) show(false);
  isTouch_ = false;
  touchId_ = -1;
}

bool JoyStick::getIsTouch() const {
  if (isTouch_) return true;
  engine::Vec2 keys = keySteering();
  return keys.x != 0 || keys.y != 0;
}

engine::Vec2 JoyStick::getDirection() const {
  if (!isTouch_) return keySteering();
  engine::Vec2 offset = current_ - centre_;
  float length = offset.length();
  // A follow touch that has not moved yet sits exactly on the centre. Dividing by its length would
  // fail, so callers can get (0, 0) while getIsTouch() is true.
  if (length == 0) return engine::Vec2();
  return offset * (1 / length);
}

float JoyStick::getVelocity() const {
  // Measures the finger's pull only: while keys steer, current_ rests on centre_ and the result is
  // 0.
  return current_.distance(centre_);
}

void UIUtils::loadRocker(engine::Node* parent, JoyStick*& out) {
  out = nullptr;
  auto& frames = engine::SpriteFrameCache::getInstance();
  engine::SpriteFrame* thumbFrame = frames.getSpriteFrameByName("joystick_left_btn.png");
  engine::SpriteFrame* backFrame = frames.getSpriteFrameByName("joystick_bg_left.png");
  if (!parent || !thumbFrame || !backFrame) return;
  // The follow form does not use the centre given here: initWithCenter() starts it at (0, 0) and
  // each accepted touch moves it.
  out = JoyStick::JoyStickWithCenter({200, 180}, 100, engine::create<engine::Sprite>(thumbFrame),
                                     engine::create<engine::Sprite>(backFrame), true);
  if (out) parent->addChild(out);
}

}  // namespace game
