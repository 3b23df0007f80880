#include "game/actors/CircleBullet.h"

namespace game {

CircleBullet* CircleBullet::createBullet(int, int, RoleSprite*, float, float, float, engine::Vec2) {
  return nullptr;
}
void CircleBullet::getFormAction() {}
engine::Rect CircleBullet::getCollisionRect() const {
  return {};
}

}  // namespace game
