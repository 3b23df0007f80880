#include "game/actors/MissileBullet.h"

#include <new>

#include "engine/actions/actions.h"

namespace game {

MissileBullet* MissileBullet::createBullet(int roleId, int bulletType, RoleSprite* role,
                                           float speed, float range, float radian,
                                           engine::Vec2 position) {
  auto* bullet = new (std::nothrow) MissileBullet();
  if (bullet && bullet->init() &&
      bullet->initBullet(roleId, bulletType, role, speed, range, radian, position)) {
    bullet->autorelease();
    return bullet;
  }
  delete bullet;
  return nullptr;
}

engine::Rect MissileBullet::getCollisionRect() const {
  return centredRect(20, 20);
}

}  // namespace game
