/*
 * Files each new item under the next id in the attribute or weapon list; the caller's flag alone
 * picks the list, whatever the item's kind.
 */
#include "game/world/Pickups.h"

#include "game/actors/ItemSprite.h"

namespace game {

void Pickups::add(ItemSprite* item, bool attribute) {
  item->setItemId(itemIdCounter_++);
  if (attribute)
    attItems_.pushBack(item);
  else
    weaponItems_.pushBack(item);
}

void Pickups::removeAttItem(ItemSprite* item) {
  attItems_.eraseObject(item);
}

void Pickups::removeWeaponItem(ItemSprite* item) {
  weaponItems_.eraseObject(item);
}

void Pickups::clear() {
  attItems_.clear();
  weaponItems_.clear();
}

}  // namespace game
