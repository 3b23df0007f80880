#include "game/actors/LineBullet.h"

#include <new>

#include "engine/actions/actions.h"

namespace game {

LineBullet* LineBullet::createBullet(int roleId, int bulletType, RoleSprite* role, float speed,
                                     float range, float radian, engine::Vec2 position) {
  auto* bullet = new (std::nothrow) LineBullet();
  if (bullet && bullet->init() &&
      bullet->initBullet(roleId, bulletType, role, speed, range, radian, position)) {
    bullet->autorelease();
    return bullet;
  }
  delete bullet;
  return nullptr;
}

void LineBullet::getFormAction() {
  runFlightMove();
}

engine::Rect LineBullet::getCollisionRect() const {
  return centredRect(10, 10);
}

}  // namespace game
