#include "game/actors/LineBullet.h"

namespace game {

LineBullet* LineBullet::createBullet(int, int, RoleSprite*, float, float, float, engine::Vec2) {
  return nullptr;
}
void LineBullet::getFormAction() {}
engine::Rect LineBullet::getCollisionRect() const {
  return {};
}

}  // namespace game
