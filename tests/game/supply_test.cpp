// Supply boxes, the upgrade offer, pickups and air strikes.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/scene/scene.h"
#include "game/actors/BoxSprite.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/RoleSprite.h"
#include "game/data/DataManager.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"
#include "game/world/UpgradeOffer.h"
#include "game/world/ZhangaiRect.h"
#include "tests/support/battle_world.h"

namespace game {
namespace {

using engine::Vec2;

// Checks the supply rules of a match by calling the world's own methods and reading back the state
// they leave. Googletest builds the fixture anew for each test, so boxes, bots and pickups from
// one test do not reach the next. Tests usually take a free point from the fixture, place bots
// around it at known distances and then trigger one event. Most effects are read straight after
// the call; opening a box over time and the falling missile need frames to be run in between.
// Several tests put roles and boxes into a chosen state by hand instead of waiting for the bots to
// get there.
class SupplyTest : public ::testing::Test {
 protected:
  testing_support::BattleWorld w{1};
};

TEST_F(SupplyTest, NewBoxesReplaceTheOldOnesInsideTheNextSafeCircleAwayFromWallsAndGrass) {
  // The circle has to exist before the drop, because the checks below measure each box against its
  // centre and radius.
  ASSERT_TRUE(w.world->createSafeCenter());
  w.world->createBoxs(10);
  std::vector<BoxSprite*> first(w.world->getBoxes().begin(), w.world->getBoxes().end());
  w.world->createBoxs(7);

  ASSERT_EQ(w.world->getBoxes().size(), 7u);
  // A set folds duplicates together, so matching 0 to 6 shows both that the seven tags differ and
  // that numbering starts again at 0 with the second drop.
  std::set<int> tags;
  const Vec2 m = w.world->getSafeCenterPoint();
  for (BoxSprite* box : w.world->getBoxes()) {
    tags.insert(box->getTag());
    const Vec2 at = box->getPosition();
    EXPECT_LT(at.distance(m), w.world->getSafeCenterRadius());
    EXPECT_GE(at.x, w.world->getSpawnMinX());
    EXPECT_LE(at.x, w.world->getSpawnMaxX());
    EXPECT_GE(at.y, w.world->getSpawnMinY());
    EXPECT_LE(at.y, w.world->getSpawnMaxY());
    for (ZhangaiRect* r : w.world->getZhangaiRects()) EXPECT_FALSE(r->getRect().containsPoint(at));
    for (ZhangaiRect* r : w.world->getGrassRects()) EXPECT_FALSE(r->getRect().containsPoint(at));
    EXPECT_EQ(box->getParent(), w.map->getDynamicLayer());
  }
  EXPECT_EQ(tags, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
  int onMap = 0;
  // Counts the sprites on the layer itself, since the list of boxes could be right while old nodes
  // still hung on the map; the count would then be 17.
  for (engine::Node* child : w.map->getDynamicLayer()->getChildren())
    if (dynamic_cast<BoxSprite*>(child)) ++onMap;
  EXPECT_EQ(onMap, 7) << "the ten of the first drop left the map";
}

TEST_F(SupplyTest, ASafeCircleWithNoFreePointStillGetsItsBoxesBesideTheWall) {
  // A point-sized circle inside a wall has no free point at all: the drop must not hang.
  const engine::Rect wall = w.world->getZhangaiRects()[0]->getRect();
  w.world->setSafeCircle({wall.getMidX(), wall.getMidY()}, 1);
  w.world->createBoxs(2);
  ASSERT_EQ(w.world->getBoxes().size(), 2u);
  // Only the wall is checked here, not the distance to the circle: every point of so small a
  // circle lies in the wall, so the boxes have to land outside both.
  for (BoxSprite* box : w.world->getBoxes()) EXPECT_FALSE(wall.containsPoint(box->getPosition()));
}

TEST_F(SupplyTest, ThePlayersOfferListsEveryAttributeBelowTheTop) {
  struct Case {
    std::vector<int> levels;
    std::vector<std::pair<int, int>> offer;  // (kind, level) in order; empty: nothing offered
  };
  // Kinds count from 1 and level 5 is the top. For {5, 2, 0, 4} kind 1 drops out and the others
  // are offered one level up: 2 to 3, 0 to 1 and 4 to 5.
  const Case cases[] = {
      {{5, 5, 5, 5}, {}},
      {{5, 2, 0, 4}, {{2, 3}, {3, 1}, {4, 5}}},
      {{5, 0, 5, 5}, {{2, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, int>> got;
    for (const AttData& a : makeUpgradeOffer(c.levels.data())) {
      got.push_back({a.attType, a.attLv});
      // The amount has to belong to the offered level, not to the level the player has now.
      EXPECT_EQ(a.attNum, DataManager::getAttNumByAttType(a.attType, a.attLv));
    }
    EXPECT_EQ(got, c.offer);
  }
  // Nothing at the top: three kinds, one of the four left out at random, each one level up.
  const int levels[4] = {0, 1, 2, 3};
  std::set<int> leftOut;
  // Were the four kinds equally likely to be left out, the chance of one never being missing in
  // 100 offers would be about 3 in 10^13 for each kind, so the random choice does not make this
  // test flaky.
  for (int i = 0; i < 100; ++i) {
    const std::vector<AttData> offer = makeUpgradeOffer(levels);
    ASSERT_EQ(offer.size(), 3u);
    // The four kinds add up to 10, so taking away the three offered leaves the missing one: an
    // offer of 1, 2 and 4 leaves 3.
    int missing = 1 + 2 + 3 + 4;
    for (const AttData& a : offer) {
      missing -= a.attType;
      EXPECT_EQ(a.attLv, levels[a.attType - 1] + 1);
    }
    leftOut.insert(missing);
  }
  EXPECT_EQ(leftOut.size(), 4u);
}

TEST_F(SupplyTest, ABotOpeningABoxGainsOneLevelOfOneAttribute) {
  RoleSprite* bot = w.addBot(w.freePoint(150), 1003);
  // Calls the reward step directly, with no box and no waiting. The sum is compared because the
  // test does not fix which attribute grows.
  w.world->openBox(bot);
  const int* lv = bot->getAttLv();
  EXPECT_EQ(lv[0] + lv[1] + lv[2] + lv[3], 1);
  EXPECT_EQ(bot->getLevel(), 1);
}

TEST_F(SupplyTest, ARemovedBoxStopsItsOpeningAndFreesTheBotsWalkingToIt) {
  const Vec2 p = w.freePoint(150);
  RoleSprite* opener = w.addBot(p, 1003);
  RoleSprite* walker = w.addBot(p + Vec2(200, 0), 1003);
  w.world->createBoxs(1);
  BoxSprite* box = w.world->getBoxes()[0];
  box->setPosition(p);
  // An opening is held on both sides: the role points to the box and the box runs its opening.
  // Both are set so that the removal has both to undo.
  opener->setNewOpenBox(box);
  box->openBox(opener);
  walker->setRoleAIStatus(1);
  walker->setTargetBox(box);
  // Turned off by hand, so that the last check can see the removal allow the bot to look for a box
  // again.
  walker->setIsCanFindBox(false);

  w.world->removeBoxSprite(box);

  EXPECT_TRUE(w.world->getBoxes().empty());
  EXPECT_FALSE(box->getIsOpenIng());
  EXPECT_EQ(opener->getNewOpenBox(), nullptr);
  EXPECT_EQ(walker->getTargetBox(), nullptr);
  EXPECT_EQ(walker->getRoleAIStatus(), 3);
  EXPECT_TRUE(walker->getIsCanFindBox());
}

TEST_F(SupplyTest, ABoxOpenedByOneBotSendsTheOthersElsewhere) {
  const Vec2 p = w.freePoint(150);
  RoleSprite* opener = w.addBot(p, 1003);
  RoleSprite* walker = w.addBot(p + Vec2(250, 0), 1003);
  w.world->createBoxs(1);
  BoxSprite* box = w.world->getBoxes()[0];
  box->setPosition(p);
  // Neither bot may move: the opener has to stay at its box, and the walker must not change the
  // outcome by arriving.
  opener->setIsCanMove(false);
  walker->setIsCanMove(false);
  opener->setNewOpenBox(box);
  opener->setRoleAIStatus(2);
  box->openBox(opener);
  walker->setRoleAIStatus(1);
  walker->setTargetBox(box);

  // Five seconds at 60 frames a second, plus five frames of slack for the opening to end and the
  // box to go.
  w.env.frames(5 * 60 + 5);

  EXPECT_TRUE(w.world->getBoxes().empty());
  EXPECT_EQ(opener->getLevel(), 1) << "the opener got its reward";
  EXPECT_EQ(walker->getTargetBox(), nullptr);
  EXPECT_EQ(walker->getRoleAIStatus(), 3);
}

TEST_F(SupplyTest, ABlastStopsAtTheFirstRoleItKills) {
  const Vec2 p = w.freePoint(150);
  RoleSprite* a = w.addBot(p + Vec2(150, 0), 0);
  RoleSprite* b = w.addBot(p + Vec2(-150, 0), 0);
  RoleSprite* c = w.addBot(p + Vec2(0, 150), 0);
  // Exactly at the radius of 200, which pins the limit as exclusive: a role is hit only when it is
  // nearer than that.
  RoleSprite* farAway = w.addBot(p + Vec2(0, -200), 0);
  const int hpB = b->getCurrHp(), hpC = c->getCurrHp(), hpFar = farAway->getCurrHp();
  // One point of health makes sure the first blast kills this role, which was added before the
  // others. The other two stand at the same distance of 150, so only the stop can spare them.
  a->setCurrHp(1);
  w.world->checkBoom(p, 200);
  EXPECT_FALSE(a->getIsAlive());
  EXPECT_EQ(b->getCurrHp(), hpB);
  EXPECT_EQ(c->getCurrHp(), hpC);

  // The dead role no longer ends the blast, and neither remaining role in range dies from one hit,
  // so both lose health.
  w.world->checkBoom(p, 200);
  EXPECT_LT(b->getCurrHp(), hpB);
  EXPECT_LT(c->getCurrHp(), hpC) << "survivors let the blast go on";
  EXPECT_EQ(farAway->getCurrHp(), hpFar) << "200 away is outside the blast";
}

TEST_F(SupplyTest, AMissileFallsForPointFourSecondsThenBlasts) {
  const Vec2 p = w.freePoint(150);
  RoleSprite* bot = w.addBot(p, 0);
  const int hp = bot->getCurrHp();
  w.world->createOneBoom(p);
  w.env.frames(20);  // 0.33 s
  EXPECT_EQ(bot->getCurrHp(), hp);
  // Thirty frames in all make 0.5 s, past the fall of 0.4 s.
  w.env.frames(10);
  EXPECT_LT(bot->getCurrHp(), hp);
}

TEST_F(SupplyTest, EffectsAreHeardOnlyNearThePlayersView) {
  EXPECT_FALSE(w.world->checkIsCanPlayEffect({0, 0})) << "no player";
  const Vec2 p = w.freePoint(150);
  RoleSprite* player = w.addPlayer(p, 1003);
  const engine::Size v = w.world->getVisibleSize();
  EXPECT_TRUE(w.world->checkIsCanPlayEffect(p));
  // The limit lies 100 beyond half the view, measured from the player: 99 is still heard and 101
  // is not. The last distance check repeats this for the height, downwards.
  EXPECT_TRUE(w.world->checkIsCanPlayEffect(p + Vec2(v.width / 2 + 99, 0)));
  EXPECT_FALSE(w.world->checkIsCanPlayEffect(p + Vec2(v.width / 2 + 101, 0)));
  EXPECT_FALSE(w.world->checkIsCanPlayEffect(p + Vec2(0, -v.height / 2 - 101)));
  player->doDead();
  EXPECT_FALSE(w.world->checkIsCanPlayEffect(p)) << "a dead player hears nothing";
}

TEST_F(SupplyTest, PickupsAreNumberedAndListedByKind) {
  const Vec2 p = w.freePoint(150);
  // The world may hold weapons already, so the count is compared with this starting value.
  const std::size_t weapons = w.world->getWeaponItems().size();
  ItemSprite* gun = w.world->createItemSprite(1003, p, 0);
  ItemSprite* armour = w.world->createItemSprite(2, p, 3);
  ItemSprite* thrown = w.world->createItemSpriteByWeaponInfo(
      DataManager::getInstance()->getWeaponInformationByWeaponId(1005), p);
  ASSERT_TRUE(gun && armour && thrown);
  // Weapons and attribute items draw their numbers from one sequence, in order of creation,
  // whichever list they join.
  EXPECT_EQ(armour->getItemId(), gun->getItemId() + 1);
  EXPECT_EQ(thrown->getItemId(), gun->getItemId() + 2);
  // Two more, not three: the armour goes to the attribute items, while the gun and the thrown
  // weapon both count as weapons.
  EXPECT_EQ(w.world->getWeaponItems().size(), weapons + 2);
  EXPECT_TRUE(w.world->getAttItems().contains(armour));
  w.world->removeWeapon(gun);
  EXPECT_FALSE(w.world->getWeaponItems().contains(gun));
}

}  // namespace
}  // namespace game
