// Bot steering: whom a bot sees and picks, whether it attacks or flees, how it turns, which
// box and weapon it goes for, and that it lets go of targets that are gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "game/actors/BaseBullet.h"
#include "game/actors/BoxSprite.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/RoleSprite.h"
#include "game/data/Difficulty.h"
#include "game/world/Heading.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"
#include "tests/support/battle_world.h"

namespace game {
namespace {

using engine::Vec2;

// GoogleTest builds a new fixture for each TEST_F, so roles, boxes and items added to w by one
// test are gone in the next. BotSightTest stays outside the fixture because it needs a larger map.
class BotsTest : public ::testing::Test {
 protected:
  testing_support::BattleWorld w{1};
};

// The grown rectangle of the narrowest obstacle: roles on either side are within sight range.
engine::Rect thinnestWall(testing_support::BattleWorld& w) {
  // The search starts from the first obstacle, so the map must have at least one. Only widths are
  // compared, which is why callers put their roles to the left and right of the result, never
  // above and below it.
  engine::Rect best = w.world->getZhangaiRects()[0]->getRect();
  for (ZhangaiRect* r : w.world->getZhangaiRects()) {
    if (r->getRect().size.width < best.size.width) best = r->getRect();
  }
  return best;
}

// The angle between two headings, in [0, pi].
float turnBetween(float a, float b) {
  // Both headings must lie within one turn. A difference above pi means the shorter way passes
  // through zero: 0.1 and 6.2 differ by 6.1, so the turn is 2 pi - 6.1, about 0.18.
  float d = std::fabs(a - b);
  return d > engine::kPi ? 2 * engine::kPi - d : d;
}

TEST_F(BotsTest, ABotPicksTheNearestRoleItCanSee) {
  const Vec2 p = w.freePoint(150);
  RoleSprite* bot = w.addBot(p, 1003);
  // A bot considers candidates only once this delay has run out, so tests that expect a choice set
  // it to zero first.
  bot->setTargetChooseDelay(0);
  RoleSprite* near = w.addBot(p + Vec2(60, 0), 0);
  RoleSprite* far = w.addBot(p + Vec2(0, 120), 0);
  RoleSprite* tooFar = w.addBot(p + Vec2(-800, 0), 0);

  struct Case {
    const char* what;
    std::function<void()> arrange;
    RoleSprite* expected;
  };
  const Case cases[] = {
      {"the nearest", [] {}, near},
      {"not a hidden one", [&] { near->setIsHide(true); }, far},
      {"not one in grass", [&] { near->setIsInGrass(true); }, far},
      {"not a dead one", [&] { near->setIsAlive(false); }, far},
      {"nobody at 800 or more",
       [&] {
         // tooFar stays alive here, so the expected nullptr also shows that a living role 800
         // units away is not taken.
         near->setIsAlive(false);
         far->setIsAlive(false);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    // The cases change the same three roles, so each case starts by undoing what the one before it
    // did.
    for (RoleSprite* r : {near, far, tooFar}) {
      r->setIsHide(false);
      r->setIsInGrass(false);
      r->setIsAlive(true);
    }
    c.arrange();
    AITargetSearch search;
    // The nearest role is offered last: near at 60 has to replace far at 120, which taking the
    // first visible candidate would not do. The bot is offered to itself as well and must not
    // become its own target at distance zero.
    for (RoleSprite* r : {bot, tooFar, far, near}) w.world->checkAITargetCandidate(bot, r, search);
    EXPECT_EQ(search.target, c.expected) << c.what;
  }

  // While the last choice holds, nobody is considered.
  bot->setTargetChooseDelay(0.5f);
  AITargetSearch search;
  w.world->checkAITargetCandidate(bot, near, search);
  EXPECT_EQ(search.target, nullptr);
}

// Through the movement step: a role just within sight, in any direction, becomes the target;
// one just beyond does not.
TEST(BotSightTest, AMovementStepTargetsARoleJustWithinSightAndNoneBeyond) {
  testing_support::BattleWorld w{2};  // the battle map: room to see far
  // Sixteen steps of pi / 8 make a full turn: i = 4 gives pi / 2, straight along +y.
  auto direction = [](int i) {
    const float a = float(i) * engine::kPi / 8;
    return Vec2(std::cos(a), std::sin(a));
  };
  // Counts the directions, out of 16, in which no obstacle crosses the line from the point to the
  // limit of sight.
  auto clearWays = [&](Vec2 from) {
    int n = 0;
    for (int i = 0; i < 16; ++i)
      n += !w.world->checkCollisionTwoPoint(from, from + direction(i) * AITargetSearch::kSight);
    return n;
  };
  Vec2 p = w.freePoint(150);
  // Free points are drawn at random, so up to 30 more are tried for one with at least 6 open
  // directions. If none turns up the test goes on with the last point, and the count of sightings
  // at the end decides whether that was enough.
  for (int tries = 0; tries < 30 && clearWays(p) < 6; ++tries) p = w.freePoint(150);
  RoleSprite* bot = w.addBot(p, 1003);
  RoleSprite* other = w.addBot(p, 0);
  int seen = 0;
  for (int i = 0; i < 16; ++i) {
    const Vec2 dir = direction(i);
    // The two distances lie 2 units on either side of the limit, more than the 0.5 passed to the
    // movement step below, so that step cannot carry the bot across the limit.
    for (float reach : {AITargetSearch::kSight - 2, AITargetSearch::kSight + 2}) {
      const Vec2 q = p + dir * reach;
      if (w.world->checkCollisionTwoPoint(p, q)) continue;  // a wall between: not this way
      other->setPositionAndZOrder(q);
      other->setIsHide(false);
      other->setIsInGrass(false);
      bot->setTargetChooseDelay(0);
      // Without this a target chosen in an earlier round could pass for one chosen now.
      bot->setTargetRole(nullptr);
      w.world->checkAICollision(bot, Vec2(0.5f, 0));
      const bool within = reach < AITargetSearch::kSight;
      EXPECT_EQ(bot->getTargetRole() == other, within) << "angle " << i << "/16, at " << reach;
      seen += within;
      // The movement step may have shifted the bot, and the distances of the next round are
      // measured from p.
      bot->setPositionAndZOrder(p);
    }
  }
  // Directions behind walls are skipped, so the loop could pass without having checked anything.
  // At least four real sightings are required.
  EXPECT_GE(seen, 4);
}

TEST_F(BotsTest, AWallBetweenHidesARoleAndGrassHidesThePlayerUntilItsShotGivesItAway) {
  const engine::Rect wall = thinnestWall(w);
  // Bot and role stand 50 units clear of the wall on the same height, so the line between them
  // crosses it and is only 100 units longer than the wall is wide.
  RoleSprite* bot = w.addBot({wall.getMinX() - 50, wall.getMidY()}, 1003);
  bot->setTargetChooseDelay(0);
  RoleSprite* behind = w.addBot({wall.getMaxX() + 50, wall.getMidY()}, 0);
  AITargetSearch search;
  w.world->checkAITargetCandidate(bot, behind, search);
  EXPECT_EQ(search.target, nullptr);

  const Vec2 p = w.freePoint(150);
  RoleSprite* player = w.addPlayer(p, 1003);
  bot->setPositionAndZOrder(p + Vec2(150, 0));
  player->setIsInGrass(true);
  search = {};
  w.world->checkAITargetCandidate(bot, player, search);
  EXPECT_EQ(search.target, nullptr);
  // This flag alone changes between the two checks, so it is what lets the bot see a player in
  // grass.
  bot->setIsWithPlayer(true);
  w.world->checkAITargetCandidate(bot, player, search);
  EXPECT_EQ(search.target, player);
}

// Whether a bot picks the player, by level: Recruit's bots see him later, leave him alone while
// his landing grace lasts and while another bot is after him; Veteran's spot him in grass.
TEST_F(BotsTest, TheLevelDecidesWhenABotTakesThePlayer) {
  // A spot with a clear line of 400 to one side.
  Vec2 p, side;
  // A zero vector means that no side has been found yet. The first clear direction is kept, and
  // the drawing of points stops as soon as there is one.
  for (int tries = 0; tries < 50 && side == Vec2(); ++tries) {
    p = w.freePoint(150);
    for (Vec2 d : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)})
      if (side == Vec2() && !w.world->checkCollisionTwoPoint(p, p + d * 400)) side = d;
  }
  // The cases at 400 units need an open line, or a wall instead of the level would decide them.
  ASSERT_NE(side, Vec2());
  RoleSprite* player = w.addPlayer(p, 1003);
  RoleSprite* bot = w.addBot(p + side * 120, 1003);
  RoleSprite* other = w.addBot(p - side * 120, 1003);
  struct Case {
    const char* what;
    Difficulty level;
    std::function<void()> arrange;
    bool taken;
  };
  const Case cases[] = {
      {"Standard: in sight", Difficulty::Standard, [] {}, true},
      {"Standard: 400 away", Difficulty::Standard,
       [&] { bot->setPositionAndZOrder(p + side * 400); }, true},
      {"Recruit: in sight", Difficulty::Recruit, [] {}, true},
      {"Recruit: 400 away", Difficulty::Recruit,
       [&] { bot->setPositionAndZOrder(p + side * 400); }, false},
      {"Recruit: landing grace", Difficulty::Recruit, [&] { player->setLandingGrace(5); }, false},
      {"Recruit: another bot on him", Difficulty::Recruit,
       [&] { other->setTargetRole(player); }, false},
      {"Standard: in grass", Difficulty::Standard, [&] { player->setIsInGrass(true); }, false},
      {"Veteran: in grass nearby", Difficulty::Veteran, [&] { player->setIsInGrass(true); },
       true},
  };
  for (const Case& c : cases) {
    // The level is set through a free function and not through the fixture, so it has to be put
    // back to Standard after the loop for the tests that follow.
    setMatchDifficulty(c.level);
    bot->setPositionAndZOrder(p + side * 120);
    bot->setTargetChooseDelay(0);
    bot->setIsWithPlayer(false);
    player->setLandingGrace(0);
    player->setIsInGrass(false);
    // Clears the claim made by the case with another bot on the player, which would otherwise keep
    // Recruit's bots away in later cases.
    other->setTargetRole(nullptr);
    c.arrange();
    AITargetSearch search;
    w.world->checkAITargetCandidate(bot, player, search);
    EXPECT_EQ(search.target == player, c.taken) << c.what;
  }
  setMatchDifficulty(Difficulty::Standard);
}

TEST_F(BotsTest, ArmedAndHealthyBotsAttackThePlayerWeakOrUnarmedOnesFlee) {
  const Vec2 p = w.freePoint(150);
  RoleSprite* player = w.addPlayer(p, 1003);
  RoleSprite* bot = w.addBot(p + Vec2(100, 0), 1003);
  RoleSprite* other = w.addBot(p + Vec2(0, 100), 1003);
  // The cases weigh the bot's health against this 180: 150 is below it, 180 equals it and 220 is
  // above it.
  player->setCurrHp(180);

  struct Case {
    const char* what;
    int weapon;  // 0: unarmed
    int hp;
    RoleSprite* target;
    float distance;
    // The status numbers: 1 going to a box, 2 opening one, 3 roaming free, 4 attacking, 5 fleeing.
    int status;
    int expected;
  };
  // Equal health is enough to attack, so 180 against 180 gives 4 while 150 gives 5. At 600 units
  // the weaker bot keeps its 3, and without a weapon even 900 health does not stop it from
  // fleeing. Statuses 1 and 2 outrank all of this.
  const Case cases[] = {
      {"armed, 220 health: attacks the player", 1003, 220, player, 100, 3, 4},
      {"armed, 150 against 180: flees", 1003, 150, player, 100, 3, 5},
      {"armed, 150 against 180 at 600: stays", 1003, 150, player, 600, 3, 3},
      {"armed, 180 against 180: attacks", 1003, 180, player, 100, 3, 4},
      {"unarmed: flees", 0, 900, player, 100, 3, 5},
      {"against a bot: status kept", 1003, 900, other, 100, 3, 3},
      {"going to a box: kept", 0, 900, player, 100, 1, 1},
      {"opening a box: kept", 1003, 900, player, 100, 2, 2},
  };
  for (const Case& c : cases) {
    bot->setWeaponId(c.weapon);
    bot->setCurrHp(c.hp);
    bot->setRoleAIStatus(c.status);
    // A value other than zero, so that the zero expected below shows that taking the target reset
    // the timer.
    bot->setRandomChangerDir(3);
    bot->setTargetRole(nullptr);
    AITargetSearch search;
    search.target = c.target;
    search.targetDistance = c.distance;
    // The role is moved to the distance written into the search, so that its position and the
    // search agree.
    c.target->setPositionAndZOrder(bot->getPosition() + Vec2(0, c.distance));
    w.world->dealAITarget(bot, search);
    EXPECT_EQ(bot->getRoleAIStatus(), c.expected) << c.what;
    EXPECT_EQ(bot->getTargetRole(), c.target) << c.what;
    EXPECT_EQ(bot->getRandomChangerDir(), 0) << c.what << ": a new target re-steers at once";
    EXPECT_EQ(bot->getTargetChooseDelay(), 1) << c.what;
  }

  // Nothing seen once the choice has run out: the target is dropped.
  bot->setTargetChooseDelay(0);
  // An empty search drops the target only because the delay was set to zero just above; dealing
  // with the last case had left it at 1.
  w.world->dealAITarget(bot, AITargetSearch{});
  EXPECT_EQ(bot->getTargetRole(), nullptr);
}

TEST_F(BotsTest, TurnsFollowBlockingThenTheSafeCircleThenThePlayer) {
  const Vec2 p = w.freePoint(150);
  RoleSprite* player = w.addPlayer(p + Vec2(300, 0), 1003);
  RoleSprite* bot = w.addBot(p, 1003);
  // Holds all three steering timers at 5 and the status at roaming, so that only what a step
  // changes afterwards can turn the bot.
  auto quiet = [&] {
    bot->setMoveToSafeDelay(5);
    bot->setFloowerPlayerDelay(5);
    bot->setRandomChangerDir(5);
    bot->setRoleAIStatus(3);
  };

  // Blocked on +x while heading for a box: it turns back and gives the box up.
  quiet();
  bot->setRoleAIStatus(1);
  // The second argument is the blocked movement, and a zero vector means the way was free. The new
  // heading is its exact opposite, (-1, -0.2).
  w.world->changeAiDirection(bot, {1, 0.2f});
  EXPECT_NEAR(bot->getMoveDirection(), headingOf({-1, -0.2f}), 1e-5);
  EXPECT_EQ(bot->getRoleAIStatus(), 3);
  EXPECT_TRUE(bot->getIsCanFindBox());

  // Opening a box: no timer turns it.
  quiet();
  bot->setRoleAIStatus(2);
  bot->setMoveToSafeDelay(0);
  bot->setMoveDirection(1);
  w.world->changeAiDirection(bot, {0, 0});
  EXPECT_EQ(bot->getMoveDirection(), 1);

  // Both timers out: the safe centre first, the player only in a later step.
  quiet();
  bot->setMoveToSafeDelay(0);
  bot->setFloowerPlayerDelay(0);
  w.world->changeAiDirection(bot, {0, 0});
  EXPECT_NEAR(bot->getMoveDirection(), headingOf(w.world->getSafeCenterPoint() - p), 1e-5);
  // Acting on the timer also sets it again, to a value from 3 up to but not including 8.
  EXPECT_GE(bot->getMoveToSafeDelay(), 3);
  EXPECT_LT(bot->getMoveToSafeDelay(), 8);
  // The safe circle's timer is now at least 3, while the player's is still zero, so this second
  // call turns to the player.
  w.world->changeAiDirection(bot, {0, 0});
  EXPECT_NEAR(bot->getMoveDirection(), 0, 1e-5) << "towards the player, straight along +x";
  EXPECT_GE(bot->getFloowerPlayerDelay(), 5);
  (void)player;
}

TEST_F(BotsTest, RoamingAimsAtTheSafeCentreFromOutsideAndAnywhereFromInside) {
  const Vec2 p = w.freePoint(100);
  RoleSprite* bot = w.addBot(p, 1003);
  const Vec2 toCentre = w.world->getSafeCenterPoint() - p;
  // Half the bot's distance as the radius leaves the bot outside the circle; twice the distance,
  // further down, puts it inside.
  w.world->setSafeCircle(w.world->getSafeCenterPoint(), toCentre.length() / 2);
  for (int i = 0; i < 50; ++i) {
    w.world->changeCenterDirection(bot);
    // From outside, the random heading may stray up to pi / 10, or 18 degrees, to either side of
    // the centre. The 1e-4 allows for float rounding.
    EXPECT_LE(turnBetween(bot->getMoveDirection(), headingOf(toCentre)), engine::kPi / 10 + 1e-4);
    EXPECT_GE(bot->getRandomChangerDir(), 0);
    EXPECT_LT(bot->getRandomChangerDir(), 6);
  }
  w.world->setSafeCircle(w.world->getSafeCenterPoint(), toCentre.length() * 2);
  // Both start beyond the range of headings, 0 to about 6.28, so the first draw replaces them.
  float lo = 7, hi = -1;
  for (int i = 0; i < 200; ++i) {
    w.world->changeCenterDirection(bot);
    lo = std::min(lo, bot->getMoveDirection());
    hi = std::max(hi, bot->getMoveDirection());
  }
  // If headings are spread evenly, one draw falls below 0.5 with a chance of about 0.08, so 200
  // draws in a row miss it less than once in ten million runs.
  EXPECT_LT(lo, 0.5f);
  EXPECT_GT(hi, 2 * engine::kPi - 0.5f);
}

TEST_F(BotsTest, BotsSeekTheFirstVisibleBoxUnlessTooStrongOrAlreadyThere) {
  const Vec2 p = w.freePoint(150);
  RoleSprite* bot = w.addBot(p, 1003);
  // createBoxs places its boxes at random; the seeking looks only at where a box stands.
  w.world->createBoxs(1);
  BoxSprite* placed = w.world->getBoxes()[0];
  placed->setPosition(p + Vec2(200, 0));

  // The box already stands within reach, so only the level can be the reason for the refusal.
  bot->setLevel(20);
  EXPECT_FALSE(w.world->checkCollisionBox(bot)) << "level 20 seeks no boxes";
  bot->setLevel(0);
  ASSERT_TRUE(w.world->checkCollisionBox(bot));
  EXPECT_EQ(bot->getRoleAIStatus(), 1);
  EXPECT_EQ(bot->getTargetBox(), placed);
  EXPECT_NEAR(bot->getMoveDirection(), 0, 1e-5);
  // Finding a box clears this flag, and the bot looks for no other until the flag is set again, as
  // is done by hand below.
  EXPECT_FALSE(bot->getIsCanFindBox());
  EXPECT_FALSE(w.world->checkCollisionBox(bot)) << "one box at a time";

  // Within 80 a box is not sought (the movement step opens it), nor one being opened.
  bot->setIsCanFindBox(true);
  // Exactly 80 still counts as within, so this checks the edge itself.
  placed->setPosition(p + Vec2(80, 0));
  EXPECT_FALSE(w.world->checkCollisionBox(bot));
  // Back at the distance where the box was found before, so that being opened is the only thing
  // left to rule it out.
  placed->setPosition(p + Vec2(200, 0));
  RoleSprite* opener = w.addBot(p + Vec2(200, 0), 0);
  placed->openBox(opener);
  EXPECT_FALSE(w.world->checkCollisionBox(bot));
}

TEST_F(BotsTest, ABotBlockedByAWallDoesNotSeekTheBoxBehindIt) {
  const engine::Rect wall = thinnestWall(w);
  // Bot and box each stand 100 units clear of the wall, on a line straight through it.
  RoleSprite* bot = w.addBot({wall.getMinX() - 100, wall.getMidY()}, 1003);
  w.world->createBoxs(1);
  w.world->getBoxes()[0]->setPosition({wall.getMaxX() + 100, wall.getMidY()});
  EXPECT_FALSE(w.world->checkCollisionBox(bot));
}

TEST_F(BotsTest, ADeadTargetIsDroppedBeforeAnyoneAimsAtIt) {
  const Vec2 p = w.freePoint(150);
  RoleSprite* hunter = w.addBot(p, 1003);
  RoleSprite* prey = w.addBot(p + Vec2(150, 0), 0);
  hunter->setTargetRole(prey);
  hunter->setRoleAIStatus(4);
  // With 1 health left against an attack of 1e6, the one hit is certain to kill by a wide margin.
  prey->setCurrHp(1);
  BaseBullet* b =
      w.world->createBaseBullet(2003, hunter, 600, 300, 0, prey->getPosition() + Vec2(0, 40));
  b->setAtk(1e6f);
  ASSERT_TRUE(w.world->checkBulletCollision(b));
  // Checked before any frame runs: the target must be gone as soon as the hit has been dealt with.
  // The hunter's status may follow later, within the two frames below.
  EXPECT_EQ(hunter->getTargetRole(), nullptr);
  w.env.frames(2);
  EXPECT_EQ(hunter->getRoleAIStatus(), 3) << "free again";
}

TEST_F(BotsTest, TheNearestWeaponPickupIsFoundOrNone) {
  const Vec2 p = w.freePoint(150);
  RoleSprite* bot = w.addBot(p, 0);
  while (!w.world->getWeaponItems().empty()) w.world->removeWeapon(w.world->getWeaponItems()[0]);
  // The zero vector stands for no weapon found, so a caller must not walk to it as if it were a
  // place.
  EXPECT_EQ(w.world->findWeaponPos(bot), Vec2(0, 0));
  // The weapons lie 300 and 120 units away and the equipment only 10, so a search by distance
  // alone would return the wrong item.
  w.world->createItemSprite(1002, p + Vec2(300, 0), 0);
  w.world->createItemSprite(1005, p + Vec2(0, -120), 0);
  w.world->createItemSprite(2, p + Vec2(10, 0), 3);  // equipment is no weapon
  EXPECT_EQ(w.world->findWeaponPos(bot), p + Vec2(0, -120));
}

}  // namespace
}  // namespace game
