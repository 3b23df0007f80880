#include "game/actors/BaseBullet.h"

#include "game/actors/RoleSprite.h"

namespace game {

bool BaseBullet::initBullet(int, int, RoleSprite*, float, float, float, engine::Vec2) {
  return true;
}
BaseBullet::~BaseBullet() = default;
void BaseBullet::update(float) {}
void BaseBullet::getFormAction() {}
RoleSprite* BaseBullet::getRole() const {
  return role_.get();
}
void BaseBullet::setRole(RoleSprite* v) {
  role_ = v;
}
engine::Rect BaseBullet::getCollisionRect() const {
  return {};
}
void BaseBullet::playFormAction() {}
void BaseBullet::destroy() {}
engine::Rect BaseBullet::centredRect(float, float) const {
  return {};
}
void BaseBullet::runFlightMove() {}
void BaseBullet::rollDamage() {}

}  // namespace game
