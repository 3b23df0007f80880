#include "game/actors/BoxSprite.h"

#include "game/actors/RoleSprite.h"

namespace game {

BoxSprite* BoxSprite::createBoxSprite(engine::Vec2) {
  return nullptr;
}
bool BoxSprite::initBoxSprite(engine::Vec2) {
  return true;
}
BoxSprite::~BoxSprite() = default;
void BoxSprite::update(float) {}
RoleSprite* BoxSprite::getOpenRole() const {
  return openRole_.get();
}
void BoxSprite::setOpenRole(RoleSprite* role) {
  openRole_ = role;
}
void BoxSprite::openBox(RoleSprite*) {}
void BoxSprite::stopOpenBox() {}
void BoxSprite::completeOpening() {}

}  // namespace game
