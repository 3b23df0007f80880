/*
 * Launches a pellet through the shared bullet factory and makes it grow as it flies.
 */
#include "game/actors/CircleBullet.h"

#include "engine/actions/actions.h"

namespace game {

CircleBullet* CircleBullet::createBullet(int roleId, int bulletType, RoleSprite* role, float speed,
                                         float range, float radian, engine::Vec2 position) {
  return createBulletOf<CircleBullet>(roleId, bulletType, role, speed, range, radian, position);
}

void CircleBullet::getFormAction() {
  setLocalZOrder(666);
  setScale(0.1f);
  // Growth lasts the whole flight: range 600 at speed 300 takes 2 s. A speed of 0 or less gives 0
  // s and avoids dividing by zero.
  runAction(engine::ScaleTo::create(getSpeed() > 0 ? getRange() / getSpeed() : 0, 1));
  runFlightMove();
}

engine::Rect CircleBullet::getCollisionRect() const {
  return centredRect(10, 10);
}

}  // namespace game
