// Pickups: the items lying on the map for the roles to take: attribute items (kinds 1..4, taken by
// walking over them) and weapons (taken by choice), each with an id of its own.
//
//   ItemSprite* item = ItemSprite::createItemSprite(kind, pos, level);
//   pickups.add(item, Pickups::isAttributeKind(kind));   // the next id, into its list
//   for (ItemSprite* weapon : pickups.weaponItems()) ...
//   pickups.removeWeaponItem(weapon);                     // taken: off the list
//
// Ids count up for as long as the registry lives (a new match does not restart them).
// Ownership: the lists retain their items; the caller puts an item on the map and takes it off.
#pragma once

#include "engine/base/ref.h"

namespace game {

class ItemSprite;

class Pickups {
 public:
  static bool isAttributeKind(int kind) { return kind >= 1 && kind <= 4; }

  void add(ItemSprite* item, bool attribute);
  void removeAttItem(ItemSprite* item);
  void removeWeaponItem(ItemSprite* item);
  // Lets go of the attribute items, then of the weapons.
  void clear();

  const engine::RefVector<ItemSprite>& attItems() const { return attItems_; }
  const engine::RefVector<ItemSprite>& weaponItems() const { return weaponItems_; }

 private:
  engine::RefVector<ItemSprite> attItems_;
  engine::RefVector<ItemSprite> weaponItems_;
  int itemIdCounter_ = 0;
};

}  // namespace game
