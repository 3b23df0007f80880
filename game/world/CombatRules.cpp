// Combat resolution: bullets, hits, deaths, drops and auto-aim.
//
#include <cstddef>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/scene/scene.h"
#include "game/actors/BaseBullet.h"
#include "game/actors/CircleBullet.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/LineBullet.h"
#include "game/actors/MissileBullet.h"
#include "game/actors/RoleSprite.h"
#include "game/actors/WeaponSprite.h"
#include "game/data/Difficulty.h"
#include "game/data/WeaponKinds.h"
#include "game/kit/MatchEvents.h"
#include "game/kit/PlayerDeath.h"
#include "game/kit/Random.h"
#include "game/kit/TipKind.h"
#include "game/kit/Trace.h"
#include "game/world/BaseFXNode.h"
#include "game/world/FXTree.h"
#include "game/world/GameMap.h"
#include "game/world/Heading.h"
#include "game/world/MatchLog.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"

namespace game {
namespace {

using engine::Vec2;

// What getAutoAimRadian() returns when there is nothing to aim at; test for it before using the
// result as a heading.
constexpr float kNoDirection = -99;
constexpr float kAutoAimExtraReach = 100;
// Multiplies a target's getMoveDelayPos() to aim ahead of it: a delay of (3, 0) moves the aim
// point 30 units along +x.
constexpr float kAimLeadFrames = 10;
// Largest offset of a drop on each axis, so drops scatter over a square, not a circle: a draw of
// 0.75 gives (2 * 0.75 - 1) * 100 = 50.
constexpr float kDropScatter = 100;
constexpr float kDropClampInset = 30;

// Rounding room for the touching queries: their rectangles reach this much beyond where the exact
// tests, computed along another path, could still pass.
constexpr float kRoundingSlack = 1;

// The square with p at its centre and sides of twice the reach.
engine::Rect around(Vec2 p, float reach) {
  return {p.x - reach, p.y - reach, 2 * reach, 2 * reach};
}

// Moves all four edges outwards by d, so a 10 by 4 rectangle grown by 1 becomes 12 by 6 around the
// same centre.
engine::Rect grown(const engine::Rect& r, float d) {
  return {r.getMinX() - d, r.getMinY() - d, r.size.width + 2 * d, r.size.height + 2 * d};
}

// The candidates of one bullet test; reused so that a frame of bullets allocates nothing.
std::vector<fxcollision::FXNode*>& bulletCandidates() {
  // One list serves every call, so it must be cleared before use, and its contents last only until
  // the next bullet is tested.
  static std::vector<fxcollision::FXNode*> candidates;
  return candidates;
}

// The world lets go of a dead role: bots chasing or fleeing it choose again at once, and the
// match learns of the death (a bot lowers the survivor count, the player ends the match).
void announceDeparture(const engine::RefVector<RoleSprite>& roles, RoleSprite* victim) {
  for (RoleSprite* role : roles) {
    if (role->getTargetRole() == victim) role->setTargetRole(nullptr);
  }
  // Both callers erase the victim from the list first, so this counts the roles still standing,
  // the player included: the first death among 10 reports 9.
  const int rolesLeft = int(roles.size());
  if (victim->getIsAI()) {
    matchEvents().updateSurvivalNum(rolesLeft);
  } else {
    matchEvents().gameOver(false);
  }
}

}  // namespace

// The weapon table decides which bullet class a kind gets; a kind without a table row gives null.
// Without a map the bullet is still returned, but it has no parent in the scene.
BaseBullet* SpriteManager::createBaseBullet(int kind, RoleSprite* shooter, float speed, float range,
                                            float radian, Vec2 origin) {
  assert(shooter);
  if (!shooter) return nullptr;
  const int id = shooter->getRoleId();
  BaseBullet* bullet = nullptr;
  const WeaponKind* weapon = weaponKindOfBullet(kind);
  if (!weapon) return nullptr;
  switch (weapon->bulletClass) {
    case BulletClass::Circle:
      bullet = CircleBullet::createBullet(id, kind, shooter, speed, range, radian, origin);
      break;
    case BulletClass::Line:
      bullet = LineBullet::createBullet(id, kind, shooter, speed, range, radian, origin);
      break;
    case BulletClass::Missile:
      bullet = MissileBullet::createBullet(id, kind, shooter, speed, range, radian, origin);
      break;
  }
  if (bullet && roleMap_) roleMap_->getDynamicLayer()->addChild(bullet);
  return bullet;
}

// Returns true at the first hit and looks no further, so one bullet hurts at most one role per
// call. Obstacles are tested by the bullet's position alone, roles by its collision rectangle. The
// bounding box only picks the tree nodes to search.
bool SpriteManager::checkBulletCollision(BaseBullet* bullet) {
  fxcollision::FXTree* obstacles = trees_.obstacles();
  fxcollision::FXTree* roles = trees_.roles();
  if (!bullet || !obstacles || !roles) return false;
  auto& candidates = bulletCandidates();
  candidates.clear();
  const engine::Rect box = bullet->getBoundingBox();
  const Vec2 q = bullet->getPosition();
  const engine::Rect hitBox = bullet->getCollisionRect();
  // Only candidates the tests below could hit: an obstacle's grown rectangle holding q means its
  // own box lies within the margin of q; a role's body touching hitBox means its box, the body
  // moved back by kBodyShiftX, touches hitBox moved the same way.
  const engine::Rect obstacleReach = around(q, ZhangaiRect::kMargin + kRoundingSlack);
  engine::Rect roleReach = grown(hitBox, kRoundingSlack);
  roleReach.origin.x -= RoleSprite::kBodyShiftX;
  std::size_t listed = obstacles->checkByRect(candidates, box, obstacleReach);
  listed += roles->checkByRect(candidates, box, roleReach);
  // The count is taken before the touching test, so a bullet with entries near it but none in
  // reach still gets its visibility updated below; one with nothing near it leaves here unchanged.
  if (listed == 0) return false;

  if (playerRole_) {
    const bool far = isFarFormPlayer(q);
    if (far && bullet->isVisible()) {
      bullet->setVisible(false);
    } else if (!far && !bullet->isVisible()) {
      bullet->setVisible(true);
    }
  }

  RoleSprite* shooter = bullet->getRole();
  // Obstacles were appended before roles, so a bullet inside an obstacle stops there even when it
  // also touches a role.
  for (fxcollision::FXNode* entry : candidates) {
    const int type = entry->getFXNodeType();
    if (type == BaseFXNode::kTypeObstacle) {
      auto* obstacle = static_cast<ZhangaiRect*>(entry->getOwnerNode());
      if (obstacle->getRect().containsPoint(q)) return true;
    } else if (type == BaseFXNode::kTypeRole) {
      auto* victim = static_cast<RoleSprite*>(entry->getOwnerNode());
      if (victim == shooter || !victim->getIsAlive()) continue;
      if (!victim->getCollisionRect().intersectsRect(hitBox)) continue;
      // While this flag is set, a hit still ends the test with true, but nobody loses health.
      if (isPrepare_) return true;
      // The attack value is cut to a whole number: 12.9 does 12 damage. True from hurtRole() means
      // that this hit killed the victim, and the death is then settled here.
      if (hurtRole(victim, int(bullet->getAtk()), shooter, DeathCause::Bullet)) {
        roleDeadByRole(victim, shooter, bullet->getBulletType());
      } else if (bullet->getBulletId() == 0 && playerRole_ && playerRole_->getIsInGrass()) {
        victim->setIsWithPlayer(true);
      }
      return true;
    }
  }
  return false;
}

// Damage without a shooter, which is always booked as gas. Fractions are dropped, so 2.8 takes 2,
// and a role that is already dead is left alone so that it cannot die twice.
void SpriteManager::roleGetHurt(RoleSprite* role, float damage) {
  if (!role || !role->getIsAlive()) return;
  if (hurtRole(role, int(damage), nullptr, DeathCause::Gas)) roleDeadByHazard(role, Tip::GasDeath);
}

bool SpriteManager::hurtRole(RoleSprite* role, int damage, const RoleSprite* from,
                             DeathCause cause) {
  // Health is read before and after the hit because the log records what was really lost, which
  // can differ from the damage asked for.
  const int before = role->getCurrHp();
  const bool dead = role->getHurt(damage, from);
  if (matchLog_ && role == playerRole_)
    matchLog_->noteHurt(before - role->getCurrHp(), cause, from ? from->getRoleName() : "");
  return dead;
}

// Settles a kill in a fixed order: drops, reward and death, leaderboard, reports, and only then
// removal from the role list. The killer may be null; the victim then still drops its items and
// leaves the match, but nobody is credited.
void SpriteManager::roleDeadByRole(RoleSprite* victim, RoleSprite* killer, int bulletKind) {
  assert(victim);
  if (!victim) return;
  // Holds the victim until the function ends, since it is still read after the role list has let
  // go of it.
  engine::RefPtr<RoleSprite> keepVictim(victim);
  dropItem(victim);
  // A killer who died while the bullet flew gets the kill but no health: a dead role's health
  // stays at 0.
  auto reward = [&] {
    if (!killer) return;
    const DifficultyTuning& tuning = matchTuning();
    if (killer->getIsAlive())
      killer->setCurrHpDelay(killer->getIsAI() ? tuning.botKillHeal : tuning.playerKillHeal);
    matchEvents().showTips(Tip::Kill, killer->getRoleName(), victim->getRoleName(), 0);
  };
  const WeaponKind* weapon = weaponKindOfBullet(bulletKind);
  if (weapon && weapon->bulletClass == BulletClass::Circle) {
    reward();
    // For circle bullets the reward and its tip come before the death; for other kinds, and for
    // kinds without a table row, they come after it.
    victim->doDead();
  } else {
    victim->doDead();
    reward();
  }
  if (killer) {
    killer->setKillNum(1);
    // The board gets the total read back from the killer, not the 1 passed in above.
    leaderboard_.setKills(killer->getNameIndex(), killer->getKillNum());
  }
  // The board must be in its new order before updateRank() announces it.
  leaderboard_.sort();
  if (matchLog_ && killer && killer == playerRole_)
    matchLog_->noteKill(victim->getPosition(), victim->getRoleName());
  matchEvents().updateRank();
  if (killer)
    trace::emit("kill", {trace::number("killer", killer->getNameIndex()),
                         trace::number("victim", victim->getNameIndex()),
                         trace::number("weapon", bulletKind - kBulletKindOffset)});
  trace::emit("death", {trace::number("role", victim->getNameIndex()), {"cause", "bullet"}});
  if (!victim->getIsAI())
    matchEvents().notePlayerDeath(
        {DeathCause::Bullet, killer ? killer->getRoleName() : "", bulletKind - kBulletKindOffset});
  // The removal has to come before the announcement, which takes the survivor count from the
  // list's size.
  roles_.eraseObject(victim);
  announceDeparture(roles_, victim);
}

// A death without a killer: no heal, no kill and no change to the leaderboard. The tip kind also
// decides the cause, gas for Tip::GasDeath and strike for every other value.
void SpriteManager::roleDeadByHazard(RoleSprite* victim, int tipKind) {
  assert(victim);
  if (!victim) return;
  engine::RefPtr<RoleSprite> keepVictim(victim);
  dropItem(victim);
  matchEvents().showTips(tipKind, victim->getRoleName(), "", 0);
  victim->doDead();
  trace::emit("death", {trace::number("role", victim->getNameIndex()),
                        {"cause", tipKind == Tip::GasDeath ? "gas" : "strike"}});
  if (!victim->getIsAI())
    matchEvents().notePlayerDeath(
        {tipKind == Tip::GasDeath ? DeathCause::Gas : DeathCause::Strike, "", 0});
  roles_.eraseObject(victim);
  announceDeparture(roles_, victim);
}

// Drops one item for each of the four kinds in which the victim has a level above 0, at that same
// level. Both level arrays are indexed by kind - 1 and must hold at least four values.
void SpriteManager::dropItem(RoleSprite* victim) {
  if (!victim) return;
  const int* dead = victim->getAttLv();
  const int* mine = playerRole_ ? playerRole_->getAttLv() : nullptr;
  const Vec2 at = victim->getPosition();
  for (int kind = 1; kind <= 4; ++kind) {
    const int level = dead[kind - 1];
    if (level <= 0) continue;
    const float dx = float((2 * randomUnit() - 1) * kDropScatter);
    const float dy = float((2 * randomUnit() - 1) * kDropScatter);
    Vec2 p = at + Vec2(dx, dy);
    // The scattered point is first pulled into the spawn area; getBearestPoint() then has the last
    // word on where the item lies.
    p = getBearestPoint(spawnArea_.pullInside(p, 0, kDropClampInset));
    ItemSprite* item = createItemSprite(kind, p, level);
    if (!item) continue;
    if (roleMap_) roleMap_->getDynamicLayer()->addChild(item);
    // Valid only if it would raise the player's level: a level 3 drop is valid for a player at 2
    // but not at 3. With no player every drop is valid.
    item->setItemValid(!mine || mine[kind - 1] < level);
  }
}

// Picks the nearest living bot that is neither hidden nor in grass, and returns the heading to
// where it is moving.
float SpriteManager::getAutoAimRadian() {
  RoleSprite* player = playerRole_.get();
  if (!player || !player->getWeaponsprite()) return kNoDirection;
  float reach = player->getWeaponsprite()->getWeaponInfo().range + kAutoAimExtraReach;
  const Vec2 from = player->getPosition();
  bool found = false;
  Vec2 aim;
  for (RoleSprite* role : roles_) {
    if (!role->getIsAI() || !role->getIsAlive() || role->getIsHide() || role->getIsInGrass()) {
      continue;
    }
    const float d = from.distance(role->getPosition());
    // The reach shrinks to the best distance so far. With a weapon range of 500 it starts at 600;
    // a bot at 550 lowers it to 550, and one at 400 then wins. On equal distances the earlier role
    // in the list stays.
    if (d < reach) {
      reach = d;
      // The lead shifts only the aim point; the choice between bots uses where they stand now.
      aim = role->getPosition() + role->getMoveDelayPos() * kAimLeadFrames;
      found = true;
    }
  }
  if (!found) return kNoDirection;
  return headingOf(aim - from);
}

int SpriteManager::getRandomWeaponType() {
  // Draws a row of the table, not an id, so the result is an id that the table really holds.
  return kWeaponKinds[randomIndex(kWeaponKindCount)].weaponId;
}

void SpriteManager::removeWeapon(ItemSprite* item) {
  if (!item) return;
  // Keeps the item alive through all three removals, since the scene and the pickup list may each
  // give up a reference to it.
  engine::RefPtr<ItemSprite> keep(item);
  item->destroyFXNode();
  item->removeFromParent();
  pickups_.removeWeaponItem(item);
}

}  // namespace game
