// The weapon lying within the player's reach, as the battle and the prepare area handle it.
//
// An unarmed player takes a weapon at once. An armed one is offered it: the weapon's picture on
// the take button "btn_weapon", its name in "text_weaponname", the button popping in and its
// plate "img_weaponbg" sliding out beside it. The offer lasts until the button takes the weapon,
// the player walks away, or the weapon leaves the map (someone else took it).
//
//   WeaponPickup pickup;
//   if (pickup.reach(root, player, item)) refushClipNum();   // taken at once
//   if (pickup.accept(root, player)) refushClipNum();        // the take button
#pragma once

#include "engine/base/ref.h"
#include "engine/scene/node.h"

namespace game {

class ItemSprite;
class RoleSprite;

class WeaponPickup {
 public:
  // The player reached `item`: true when the unarmed player took it; otherwise it is offered,
  // unless a weapon of its kind is on offer already.
  bool reach(engine::Node* root, RoleSprite* player, ItemSprite* item);
  // Drops the offer and hides the take button; nothing when none is on offer.
  void withdraw(engine::Node* root);
  // Drops the offer when its weapon is no longer on the map.
  void withdrawIfGone(engine::Node* root);
  // The take button: drops the offer; true when the player took its weapon, still on the map.
  bool accept(engine::Node* root, RoleSprite* player);
  ItemSprite* offered() const { return offered_.get(); }

 private:
  engine::RefPtr<ItemSprite> offered_;
};

}  // namespace game
