// Movement collision on a small test map: axis blocking and sliding on every side of an obstacle,
// an obstacle in a neighbouring tree node still stopping a role, a role inside a grown rectangle
// walking out, pickups, weapons and boxes by their reach, grass and gas status, the line of
// travel and the nearest free point.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/base/director.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/scene.h"
#include "game/actors/BoxSprite.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/RoleSprite.h"
#include "game/app/GameApplication.h"
#include "game/data/DataManager.h"
#include "game/world/FXTree.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

using engine::Rect;
using engine::Vec2;

// The test map: 6000 x 6000 (the battle map's size and spawn area), six obstacles, so that the
// obstacle tree splits, and one grass area. Rectangles y up.
const Rect kWall(2000, 2890, 200, 100);  // grown: (1975, 2865) to (2225, 3015); lower-left quadrant
const Rect kOthers[5] = {{4000, 4000, 100, 100},
                         {1500, 4200, 100, 100},
                         {4200, 1500, 100, 100},
                         {4500, 4500, 100, 100},
                         {1500, 1500, 100, 100}};
const Rect kGrass(3500, 2000, 200, 200);

std::string objectXml(int id, const Rect& r) {
  std::ostringstream o;
  o << "<object id=\"" << id << "\" x=\"" << r.origin.x << "\" y=\""
    << 6000 - r.origin.y - r.size.height << "\" width=\"" << r.size.width << "\" height=\""
    << r.size.height << "\"/>";
  return o.str();
}

std::string testMapXml() {
  std::string xml =
      "<?xml version=\"1.0\"?><map version=\"1.10\" orientation=\"orthogonal\" "
      "renderorder=\"right-down\" width=\"100\" height=\"100\" tilewidth=\"60\" "
      "tileheight=\"60\" infinite=\"0\"><objectgroup name=\"collision\">";
  xml += objectXml(1, kWall);
  for (int i = 0; i < 5; ++i) xml += objectXml(2 + i, kOthers[i]);
  xml +=
      "</objectgroup><objectgroup name=\"grass\">" + objectXml(10, kGrass) + "</objectgroup></map>";
  return xml;
}

class MovementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataManager::getInstance()->loadData();
    testing_support::loadSharedSheets();
    std::filesystem::create_directories(dir.file("map"));
    ASSERT_TRUE(testing_support::writeFile(dir.file("map/fight.tmx"), testMapXml()));
    auto paths = GameApplication::searchPathsFor("en");
    paths.insert(paths.begin(), dir.path());
    engine::FileUtils::getInstance().setSearchPaths(paths);
    scene = engine::create<engine::Scene>();
    engine::Director::getInstance()->runWithScene(scene);
    world->clearAllData();
    map = GameMap::createGameMap(GameMap::kBattleMap);
    ASSERT_NE(map, nullptr);
    scene->addChild(map);
    ASSERT_EQ(world->getZhangaiRects().size(), 6u);
    ASSERT_TRUE(world->getObstacleTree()->hasChildren());
    player = world->initPlayerRole();
    ASSERT_NE(player, nullptr);
  }
  void TearDown() override {
    engine::FileUtils::getInstance().setSearchPaths(GameApplication::searchPathsFor("en"));
  }
  static void place(RoleSprite* role, Vec2 p) {
    role->setPositionAndZOrder(p);
    role->getFXNode()->update();
  }
  RoleSprite* addBot(Vec2 p) {
    RoleSprite* bot = world->addRole();
    place(bot, p);
    return bot;
  }
  ItemSprite* addItem(int kind, Vec2 p, int level) {
    ItemSprite* item = ItemSprite::createItemSprite(kind, p, level);
    map->getDynamicLayer()->addChild(item);
    return item;
  }
  BoxSprite* addBox(Vec2 p) {
    BoxSprite* box = BoxSprite::createBoxSprite(p);
    map->getDynamicLayer()->addChild(box);
    return box;
  }
  testing_support::GameEnv env;
  testing_support::TempDir dir;
  engine::Scene* scene = nullptr;
  SpriteManager* world = SpriteManager::getInstance();
  GameMap* map = nullptr;
  RoleSprite* player = nullptr;
};

TEST_F(MovementTest, ADiagonalStepIntoASideKeepsOnlyItsComponentAlongTheSide) {
  struct Case {
    const char* side;
    Vec2 from, delta, allowed;
  };
  const Case cases[] = {
      {"left", {1970, 2940}, {10, 5}, {0, 5}},
      {"right", {2230, 2940}, {-10, 5}, {0, 5}},
      {"bottom", {2100, 2860}, {5, 10}, {5, 0}},
      // The role's box stands above the tree's mid-line, the wall lies below it: only a query
      // grown by the tests' reach finds the wall.
      {"top", {2100, 3020}, {5, -10}, {5, 0}},
      {"clear", {2100, 3100}, {5, -10}, {5, -10}},
  };
  for (const Case& c : cases) {
    place(player, c.from);
    EXPECT_EQ(world->checkCollision(player, c.delta), c.allowed) << c.side;
    RoleSprite* bot = addBot(c.from);
    EXPECT_EQ(world->checkAICollision(bot, c.delta), c.allowed) << c.side << " (bot)";
  }
}

TEST_F(MovementTest, ARoleWalkingIntoAnySideOfAWallNeverSticks) {
  // Each walk heads diagonally into the wall, from outside and from 10 inside its grown rectangle
  // (where a teleport or a corner cut can leave a role); it must slide every frame and end past
  // the wall's corner.
  struct Walk {
    const char* side;
    Vec2 from, step;
  };
  const Walk walks[] = {
      {"left", {1970, 2940}, {4, 3}},    {"left inside", {1985, 2940}, {4, 3}},
      {"right", {2230, 2940}, {-4, -3}}, {"right inside", {2215, 2940}, {-4, -3}},
      {"bottom", {2100, 2860}, {3, 4}},  {"bottom inside", {2100, 2875}, {3, 4}},
      {"top", {2100, 3020}, {-3, -4}},   {"top inside", {2100, 3005}, {-3, -4}},
  };
  const Rect grown(1975, 2865, 250, 150);
  for (const Walk& w : walks) {
    place(player, w.from);
    for (int frame = 0; frame < 120; ++frame) {
      Vec2 d = world->checkCollision(player, w.step);
      ASSERT_NE(d, Vec2()) << w.side << " stuck at frame " << frame;
      place(player, player->getPosition() + d);
    }
    Vec2 end = player->getPosition();
    EXPECT_TRUE(!grown.containsPoint(end)) << w.side << " ends at " << end.x << ", " << end.y;
    // Outside the wall it never went deeper than it started.
    EXPECT_FALSE(Rect(2000, 2890, 200, 100).containsPoint(end)) << w.side;
  }
}

TEST_F(MovementTest, InsideAGrownRectangleOnlyAStepDeeperIsStopped) {
  place(player, {1985, 2940});                                     // 10 inside the left margin
  EXPECT_EQ(world->checkCollision(player, {-5, 0}), Vec2(-5, 0));  // out
  EXPECT_EQ(world->checkCollision(player, {0, 5}), Vec2(0, 5));    // along
  EXPECT_EQ(world->checkCollision(player, {5, 0}), Vec2(0, 0));    // deeper
}

// A step ending on the grown rectangle's edge is stopped, from every side and at every step
// length; half a unit short of it, it is not.
TEST_F(MovementTest, AStepOntoTheGrownEdgeIsStoppedAndOneShortOfItIsNot) {
  struct Case {
    const char* side;
    Vec2 edge, step;
  };
  const Case cases[] = {
      {"left", {1975, 2940}, {1, 0}},
      {"right", {2225, 2940}, {-1, 0}},
      {"bottom", {2100, 2865}, {0, 1}},
      {"top", {2100, 3015}, {0, -1}},
  };
  for (const Case& c : cases) {
    for (float length : {1.f, 10.f, 40.f}) {
      const Vec2 step = c.step * length;
      place(player, c.edge - step);
      const Vec2 stopped = world->checkCollision(player, step);
      EXPECT_EQ(stopped.x, 0) << c.side << " " << length;
      EXPECT_EQ(stopped.y, 0) << c.side << " " << length;
      place(player, c.edge - step - c.step * 0.5f);
      EXPECT_EQ(world->checkCollision(player, step), step) << c.side << " short, " << length;
    }
  }
}

TEST_F(MovementTest, AttributeItemsAreTakenOnlyWhenCloseAndBetter) {
  place(player, {3000, 3600});
  player->upgrade(1, 1);
  ItemSprite* same = addItem(2, {3030, 3600}, 0);  // kind 2 at level 0: not better
  ItemSprite* better = addItem(1, {3000, 3640}, 3);
  ItemSprite* far = addItem(3, {3000, 3550}, 2);  // exactly 50: not taken
  engine::RefPtr<ItemSprite> keep(better);
  world->checkCollision(player, {1, 0});
  EXPECT_EQ(player->getAttLv()[0], 3);  // level 1 raised by two steps
  EXPECT_EQ(better->getParent(), nullptr);
  EXPECT_EQ(better->getFXNode(), nullptr);
  EXPECT_NE(same->getParent(), nullptr);
  EXPECT_EQ(player->getAttLv()[1], 0);
  EXPECT_NE(far->getParent(), nullptr);
  EXPECT_EQ(player->getAttLv()[2], 0);
}

TEST_F(MovementTest, AnUnarmedBotTakesTheNearestWeaponWithinReach) {
  RoleSprite* bot = addBot({3000, 3600});
  ASSERT_EQ(bot->getWeaponId(), 0);
  ItemSprite* edge = addItem(1002, {3080, 3600}, 0);  // exactly 80: never taken
  ItemSprite* near = addItem(1003, {3000, 3640}, 0);
  ItemSprite* farther = addItem(1005, {2940, 3600}, 0);
  engine::RefPtr<ItemSprite> keep(near);
  world->checkAICollision(bot, {1, 0});
  EXPECT_EQ(bot->getWeaponId(), 1003);
  EXPECT_EQ(near->getParent(), nullptr);
  EXPECT_NE(farther->getParent(), nullptr);
  world->checkAICollision(bot, {1, 0});  // armed now: takes nothing more
  EXPECT_NE(farther->getParent(), nullptr);
  EXPECT_NE(edge->getParent(), nullptr);
}

TEST_F(MovementTest, BoxesOpenWithinReachAndStopBeyondIt) {
  BoxSprite* box = addBox({3000, 3600});
  place(player, {3080, 3600});  // exactly 80
  world->checkCollision(player, {0, 1});
  EXPECT_EQ(player->getNewOpenBox(), box);
  EXPECT_TRUE(box->getIsOpenIng());
  place(player, {3080.5f, 3600});
  world->checkCollision(player, {0, 1});
  EXPECT_EQ(player->getNewOpenBox(), nullptr);
  EXPECT_FALSE(box->getIsOpenIng());

  RoleSprite* bot = addBot({3000, 3650});  // bots reach 50
  EXPECT_EQ(world->checkAICollision(bot, {3, 4}), Vec2(0, 0));
  EXPECT_EQ(bot->getRoleAIStatus(), 2);
  EXPECT_EQ(bot->getNewOpenBox(), box);
  EXPECT_EQ(world->checkAICollision(bot, {3, 4}), Vec2(0, 0));  // stays put while opening
}

TEST_F(MovementTest, GrassAndGasStatusFollowThePosition) {
  addItem(1002, {3600, 2190}, 0);  // something near, so the step runs in full
  place(player, {3600, 2150});     // inside the grass
  world->checkCollision(player, {1, 0});
  EXPECT_TRUE(player->getIsInGrass());
  place(player, {3600, 2230});
  world->checkCollision(player, {1, 0});
  EXPECT_FALSE(player->getIsInGrass());

  // Before the first safe circle nobody is in the gas, however far from the centre.
  world->updateSafeData({3000, 3000}, 10);
  world->checkCollision(player, {1, 0});
  EXPECT_FALSE(player->getIsInDuQi());
  world->setSafeCircle({3000, 3000}, 2000);
  world->checkCollision(player, {1, 0});
  EXPECT_TRUE(player->getIsInDuQi());
  world->updateSafeData({3600, 2230}, 10);
  world->checkCollision(player, {1, 0});
  EXPECT_FALSE(player->getIsInDuQi());
}

TEST_F(MovementTest, ARoleThatStandsStillIsInTheGasOnceTheGasReachesIt) {
  // No step and nothing near: the status follows the position all the same, every frame.
  player->setIsMove(false);
  place(player, {3600, 2230});
  world->updateSafeData({3000, 3000}, 10);
  world->setSafeCircle({3000, 3000}, 2000);
  const int before = player->getCurrHp();
  for (int frame = 0; frame < 150; ++frame) player->update(1 / 60.0f);  // the first gas bite at 2 s
  EXPECT_TRUE(player->getIsInDuQi());
  EXPECT_LT(player->getCurrHp(), before);
  world->updateSafeData({3600, 2230}, 10);  // the circle comes to the player
  player->update(1 / 60.0f);
  EXPECT_FALSE(player->getIsInDuQi());
}

TEST_F(MovementTest, WithNothingNearTheStepIsReturnedUnchanged) {
  world->initFXTree(map->getMapSize());  // empty trees: the obstacles' entries are left behind
  place(player, {3000, 3600});
  player->setIsInDuQi(true);
  world->setSafeCircle({0, 0}, 1);
  EXPECT_EQ(world->checkCollision(player, {3, -4}), Vec2(3, -4));
  EXPECT_TRUE(player->getIsInDuQi());  // untouched without candidates
}

TEST_F(MovementTest, TheLineOfTravelCountsTouchingButNotLyingInside) {
  struct Case {
    Vec2 a, b;
    bool blocked;
  };
  const Case cases[] = {
      {{2050, 2900}, {2150, 2950}, false},  // wholly inside one grown rectangle
      {{1900, 2940}, {1975, 2940}, true},   // ends exactly on the left edge
      {{1900, 2940}, {2300, 2940}, true},   // crosses
      {{1900, 2800}, {2300, 2800}, false},  // passes below
      {{1900, 2800}, {1975, 2865}, true},   // reaches the corner
  };
  for (const Case& c : cases)
    EXPECT_EQ(world->checkCollisionTwoPoint(c.a, c.b), c.blocked)
        << c.a.x << "," << c.a.y << " - " << c.b.x << "," << c.b.y;
}

TEST_F(MovementTest, TheNearestFreePointLeavesByTheNearestEdge) {
  struct Case {
    Vec2 in, out;
  };
  const Case cases[] = {
      {{2100, 2875}, {2100, 2815}},  // 10 inside the bottom edge: 50 below it
      {{2100, 3005}, {2100, 3065}},  // near the top
      {{1985, 2940}, {1925, 2940}},  // near the left
      {{2215, 2940}, {2275, 2940}},  // near the right
      {{1990, 2880}, {1925, 2880}},  // as near the left as the bottom: the horizontal move wins
      {{3000, 3600}, {3000, 3600}},  // free already
      {{1000, 5000}, {1400, 4600}},  // outside the playable area
  };
  for (const Case& c : cases) EXPECT_EQ(world->getBearestPoint(c.in), c.out) << c.in.x;
  EXPECT_EQ(world->getXianZhiPos({100, 3600}), Vec2(1380, 3600));
  // Clamped to (4620, 4620), inside the grown corner of a wall as near its right edge as its top.
  EXPECT_EQ(world->getXianZhiPos({5000, 7000}), Vec2(4675, 4620));
}

}  // namespace
}  // namespace game
