#include "game/actors/WeaponSprite.h"

namespace game {

WeaponSprite* WeaponSprite::createWeaponSprite(int) {
  return nullptr;
}
bool WeaponSprite::initWeaponSprite(const WeaponInformation&) {
  return true;
}
void WeaponSprite::update(float) {}
void WeaponSprite::changeWeaponByWeaponInfo(const WeaponInformation&) {}
void WeaponSprite::changeDirection(float) {}
void WeaponSprite::attack(float) {}
void WeaponSprite::shoot() {}
bool WeaponSprite::isCanAttack() const {
  return false;
}
void WeaponSprite::reload() {}
void WeaponSprite::setGunOpacity(float) {}
void WeaponSprite::onAnimationComplete(const std::string&) {}

}  // namespace game
