// RoleDisplay: what a role shows besides its body's rules: the skeleton of its skin, the level-up
// effect, and over a match role's head the health bar with its clip bar, its name, its level badge
// and, for the player, the arrow to the nearest weapon.
//
//   display.makeHpBar(role, !isAI);                  // once, as the role is made
//   display.makeName(role, name, colour);
//   display.makeLevelBadge(role);
//   display.showHealth(currHp, maxHp);               // after each change of health
//   display.placeName(level, isAI);                  // after the bar shows or hides
//
// Every part may be missing (a role made for the showcase has only its skeleton; a sprite whose
// frame is missing is null): each call skips the parts that are not there. Positions are in the
// role's own units over its feet.
//
// Ownership: the parts are children of the role (the scene graph owns them); the pointers are
// cleared where the role removes a part.
#pragma once

#include <string>

#include "engine/math/geometry.h"

namespace engine {
class Label;
class Node;
class ProgressTimer;
class SkeletonAnimation;
class Sprite;
}  // namespace engine

namespace game {

struct WeaponInformation;

struct RoleDisplay {
  // Where the parts sit over the feet (role units): the health bar's middle just over the top of
  // the character art's head (about 90 up), the name over the bar, or in its place while the bar
  // is hidden, the level badge beside the bar.
  static constexpr float kHpBarY = 106;
  static constexpr float kNameOverBarY = 131;
  static constexpr float kNameY = 104;
  static constexpr float kLevelBadgeY = 91;

  engine::SkeletonAnimation* roleSkeleton = nullptr;
  engine::SkeletonAnimation* upgradeSkeleton = nullptr;
  engine::Sprite* hpNode = nullptr;  // the bar's frame; the two bars are its children
  engine::ProgressTimer* hpBar = nullptr;
  engine::ProgressTimer* clipBar = nullptr;
  engine::Label* nameLabel = nullptr;
  engine::Sprite* levelBg = nullptr;
  engine::Sprite* levelStar = nullptr;  // a child of levelBg
  engine::Sprite* weaponSign = nullptr;
  engine::Sprite* weaponGunTip = nullptr;

  // The parts are made once; a second call does nothing.
  void makeHpBar(engine::Node* role, bool shown);
  void makeName(engine::Node* role, const std::string& name, engine::Color3B colour);
  void makeLevelBadge(engine::Node* role);
  void makeWeaponArrow(engine::Node* role);

  // The name over the bar while the bar shows, in its place otherwise; a bot's badge only beside
  // a shown bar, the player's always once he has a level.
  void placeName(int level, bool isAI);
  void setHpVisible(bool visible, int level, bool isAI);
  bool isHpShown() const;
  // The badge of `level` (1..20: five stars to a tier); other levels change nothing.
  void showLevel(int level);
  void showHealth(int currHp, int maxHp);
  void showClip(const WeaponInformation& weapon);
  // The arrow `direction` (a unit vector) from the role's chest; hidden and shown again by the
  // role as it is armed.
  void pointWeaponArrow(engine::Vec2 direction);
  void setWeaponArrowVisible(bool visible);
  void removeWeaponArrow();
  // A dead role's bar, name and badge.
  void hideOverhead();
};

}  // namespace game
