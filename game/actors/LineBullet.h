// LineBullet: the charge gun's bolt (bullet type 2003): a straight flight, 10 x 10 hit box,
// 48 + 5r damage.
#pragma once

#include "game/actors/BaseBullet.h"

namespace game {

class LineBullet : public BaseBullet {
 public:
  static LineBullet* createBullet(int roleId, int bulletType, RoleSprite* role, float speed,
                                  float range, float radian, engine::Vec2 position);
  void getFormAction() override;

  // 10 x 10, centred on the bullet.
  engine::Rect getCollisionRect() const override;
};

}  // namespace game
