/*
 * Decides whether a weapon within reach is taken at once or offered, and remembers at most one
 * offer in offered_. reach makes the offer; accept, withdraw and withdrawIfGone end it. The offer
 * holds a reference to the item, so the item can still be asked whether it has a parent after it
 * left the map.
 */
#include "game/screens/match/WeaponOffer.h"

#include <string>

#include "engine/actions/ease.h"
#include "engine/actions/interval.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/RoleSprite.h"
#include "game/kit/ContentRecords.h"
#include "game/kit/UIUtils.h"
#include "game/world/SpriteManager.h"

namespace game {
namespace {

// The offer in a screen's layout root; nothing without the take button.
void showWeaponOffer(engine::Node* root, const WeaponInformation& weapon) {
  auto* button = UIUtils::seekNodeByName<engine::ui::Button>(root, "btn_weapon");
  if (!button) return;
  button->loadTextureNormal("ui_weapon_" + std::to_string(weapon.weaponid) + ".png",
                            engine::ui::TextureResType::Plist);
  if (auto* name = UIUtils::seekNodeByName<engine::ui::Text>(root, "text_weaponname"))
    name->setString(weapon.name);
  button->setVisible(true);
  // An earlier pop may still be running and would fight over the scale, so it is stopped before
  // the button restarts at half size.
  button->stopAllActions();
  button->setScale(0.5f);
  button->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.25f, 1)));
  if (engine::Node* plate = UIUtils::seekNodeByName(root, "img_weaponbg")) {
    plate->stopAllActions();
    // MoveBy is relative, so the start is set each time: from -50 the plate slides to -100.
    // Without it repeated offers would push the plate ever further left.
    plate->setPositionX(-50);
    plate->runAction(
        engine::EaseBackOut::create(engine::MoveBy::create(0.25f, engine::Vec2(-50, 0))));
  }
}

// A weapon taken off the map leaves its parent.
bool isOnMap(const ItemSprite* item) {
  return item->getParent() != nullptr;
}

void take(RoleSprite* player, ItemSprite* item) {
  player->pickupWeaponByWeaponInfo(item->getWeaponInfo(), item->getPosition());
  SpriteManager::getInstance()->removeWeapon(item);
}

}  // namespace

bool WeaponPickup::reach(engine::Node* root, RoleSprite* player, ItemSprite* item) {
  if (player->getWeaponId() != 0) {
    // Reaching a weapon of the offered kind again keeps the present offer, so the animation does
    // not restart.
    if (offered_ && offered_->getItemType() == item->getItemType()) return false;
    offered_ = item;
    showWeaponOffer(root, item->getWeaponInfo());
    return false;
  }
  take(player, item);
  offered_ = nullptr;
  return true;
}

void WeaponPickup::withdraw(engine::Node* root) {
  if (!offered_) return;
  offered_ = nullptr;
  if (engine::Node* button = UIUtils::seekNodeByName(root, "btn_weapon")) button->setVisible(false);
}

void WeaponPickup::withdrawIfGone(engine::Node* root) {
  if (offered_ && !isOnMap(offered_.get())) withdraw(root);
}

bool WeaponPickup::accept(engine::Node* root, RoleSprite* player) {
  if (!offered_) return false;
  // withdraw clears offered_, which may be the last reference; this one keeps the item alive until
  // it is taken.
  engine::RefPtr<ItemSprite> item = offered_;
  withdraw(root);
  if (!isOnMap(item.get())) return false;  // taken by someone else meanwhile
  take(player, item.get());
  return true;
}

}  // namespace game
