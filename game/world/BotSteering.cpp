// Bot steering: perception, target handling, headings, box seeking and the nearest weapon.
#include "game/kit/SpriteManager.h"

namespace game {

void SpriteManager::checkAITargetCandidate(RoleSprite*, RoleSprite*, AITargetSearch&) {}

void SpriteManager::dealAITarget(RoleSprite*, const AITargetSearch&) {}

void SpriteManager::changeAiDirection(RoleSprite*, engine::Vec2) {}

void SpriteManager::changeDirectionToPoint(RoleSprite*, engine::Vec2, bool) {}

void SpriteManager::changeCenterDirection(RoleSprite*) {}

bool SpriteManager::checkCollisionBox(RoleSprite*) {
  return false;
}

engine::Vec2 SpriteManager::findWeaponPos(RoleSprite*) {
  return {};
}

}  // namespace game
