// Combat resolution: bullets, hits, deaths, drops and auto-aim.
#include "game/kit/SpriteManager.h"

namespace game {

BaseBullet* SpriteManager::createBaseBullet(int, RoleSprite*, float, float, float, engine::Vec2) {
  return nullptr;
}

bool SpriteManager::checkBulletCollision(BaseBullet*) {
  return false;
}

void SpriteManager::roleGetHurt(RoleSprite*, float) {}

void SpriteManager::dropItem(RoleSprite*) {}

float SpriteManager::getAutoAimRadian() {
  return -99;
}

int SpriteManager::getRandomWeaponType() {
  return 1002;
}

void SpriteManager::removeWeapon(ItemSprite*) {}

void SpriteManager::roleDeadByRole(RoleSprite*, RoleSprite*, int) {}

void SpriteManager::roleDeadByHazard(RoleSprite*, int) {}

}  // namespace game
