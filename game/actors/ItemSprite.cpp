/*
 * Builds the node for an item on the battle map and gives it its weapon or equipment look. Both
 * factories go through makeItem, whose initialiser loads the layout by initBlank, sets the type,
 * picks the icon and ends in placeAt. That order matters, because placeAt sizes the item from the
 * icon already loaded and registers it under the type already set. Only initItemSprite schedules
 * update, so the distance check does not run for an item built from a weapon record.
 */
#include "game/actors/ItemSprite.h"

#include <cstdio>
#include <new>

#include "engine/actions/actions.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/data/DataManager.h"
#include "game/kit/Random.h"
#include "game/kit/TextFormat.h"
#include "game/kit/UIUtils.h"
#include "game/world/FarCulling.h"

namespace game {
namespace {
template <class Init>
ItemSprite* makeItem(Init init) {
  auto* item = new (std::nothrow) ItemSprite();
  if (item && item->init() && init(item)) {
    // Ownership passes to the autorelease pool only after both init steps succeed; until then a
    // failure deletes the item directly and the caller gets null.
    item->autorelease();
    return item;
  }
  delete item;
  return nullptr;
}

void showIcon(engine::ui::ImageView* icon, const char* format, int value) {
  if (!icon) return;
  char name[48];
  std::snprintf(name, sizeof name, format, value);
  icon->loadTexture(name, engine::ui::TextureResType::Plist);
}
}  // namespace

ItemSprite* ItemSprite::createItemSprite(int itemType, engine::Vec2 position, int itemLv) {
  return makeItem([&](ItemSprite* i) { return i->initItemSprite(itemType, position, itemLv); });
}

ItemSprite* ItemSprite::createWeaponItemSpriteByWeaponInfo(const WeaponInformation& record,
                                                           engine::Vec2 position) {
  return makeItem(
      [&](ItemSprite* i) { return i->initWeaponItemSpriteByWeaponInfo(record, position); });
}

ItemSprite::~ItemSprite() = default;

bool ItemSprite::initUI() {
  engine::Node* root = UIUtils::loadLayout("ItemNode.csb");
  if (!root) return false;
  addChild(root);
  itemLight_ = dynamic_cast<engine::ui::ImageView*>(UIUtils::seekNodeByName(root, "img_itemlight"));
  itemIcon_ = dynamic_cast<engine::ui::ImageView*>(UIUtils::seekNodeByName(root, "img_itemicon"));
  itemLvText_ = dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(root, "text_itemlv"));
  if (itemIcon_) {
    // The icon takes the size of whatever texture is loaded, which placeAt then reads to size the
    // item.
    itemIcon_->ignoreContentAdaptWithSize(true);
    // The two moves cancel out, 10 up and 10 down in one second, so the endless bob does not
    // drift.
    itemIcon_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::MoveBy::create(0.5f, {0, 10}), engine::MoveBy::create(0.5f, {0, -10})})));
  }
  return true;
}

void ItemSprite::showAsWeapon() {
  // A record that already matches the type is kept, so a thrown gun with 3 shots left still has 3;
  // otherwise the record is fetched by weapon id.
  weaponInfo_ = weaponInfo_.weaponid == itemType_
                    ? weaponInfo_
                    : DataManager::getInstance()->getWeaponInformationByWeaponId(itemType_);
  if (itemLvText_) itemLvText_->setVisible(false);
  showIcon(itemIcon_, "item_weapon_%d.png", itemType_);
  if (itemLight_) {
    itemLight_->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::DelayTime::create(0.2f), engine::FadeOut::create(0.2f),
                                  engine::FadeIn::create(0.2f)})));
  }
}

bool ItemSprite::initBlank() {
  itemId_ = -1;
  itemLv_ = 0;
  cullTime_ = 0;
  return initUI();
}

void ItemSprite::placeAt(engine::Vec2 position) {
  if (itemIcon_) {
    const engine::Size s = itemIcon_->getContentSize();
    setContentSize({s.width * itemIcon_->getScaleX(), s.height * itemIcon_->getScaleY()});
  }
  setPosition(position);
  itemPos_ = position;
  setFXNode(this, kTypeItem, itemType_);
}

bool ItemSprite::initItemSprite(int itemType, engine::Vec2 position, int itemLv) {
  if (!initBlank()) return false;
  itemType_ = itemType;
  itemLv_ = itemLv;
  setLocalZOrder(UIUtils::getZOrderByYAxis(int(position.y)));
  if (isWeapon()) {
    showAsWeapon();
  } else {
    showIcon(itemIcon_, "item_equip_%d_valid.png", itemType_);
    if (itemLvText_) itemLvText_->setVisible(true);
  }
  placeAt(position);
  scheduleUpdate();
  return true;
}

bool ItemSprite::initWeaponItemSpriteByWeaponInfo(const WeaponInformation& record,
                                                  engine::Vec2 position) {
  if (!initBlank()) return false;
  // The record and the type are set together before showAsWeapon, which would otherwise fetch a
  // fresh record and lose the shots left.
  weaponInfo_ = record;
  itemType_ = record.weaponid;
  showAsWeapon();
  placeAt(position);
  return true;
}

void ItemSprite::setItemValid(bool valid) {
  if (isWeapon()) return;  // a weapon has no equipment look
  // Level 0 gets the invalid look even when `valid` is true.
  if (valid && itemLv_ > 0) {
    showIcon(itemIcon_, "item_equip_%d_valid.png", itemType_);
    if (itemLvText_) {
      itemLvText_->setString(
          formatText(DataManager::getInstance()->getTipsStringByName("ji"), itemLv_));
      itemLvText_->setVisible(true);
    }
    return;
  }
  showIcon(itemIcon_, "item_equip_%d_invalid.png", itemType_);
  if (itemLvText_) itemLvText_->setVisible(false);
  if (itemLight_) itemLight_->setVisible(false);
}

void ItemSprite::update(float dt) {
  cullTime_ += dt;
  // The limit is drawn anew on each call, so items made in the same frame drift apart instead of
  // all checking at once.
  if (cullTime_ < 2 + randomUnit()) return;
  cullTime_ = 0;
  cullFarFromPlayer(this, itemPos_);
}

}  // namespace game
