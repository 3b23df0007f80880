/*
 * Launches a bolt through the shared bullet factory and gives it the plain flight move, with no
 * change of size on the way.
 */
#include "game/actors/LineBullet.h"

#include "engine/actions/actions.h"

namespace game {

LineBullet* LineBullet::createBullet(int roleId, int bulletType, RoleSprite* role, float speed,
                                     float range, float radian, engine::Vec2 position) {
  return createBulletOf<LineBullet>(roleId, bulletType, role, speed, range, radian, position);
}

void LineBullet::getFormAction() {
  runFlightMove();
}

engine::Rect LineBullet::getCollisionRect() const {
  return centredRect(10, 10);
}

}  // namespace game
