/*
 * Creates and updates the sprites, bars and labels a role carries over its head. The make
 * functions attach the parts to the role and keep plain pointers to them, and the later calls test
 * those pointers, so a part that was not made is skipped. The health bar's visibility is the
 * shared state: placeName reads it to choose the height of the name and whether a bot's badge
 * shows.
 */
#include "game/actors/RoleDisplay.h"

#include <cmath>
#include <cstdio>

#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"
#include "game/kit/ContentRecords.h"

namespace game {
namespace {

engine::Sprite* frameSprite(const char* frameName) {
  return engine::create<engine::Sprite>(
      engine::SpriteFrameCache::getInstance().getSpriteFrameOrPlaceholder(frameName));
}

void showFrame(engine::Sprite* sprite, const char* frameName) {
  if (sprite)
    sprite->setSpriteFrame(
        engine::SpriteFrameCache::getInstance().getSpriteFrameOrPlaceholder(frameName));
}

// A bar that fills from the left, inside `parent` at `pos`.
engine::ProgressTimer* makeBar(engine::Node* parent, const char* frameName, engine::Vec2 pos,
                               float percent) {
  auto* bar = engine::create<engine::ProgressTimer>(frameSprite(frameName));
  if (!bar) return nullptr;
  bar->setType(engine::ProgressType::Bar);
  bar->setAnchorPoint({0, 0});
  // Midpoint x 0 pins the left edge and the change rate lets just the width vary: at 40 percent
  // the left two fifths show at full height.
  bar->setMidpoint({0, 1});
  bar->setBarChangeRate({1, 0});
  bar->setPercentage(percent);
  bar->setPosition(pos);
  parent->addChild(bar);
  return bar;
}

}  // namespace

void RoleDisplay::makeHpBar(engine::Node* role, bool shown) {
  if (hpNode) return;
  // Both bars hang under this frame, so hiding it hides them too. The clip bar starts at 0 and
  // stays empty until showClip runs.
  hpNode = frameSprite("hp_down.png");
  if (!hpNode) return;
  hpNode->setPosition({5, kHpBarY});
  role->addChild(hpNode);
  hpBar = makeBar(hpNode, "hp_up.png", {3, 10}, 100);
  clipBar = makeBar(hpNode, "hp_up_01.png", {10, 2}, 0);
  hpNode->setVisible(shown);
}

void RoleDisplay::makeName(engine::Node* role, const std::string& name, engine::Color3B colour) {
  if (nameLabel) return;
  engine::LabelDesc desc;
  desc.font = "fonts/word.ttf";
  desc.size = 20;
  desc.text = name;
  desc.outlineWidth = 2;
  desc.outlineColor = {0, 0, 0, 255};
  nameLabel = engine::Label::create(desc);
  if (!nameLabel) return;
  nameLabel->setTextColor({colour.r, colour.g, colour.b, 255});
  nameLabel->setPosition({5, kNameY});
  // Order 10 draws the name over the bar and badge, which are added at the default order.
  role->addChild(nameLabel, 10);
}

void RoleDisplay::makeLevelBadge(engine::Node* role) {
  if (levelBg) return;
  levelBg = frameSprite("level_bg_1.png");
  if (!levelBg) return;
  levelBg->setPosition({-62, kLevelBadgeY});
  role->addChild(levelBg);
  levelStar = frameSprite("level_star_1_1.png");
  if (levelStar) {
    const engine::Size s = levelBg->getContentSize();
    levelStar->setPosition({s.width / 2, s.height / 2});
    levelBg->addChild(levelStar);
  }
  levelBg->setVisible(false);
}

void RoleDisplay::makeWeaponArrow(engine::Node* role) {
  if (weaponSign) return;
  weaponSign = frameSprite("weapon_sign.png");
  weaponGunTip = frameSprite("weapon_gun.png");
  for (engine::Sprite* s : {weaponSign, weaponGunTip}) {
    if (!s) continue;
    s->setPosition({0, 50});
    s->setVisible(false);
    role->addChild(s);
  }
}

bool RoleDisplay::isHpShown() const {
  return hpNode && hpNode->isVisible();
}

void RoleDisplay::placeName(int level, bool isAI) {
  const bool hpShown = isHpShown();
  if (nameLabel) nameLabel->setPositionY(hpShown ? kNameOverBarY : kNameY);
  if (levelBg) levelBg->setVisible(level > 0 && (!isAI || hpShown));
}

void RoleDisplay::setHpVisible(bool visible, int level, bool isAI) {
  // The visibility must change first, because placeName reads it.
  if (hpNode) hpNode->setVisible(visible);
  placeName(level, isAI);
}

void RoleDisplay::showLevel(int level) {
  if (level < 1 || level > 20) return;
  // Level 7 gives tier 6 / 5 + 1 = 2 and star 6 % 5 + 1 = 2; level 20 gives tier 4, star 5.
  // Subtracting 1 first keeps level 5 in tier 1.
  const int tier = (level - 1) / 5 + 1;
  const int star = (level - 1) % 5 + 1;
  char name[40];
  std::snprintf(name, sizeof name, "level_bg_%d.png", tier);
  showFrame(levelBg, name);
  std::snprintf(name, sizeof name, "level_star_%d_%d.png", tier, star);
  showFrame(levelStar, name);
  if (levelBg) levelBg->setVisible(true);
}

void RoleDisplay::showHealth(int currHp, int maxHp) {
  // The product is taken in double so that large health cannot overflow an int; 750 of 1000 gives
  // 75. The test on maxHp prevents a division by zero.
  if (hpBar && maxHp > 0) hpBar->setPercentage(float(double(currHp) * 100 / maxHp));
}

void RoleDisplay::showClip(const WeaponInformation& weapon) {
  if (clipBar && weapon.clipnum > 0)
    clipBar->setPercentage(float(double(weapon.currclip) * 100 / weapon.clipnum));
}

void RoleDisplay::pointWeaponArrow(engine::Vec2 direction) {
  if (!weaponSign || !weaponGunTip) return;
  weaponSign->setPosition(direction * 135 + engine::Vec2(0, 50));
  // atan2 counts counter-clockwise and the sprite's rotation clockwise, hence the subtraction. For
  // direction (0, 1) the sign sits at (0, 185) with rotation 270 and the gun picture, which is not
  // turned, at (5, 155).
  weaponSign->setRotation(360 - std::atan2(direction.y, direction.x) * 180 / engine::kPi);
  weaponGunTip->setPosition(direction * 105 + engine::Vec2(5, 50));
  setWeaponArrowVisible(true);
}

void RoleDisplay::setWeaponArrowVisible(bool visible) {
  if (weaponSign) weaponSign->setVisible(visible);
  if (weaponGunTip) weaponGunTip->setVisible(visible);
}

void RoleDisplay::removeWeaponArrow() {
  // Looping over the addresses lets the members themselves be cleared, so a later pointWeaponArrow
  // returns at its first test.
  for (engine::Sprite** s : {&weaponSign, &weaponGunTip}) {
    if (*s) (*s)->removeFromParent();
    *s = nullptr;
  }
}

void RoleDisplay::hideOverhead() {
  if (hpNode) hpNode->setVisible(false);
  if (nameLabel) nameLabel->setVisible(false);
  if (levelBg) levelBg->setVisible(false);
}

}  // namespace game
