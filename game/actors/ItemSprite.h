// ItemSprite: a thing lying on the battle map that a role can take.
//
// Item types 1..4 are equipment raising one in-match attribute (1 damage, 2 defence, 3 speed,
// 4 critical chance) to the item's level (1..5); any other type is a weapon and the type is its
// weapon id, with the weapon's record (and its shots left) in `weaponInfo`. The item only shows
// itself and answers what it is; the world registry numbers it, decides who takes it and removes
// it. An item made by createItemSprite hides itself while it is far from the player.
//
//   ItemSprite* gun = ItemSprite::createItemSprite(1002, pos, 0);   // full clip
//   ItemSprite* thrown = ItemSprite::createWeaponItemSpriteByWeaponInfo(record, from);
//   ItemSprite* armour = ItemSprite::createItemSprite(2, pos, 3);
//   armour->setItemValid(playerDefenceLevel < 3);
#pragma once

#include "engine/scene/node.h"
#include "game/kit/ContentRecords.h"
#include "game/world/BaseFXNode.h"

namespace engine {
namespace ui {
class ImageView;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class ItemSprite : public engine::Node, public BaseFXNode {
 public:
  static ItemSprite* createItemSprite(int itemType, engine::Vec2 position, int itemLv);
  bool initItemSprite(int itemType, engine::Vec2 position, int itemLv);
  static ItemSprite* createWeaponItemSpriteByWeaponInfo(const WeaponInformation& record,
                                                        engine::Vec2 position);
  bool initWeaponItemSpriteByWeaponInfo(const WeaponInformation& record, engine::Vec2 position);
  ~ItemSprite() override;

  // The visibility check (every 2 to 3 s).
  void update(float dt) override;

  // ---- Properties ---------------------------------------------------------------------------
  // -1 until the registry numbers the item.
  virtual int getItemId() const { return itemId_; }
  virtual void setItemId(int v) { itemId_ = v; }
  virtual int getItemType() const { return itemType_; }
  virtual void setItemType(int v) { itemType_ = v; }
  // 1..5 for equipment, 0 for weapons.
  virtual int getItemLv() const { return itemLv_; }
  virtual void setItemLv(int v) { itemLv_ = v; }
  virtual WeaponInformation getWeaponInfo() const { return weaponInfo_; }
  virtual void setWeaponInfo(const WeaponInformation& v) { weaponInfo_ = v; }

  // Loads the item layout.
  bool initUI();
  // The valid look (with its level) when `valid` and the item has a level; else the invalid look.
  void setItemValid(bool valid);
  // Empty: taking items is decided by distance.
  engine::Rect getCollisionRect() const { return {}; }
  bool isWeapon() const { return itemType_ < 1 || itemType_ > 4; }
  engine::Vec2 getItemPos() const { return itemPos_; }

  engine::ui::ImageView* getItemLight() const { return itemLight_; }
  engine::ui::ImageView* getItemIcon() const { return itemIcon_; }
  engine::ui::Text* getItemLvText() const { return itemLvText_; }

 private:
  void showAsWeapon();
  // The part both initialisers share: no id or level yet, the layout read.
  bool initBlank();
  // Sizes the item to its icon, puts it at `position` and gives it its pickup-tree entry.
  void placeAt(engine::Vec2 position);

  int itemId_ = -1;
  int itemType_ = 0;
  int itemLv_ = 0;
  WeaponInformation weaponInfo_;
  float cullTime_ = 0;
  engine::Vec2 itemPos_;
  engine::ui::ImageView* itemLight_ = nullptr;  // nodes of the item layout
  engine::ui::ImageView* itemIcon_ = nullptr;
  engine::ui::Text* itemLvText_ = nullptr;
};

}  // namespace game
