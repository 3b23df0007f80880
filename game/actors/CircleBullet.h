// CircleBullet: a shotgun pellet (bullet type 2002): drawn above the roles (z-order 666),
// it grows from scale 0.1 to 1 over its flight; 10 x 10 hit box, 100 + 20r damage before the
// shooter's multipliers.
#pragma once

#include "game/actors/BaseBullet.h"

namespace game {

class CircleBullet : public BaseBullet {
 public:
  static CircleBullet* createBullet(int roleId, int bulletType, RoleSprite* role, float speed,
                                    float range, float radian, engine::Vec2 position);
  void getFormAction() override;

  // 10 x 10, centred on the bullet.
  engine::Rect getCollisionRect() const override;
};

}  // namespace game
