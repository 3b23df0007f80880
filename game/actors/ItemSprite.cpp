#include "game/actors/ItemSprite.h"

namespace game {

ItemSprite* ItemSprite::createItemSprite(int, engine::Vec2, int) {
  return nullptr;
}
bool ItemSprite::initItemSprite(int, engine::Vec2, int) {
  return true;
}
ItemSprite* ItemSprite::createWeaponItemSpriteByWeaponInfo(const WeaponInformation&, engine::Vec2) {
  return nullptr;
}
bool ItemSprite::initWeaponItemSpriteByWeaponInfo(const WeaponInformation&, engine::Vec2) {
  return true;
}
ItemSprite::~ItemSprite() = default;
void ItemSprite::update(float) {}
bool ItemSprite::initUI() {
  return true;
}
void ItemSprite::setItemValid(bool) {}
void ItemSprite::showAsWeapon() {}

}  // namespace game
