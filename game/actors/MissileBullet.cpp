#include "game/actors/MissileBullet.h"

namespace game {

MissileBullet* MissileBullet::createBullet(int, int, RoleSprite*, float, float, float,
                                           engine::Vec2) {
  return nullptr;
}

engine::Rect MissileBullet::getCollisionRect() const {
  return {};
}

}  // namespace game
