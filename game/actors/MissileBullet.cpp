/*
 * Launches a missile through the shared bullet factory; its hit box is twice as wide and high as a
 * pellet's, and its flight is inherited.
 */
#include "game/actors/MissileBullet.h"

#include "engine/actions/actions.h"

namespace game {

MissileBullet* MissileBullet::createBullet(int roleId, int bulletType, RoleSprite* role,
                                           float speed, float range, float radian,
                                           engine::Vec2 position) {
  return createBulletOf<MissileBullet>(roleId, bulletType, role, speed, range, radian, position);
}

engine::Rect MissileBullet::getCollisionRect() const {
  return centredRect(20, 20);
}

}  // namespace game
