// MissileBullet: the rocket launcher's missile (bullet type 2005): a straight flight, 20 x 20
// hit box, 300 + 60r damage.
#pragma once

#include "game/actors/BaseBullet.h"

namespace game {

class MissileBullet : public BaseBullet {
 public:
  static MissileBullet* createBullet(int roleId, int bulletType, RoleSprite* role, float speed,
                                     float range, float radian, engine::Vec2 position);

  // 20 x 20, centred on the bullet.
  engine::Rect getCollisionRect() const override;
};

}  // namespace game
