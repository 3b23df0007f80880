// Combat: what a bullet hits, what a hit and a death mean for the world, the kill leaderboard
// and the player's auto-aim.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/ui/text.h"
#include "game/actors/BaseBullet.h"
#include "game/actors/Defence.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/RoleSprite.h"
#include "game/data/DataManager.h"
#include "game/world/Heading.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"
#include "tests/support/battle_world.h"

namespace game {
namespace {

using engine::Vec2;

// Health lost to `damage` after the role's defence.
int afterDefence(const RoleSprite* role, int damage) {
  // Uses the game's own formula, so these tests check that defence is applied once to the right
  // role, not the formula itself.
  return damageAfterDefence(damage, role->getSkinInfo().att_defense);
}

// Fixture around a whole battle world. A test puts roles at chosen points, places a bullet exactly
// where it wants it and asks the world for the collision directly, so no frames need to run and
// nothing moves in between.
class CombatTest : public ::testing::Test {
 protected:
  // A bullet of `kind` from `shooter` standing at p, carrying `atk`.
  BaseBullet* bulletAt(RoleSprite* shooter, Vec2 p, float atk, int kind = 2003) {
    BaseBullet* b = w.world->createBaseBullet(kind, shooter, 600, 300, 0, p);
    // Replaces the rolled attack, so the damage is known and not random.
    b->setAtk(atk);
    return b;
  }
  // The middle of a role's body, where a bullet surely overlaps it.
  static Vec2 body(const RoleSprite* role) { return role->getPosition() + Vec2(0, 40); }
  // Returns whether the bullet was used up, which does not always mean that the victim lost
  // health.
  bool shoot(RoleSprite* shooter, RoleSprite* victim, float atk, int kind = 2003) {
    return w.world->checkBulletCollision(bulletAt(shooter, body(victim), atk, kind));
  }

  // The framework builds a new fixture for each test, so roles, kills and drops never carry over.
  testing_support::BattleWorld w{1};
};

// First the shooter itself and then a dead role are shot at, and neither may stop the bullet. Then
// two living bots share one spot, and exactly one of them may lose health.
TEST_F(CombatTest, ABulletHurtsTheFirstLivingRoleThatIsNotItsShooter) {
  const Vec2 p = w.freePoint(150);
  RoleSprite* shooter = w.addBot(p, 1003);
  RoleSprite* dead = w.addBot(p + Vec2(100, 0), 0);
  dead->doDead();

  // Over its own shooter, or over a dead role, a bullet flies on.
  EXPECT_FALSE(shoot(shooter, shooter, 100));
  EXPECT_FALSE(shoot(shooter, dead, 100));

  RoleSprite* a = w.addBot(p + Vec2(0, 100), 0);
  RoleSprite* b = w.addBot(p + Vec2(0, 100), 0);
  const int hpA = a->getCurrHp(), hpB = b->getCurrHp();
  EXPECT_TRUE(shoot(shooter, a, 100));
  const int lostA = hpA - a->getCurrHp(), lostB = hpB - b->getCurrHp();
  // Exactly one of two overlapping roles is hit, with its defence applied.
  EXPECT_TRUE((lostA == afterDefence(a, 100) && lostB == 0) ||
              (lostB == afterDefence(b, 100) && lostA == 0))
      << lostA << " " << lostB;
  EXPECT_EQ(shooter->getCurrHp(), shooter->getMaxHp());
}

// The rolled attack loses its fraction before defence is applied: 51.7 counts as 51. The order
// matters, as truncating after defence could give another result.
TEST_F(CombatTest, TheRolledAttackLandsTruncatedThenTheVictimsDefenceApplies) {
  const Vec2 p = w.freePoint(150);
  RoleSprite* shooter = w.addBot(p, 1003);
  for (int kind : {2002, 2003, 2005}) {
    RoleSprite* victim = w.addBot(p + Vec2(0, 100), 0);
    BaseBullet* b = w.world->createBaseBullet(kind, shooter, 600, 300, 0, body(victim));
    const float atk = b->getAtk();
    ASSERT_GT(atk, 0) << kind;
    const int hp = victim->getCurrHp();
    ASSERT_TRUE(w.world->checkBulletCollision(b));
    EXPECT_EQ(hp - victim->getCurrHp(), afterDefence(victim, int(atk))) << kind << " atk " << atk;
    // The next victim stands on the same spot, so this one has to be dead or it could take the
    // next bullet.
    victim->doDead();
  }
}

// The bullet overlaps an obstacle and a living role at once. It must be used up, yet leave the
// role's health as it was.
TEST_F(CombatTest, AnObstacleInTheWayTakesTheBulletBeforeARole) {
  const engine::Rect wall = w.world->getZhangaiRects()[0]->getRect();
  const Vec2 inWall(wall.getMinX() + 5, wall.getMidY());
  RoleSprite* shooter = w.addBot(w.freePoint(150), 1003);
  // Standing 40 lower puts the middle of the body exactly on the bullet's point.
  RoleSprite* victim = w.addBot(inWall - Vec2(0, 40), 0);
  const int hp = victim->getCurrHp();
  EXPECT_TRUE(w.world->checkBulletCollision(bulletAt(shooter, inWall, 100)));
  EXPECT_EQ(victim->getCurrHp(), hp);
}

// A bullet whose hit box only touches a body's edge still hits; half a unit further it flies
// on. The same for a point on the edge of an obstacle's grown rectangle.
TEST_F(CombatTest, BulletsHitWhatTheyTouchAtTheEdgeAndNothingBeyond) {
  const Vec2 p = w.freePoint(150);
  RoleSprite* shooter = w.addBot(p + Vec2(0, -140), 1003);
  RoleSprite* victim = w.addBot(p, 0);
  const engine::Rect body = victim->getCollisionRect();
  // Half the width of a bullet's box, read from a sample bullet. It serves for top and bottom too
  // because the box is square. With a half of 5 and a body edge at x = 100, a bullet centred on 95
  // touches and one on 94.5 does not.
  const float h = bulletAt(shooter, p, 1)->getCollisionRect().size.width / 2;
  struct Case {
    const char* edge;
    Vec2 at;
    bool hits;
  } cases[] = {
      {"left", {body.getMinX() - h, body.getMidY()}, true},
      {"right", {body.getMaxX() + h, body.getMidY()}, true},
      {"bottom", {body.getMidX(), body.getMinY() - h}, true},
      {"top", {body.getMidX(), body.getMaxY() + h}, true},
      {"beyond left", {body.getMinX() - h - 0.5f, body.getMidY()}, false},
      {"beyond right", {body.getMaxX() + h + 0.5f, body.getMidY()}, false},
      {"beyond top", {body.getMidX(), body.getMaxY() + h + 0.5f}, false},
  };
  for (const Case& c : cases) {
    const int hp = victim->getCurrHp();
    EXPECT_EQ(w.world->checkBulletCollision(bulletAt(shooter, c.at, 100)), c.hits) << c.edge;
    EXPECT_EQ(victim->getCurrHp() < hp, c.hits) << c.edge;
    // Health is refilled after each shot, so repeated hits cannot kill the victim and make a later
    // case miss.
    victim->setCurrHp(victim->getMaxHp());
  }

  const engine::Rect wall = w.world->getZhangaiRects()[0]->getRect();
  EXPECT_TRUE(
      w.world->checkBulletCollision(bulletAt(shooter, {wall.getMinX(), wall.getMidY()}, 1)));
  EXPECT_TRUE(
      w.world->checkBulletCollision(bulletAt(shooter, {wall.getMaxX(), wall.getMaxY()}, 1)));
  // Against obstacles the bullet's centre alone counts. Half a unit outside it flies on, although
  // its own box still reaches over the edge.
  EXPECT_FALSE(
      w.world->checkBulletCollision(bulletAt(shooter, {wall.getMinX() - 0.5f, wall.getMidY()}, 1)));
}

// A bullet strong enough to kill is still used up by the role it meets, but no health is lost.
TEST_F(CombatTest, InThePrepareAreaBulletsVanishOnRolesAndHurtNobody) {
  w.world->setIsPrepare(true);
  const Vec2 p = w.freePoint(150);
  RoleSprite* shooter = w.addBot(p, 1003);
  RoleSprite* victim = w.addBot(p + Vec2(0, 100), 0);
  EXPECT_TRUE(shoot(shooter, victim, 1e6f));
  EXPECT_EQ(victim->getCurrHp(), victim->getMaxHp());
  EXPECT_TRUE(victim->getIsAlive());
}

// Follows one kill through all its effects: the victim leaves the world, the killer gains health
// and a kill, the victim's upgrades become items on the ground, and the leaderboard shows the
// killer first.
TEST_F(CombatTest, AKillDropsTheVictimsItemsHealsTheKillerAndCountsTheKill) {
  const Vec2 p = w.freePoint(150);
  RoleSprite* player = w.addPlayer(p + Vec2(0, -200), 1003);
  player->upgrade(1, 2);
  RoleSprite* killer = w.addBot(p, 1003);
  RoleSprite* victim = w.addBot(p + Vec2(100, 0), 0);
  victim->upgrade(1, 2);
  victim->upgrade(3, 1);
  // Set well below full so that the whole gain of 300 shows: 500 becomes 800.
  killer->setCurrHp(500);
  // Counted after all the roles have joined, so the kill is the only thing that can change it.
  const int before = w.world->getRoleNum();

  EXPECT_TRUE(shoot(killer, victim, 1e6f));

  EXPECT_FALSE(victim->getIsAlive());
  EXPECT_EQ(killer->getCurrHp(), 800);
  EXPECT_EQ(killer->getKillNum(), 1);
  EXPECT_EQ(w.world->getRoleNum(), before - 1);
  EXPECT_FALSE(w.world->getRoles().contains(victim));

  // Levels (2, 0, 1, 0) leave two items; the player already has damage 2, so only the speed item
  // is shown as useful (its level text is visible).
  std::set<std::pair<int, int>> drops;
  for (ItemSprite* item : w.world->getAttItems()) {
    drops.insert({item->getItemType(), item->getItemLv()});
    EXPECT_EQ(item->getItemLvText()->isVisible(), item->getItemType() == 3);
    // An item may land up to 100 away on each axis, so the farthest corner is 100 times the square
    // root of 2, about 141.4, plus 1 for rounding.
    EXPECT_LE(item->getPosition().distance(victim->getPosition()), 100 * std::sqrt(2.0f) + 1);
  }
  EXPECT_EQ(drops, (std::set<std::pair<int, int>>{{1, 2}, {3, 1}}));

  const std::vector<RoleRank> ranks = w.world->getRoleRanks();
  ASSERT_FALSE(ranks.empty());
  EXPECT_EQ(ranks.front().nameIndex, killer->getNameIndex());
  EXPECT_EQ(ranks.front().killNum, 1);
}

// The rocket is made while its shooter lives and lands after the shooter's death. The kill still
// counts, but healing must not lift a dead role's health above 0.
TEST_F(CombatTest, AKillerWhoDiedBeforeItsBulletLandedGetsTheKillButNoHealth) {
  const Vec2 p = w.freePoint(150);
  RoleSprite* killer = w.addBot(p, 1005);
  RoleSprite* victim = w.addBot(p + Vec2(100, 0), 0);
  BaseBullet* rocket = bulletAt(killer, body(victim), 1e6f, 2005);
  killer->setCurrHp(0);
  killer->doDead();

  EXPECT_TRUE(w.world->checkBulletCollision(rocket));
  EXPECT_FALSE(victim->getIsAlive());
  EXPECT_EQ(killer->getCurrHp(), 0);
  EXPECT_EQ(killer->getKillNum(), 1);
}

TEST_F(CombatTest, TheLeaderboardPutsMoreKillsFirst) {
  const Vec2 p = w.freePoint(150);
  RoleSprite* one = w.addBot(p, 1003);
  RoleSprite* three = w.addBot(p + Vec2(50, 0), 1003);
  RoleSprite* two = w.addBot(p + Vec2(100, 0), 1003);
  // A failed assertion in here leaves only the lambda, and the test goes on to the checks below.
  auto killBy = [&](RoleSprite* killer, int n) {
    for (int i = 0; i < n; ++i) {
      RoleSprite* victim = w.addBot(p + Vec2(0, 100), 0);
      ASSERT_TRUE(shoot(killer, victim, 1e6f));
    }
  };
  // The kills are made in the order 1, 3, 2, as the bots were added, so a list that is not sorted
  // by kills cannot pass.
  killBy(one, 1);
  killBy(three, 3);
  killBy(two, 2);

  const std::vector<RoleRank> ranks = w.world->getRoleRanks();
  ASSERT_GE(ranks.size(), 3u);
  EXPECT_EQ(ranks[0].nameIndex, three->getNameIndex());
  EXPECT_EQ(ranks[0].killNum, 3);
  EXPECT_EQ(ranks[1].nameIndex, two->getNameIndex());
  EXPECT_EQ(ranks[2].nameIndex, one->getNameIndex());
  // Covers the rest of the list too, which may hold other roles besides these three.
  for (std::size_t i = 1; i < ranks.size(); ++i) EXPECT_GE(ranks[i - 1].killNum, ranks[i].killNum);
}

// Damage without a bullet or a shooter must lead to the same departure and drop as a shot. The
// single upgrade makes the expected drop exactly one item.
TEST_F(CombatTest, GasDamageKillsThroughTheWorldAndIgnoresTheDead) {
  const Vec2 p = w.freePoint(150);
  RoleSprite* bot = w.addBot(p, 0);
  bot->upgrade(2, 1);
  const int before = w.world->getRoleNum();
  bot->setCurrHp(80);
  w.world->roleGetHurt(bot, 1e6f);
  EXPECT_FALSE(bot->getIsAlive());
  EXPECT_EQ(w.world->getRoleNum(), before - 1);
  EXPECT_EQ(w.world->getAttItems().size(), 1u);

  // A second dose on the body changes nothing: no second departure, no second drop.
  w.world->roleGetHurt(bot, 1e6f);
  EXPECT_EQ(w.world->getRoleNum(), before - 1);
  EXPECT_EQ(w.world->getAttItems().size(), 1u);
}

// One scene is changed step by step, and each change removes or restores a target. The value -99
// means that there is nothing to aim at, which no heading in [0, 2 pi) can be mistaken for.
TEST_F(CombatTest, AutoAimPicksTheNearestVisibleBotInReachAndLeadsIt) {
  const Vec2 p = w.freePoint(150);
  EXPECT_EQ(w.world->getAutoAimRadian(), -99) << "no player";
  RoleSprite* player = w.addPlayer(p, 0);
  RoleSprite* near = w.addBot(p + Vec2(0, -300), 0);
  EXPECT_EQ(w.world->getAutoAimRadian(), -99) << "an unarmed player";

  player->pickupWeaponByWeaponInfo(DataManager::getInstance()->getWeaponInformationByWeaponId(1003),
                                   p);
  // Straight below: the heading is 3 pi / 2, in [0, 2 pi).
  EXPECT_NEAR(w.world->getAutoAimRadian(), 3 * engine::kPi / 2, 1e-4);

  // This bot is about 283 units away, against 300 for `near`, and lies at pi / 4 from the player.
  RoleSprite* far = w.addBot(p + Vec2(200, 200), 0);
  near->setIsInGrass(true);
  EXPECT_NEAR(w.world->getAutoAimRadian(), engine::kPi / 4, 1e-4) << "the one in grass is skipped";
  // `near` is still within reach, so getting -99 now shows that standing in grass is enough to
  // rule it out.
  far->setIsHide(true);
  EXPECT_EQ(w.world->getAutoAimRadian(), -99) << "hidden and in grass: nobody";
  far->setIsHide(false);

  // A walking bot is led by ten of its last steps.
  far->setMoveDirection(engine::kPi / 2);
  far->move(1.0f / 60);
  const Vec2 lead = far->getMoveDelayPos();
  // If the bot had not moved, the led point would equal its position and the next check would
  // prove nothing.
  ASSERT_GT(lead.length(), 0);
  // A last step of 2 units upwards, for example, moves the point aimed at 20 units up.
  EXPECT_NEAR(w.world->getAutoAimRadian(), headingOf(far->getPosition() + lead * 10 - p), 1e-4);

  // Beyond the weapon's range + 100 (650 + 100) nothing is aimed at.
  far->setPositionAndZOrder(p + Vec2(751, 0));
  EXPECT_EQ(w.world->getAutoAimRadian(), -99);
}

// 2004 is a known number that makes no bullet, so callers must expect null from it. The other
// three kinds take the shooter's id and join the layer it stands on.
TEST_F(CombatTest, BulletsComeInThreeKindsAndBotsGetThemEvenly) {
  RoleSprite* shooter = w.addBot(w.freePoint(100), 1003);
  EXPECT_EQ(w.world->createBaseBullet(2004, shooter, 600, 300, 0, shooter->getPosition()), nullptr);
  for (int kind : {2002, 2003, 2005}) {
    BaseBullet* b = w.world->createBaseBullet(kind, shooter, 600, 300, 0, shooter->getPosition());
    ASSERT_NE(b, nullptr) << kind;
    EXPECT_EQ(b->getBulletType(), kind);
    EXPECT_EQ(b->getBulletId(), shooter->getRoleId());
    EXPECT_EQ(b->getParent(), shooter->getParent()) << "on the map's dynamic layer";
  }
  std::map<int, int> counts;
  for (int i = 0; i < 3000; ++i) ++counts[w.world->getRandomWeaponType()];
  // Checked before the map is indexed, because looking up a missing key would add it.
  EXPECT_EQ(counts.size(), 3u);
  // Each type is expected 1000 times in 3000 draws with a standard deviation of about 26, so a
  // margin of 100 rarely fails by chance.
  for (int kind : {1002, 1003, 1005}) EXPECT_NEAR(counts[kind], 1000, 100) << kind;
}

}  // namespace
}  // namespace game
