// Boxes, pickups and air strikes.
#include "game/kit/SpriteManager.h"

namespace game {

void SpriteManager::createBoxs(int) {}

engine::Vec2 SpriteManager::getRandomBoxPos() {
  return safeCenterPoint_;
}

void SpriteManager::removeBoxSprite(BoxSprite*) {}

void SpriteManager::openBox(RoleSprite*) {}

ItemSprite* SpriteManager::createItemSprite(int, engine::Vec2, int) {
  return nullptr;
}

ItemSprite* SpriteManager::createItemSpriteByWeaponInfo(const WeaponInformation&, engine::Vec2) {
  return nullptr;
}

void SpriteManager::createOneBoom(engine::Vec2) {}

void SpriteManager::checkBoom(engine::Vec2, float) {}

bool SpriteManager::checkIsCanPlayEffect(engine::Vec2) const {
  return false;
}

engine::Sprite* SpriteManager::createFlash(engine::Vec2) {
  return nullptr;
}

}  // namespace game
