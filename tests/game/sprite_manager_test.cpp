// The world registry: the road from the prepare area into the match (bot records, leaderboard,
// role ids), the reset that lets go of actors without leaving entries on freed trees, random
// spawn places, the far-from-player test, and a broken map without free room.
#include "game/world/SpriteManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/base/director.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/scene.h"
#include "engine/tilemap/tmx_map.h"
#include "game/actors/RoleSprite.h"
#include "game/data/DataManager.h"
#include "game/world/FXTree.h"
#include "game/world/GameMap.h"
#include "game/world/ZhangaiRect.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

using engine::Vec2;

// Drives the world registry through resets and new maps. makeMap empties the registry and puts a
// map in the scene; the tests then make roles and read the registry's lists, trees and positions
// back. The map comes before any role, and the player before the bots, since role ids count up
// from 0 in the order of creation. The registry is a singleton, so what clearAllData keeps, such
// as the bot records, carries over to the next map.
class SpriteManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { scene = env.startEmptyScene(); }
  // The registry is emptied first because the new map fills it with its own obstacles and trees,
  // which a later reset would throw away. Gives null when the map cannot be created, so callers
  // assert on the result.
  GameMap* makeMap(int type) {
    world->clearAllData();
    GameMap* map = GameMap::createGameMap(type);
    if (map) scene->addChild(map);
    return map;
  }
  testing_support::GameEnv env;
  engine::Scene* scene = nullptr;
  SpriteManager* world = SpriteManager::getInstance();
};

TEST_F(SpriteManagerTest, PrepareBotsAreRecordedAndTheMatchRecreatesThemWithThePlayerRankedLast) {
  GameMap* prepare = makeMap(GameMap::kPrepareMap);
  ASSERT_NE(prepare, nullptr);
  world->setIsPrepare(true);
  RoleSprite* player = world->initPlayerRole();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->getRoleId(), 0);
  EXPECT_FALSE(player->getIsAI());
  EXPECT_EQ(player->getPosition(), engine::Vec2(1350, 1350));
  EXPECT_EQ(prepare->getPlayer(), player);
  EXPECT_EQ(player->getParent(), prepare->getDynamicLayer());
  // Called between the player and the bots, so the records and the ranking checked below hold five
  // bots and nothing of the player.
  world->clearPlayerInfo();
  for (int i = 1; i <= 5; ++i) {
    RoleSprite* bot = world->addRole();
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(bot->getRoleId(), i);
    EXPECT_TRUE(bot->getIsAI());
  }
  std::vector<PlayerInfo> infos = world->getPlayerInfo();
  std::vector<RoleRank> ranks = world->getRoleRanks();
  ASSERT_EQ(infos.size(), 5u);
  ASSERT_EQ(ranks.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_GE(infos[i].skinIndex, 1);
    EXPECT_LE(infos[i].skinIndex, 30);
    EXPECT_EQ(ranks[i].nameIndex, infos[i].nameIndex);
    EXPECT_NE(ranks[i].name, player->getRoleName());
    // Role 0 is the player, so record i belongs to role i + 1.
    EXPECT_EQ(world->getRoles()[i + 1]->getNameIndex(), infos[i].nameIndex);
  }
  EXPECT_EQ(world->getRoleNum(), 6);

  GameMap* battle = makeMap(GameMap::kBattleMap);
  ASSERT_NE(battle, nullptr);
  EXPECT_FALSE(world->getIsPrepare());
  EXPECT_EQ(world->getRoleNum(), 0);
  EXPECT_EQ(world->getPlayerInfo().size(), 5u);  // the reset keeps the records
  EXPECT_EQ(world->getRoleRanks().size(), 5u);
  // The player is made first and takes id 0 again, yet ranks last, because the five bots' entries
  // outlived the reset. Rebuilding bots from their records adds neither records nor ranks, so the
  // counts end at 5 and 6.
  player = world->initPlayerRole();
  for (const PlayerInfo& info : infos) world->addRoleByPlayerInfo(info);
  ranks = world->getRoleRanks();
  ASSERT_EQ(ranks.size(), 6u);
  EXPECT_EQ(ranks.back().nameIndex, player->getNameIndex());
  EXPECT_EQ(ranks.back().killNum, 0);
  EXPECT_EQ(world->getPlayerInfo().size(), 5u);
  ASSERT_EQ(world->getRoleNum(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(world->getRoles()[i]->getRoleId(), i);
  EXPECT_EQ(world->getRoles()[3]->getNameIndex(), infos[2].nameIndex);
}

TEST_F(SpriteManagerTest, ATrialSkinIsUsedUpWhenThePlayerRoleIsMade) {
  DataManager* data = DataManager::getInstance();
  data->setFreeSkinByIndex(25, true);
  data->setNowChooseFreeSkinIndex(25);
  ASSERT_TRUE(data->getFreeSkinByIndex(25));
  ASSERT_NE(makeMap(GameMap::kBattleMap), nullptr);
  RoleSprite* player = world->initPlayerRole();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->getSkinInfo().skinid, 25);
  EXPECT_FALSE(data->getFreeSkinByIndex(25));
}

TEST_F(SpriteManagerTest, TheResetLetsGoOfActorsAndLeavesNoEntryOnAFreedTree) {
  GameMap* map = makeMap(GameMap::kBattleMap);
  ASSERT_NE(map, nullptr);
  engine::RefPtr<RoleSprite> kept(world->initPlayerRole());  // still alive after the reset
  world->addRole();                                          // freed with the map
  ASSERT_NE(kept->getFXNode(), nullptr);
  // The entry must sit on a tree now, or finding none after the reset would prove nothing.
  ASSERT_NE(kept->getFXNode()->getOwnerTree(), nullptr);
  engine::RefPtr<ZhangaiRect> wall(map->getZhangaiRects().front());
  // The autorelease pool may still hold references from creation. Draining it first leaves the
  // scene and the registry as the map's holders, so that clearAllData really frees it.
  engine::AutoreleasePool::instance().drain();
  map->removeFromParent();  // the registry now holds the last reference to the map
  world->clearAllData();
  EXPECT_EQ(world->getRoleTree(), nullptr);
  EXPECT_EQ(world->getObstacleTree(), nullptr);
  EXPECT_EQ(world->getPlayerRole(), nullptr);
  EXPECT_EQ(world->getRoleMap(), nullptr);
  EXPECT_TRUE(world->getZhangaiRects().empty());
  // Both objects outlive the map, so their entries must have been taken off the trees; a pointer
  // left behind would lead update() into freed memory.
  EXPECT_EQ(kept->getFXNode()->getOwnerTree(), nullptr);
  EXPECT_EQ(wall->getFXNode()->getOwnerTree(), nullptr);
  kept->getFXNode()->update();  // an entry without a tree is left alone
  // The next map's trees take new entries as usual.
  ASSERT_NE(makeMap(GameMap::kPrepareMap), nullptr);
  RoleSprite* next = world->initPlayerRole();
  EXPECT_NE(next->getFXNode()->getOwnerTree(), nullptr);
  EXPECT_EQ(next->getRoleId(), 0);
}

TEST_F(SpriteManagerTest, RandomPlacesKeepClearOfObstaclesAndOptionallyOfGrass) {
  ASSERT_NE(makeMap(GameMap::kBattleMap), nullptr);
  // True when p lies inside one of the rects; a point just outside does not count, whatever the
  // name suggests.
  auto near = [](const engine::RefVector<ZhangaiRect>& rects, engine::Vec2 p) {
    for (ZhangaiRect* r : rects)
      if (r->getRect().containsPoint(p)) return true;
    return false;
  };
  int inGrass = 0;
  for (int i = 0; i < 3000; ++i) {
    engine::Vec2 clear = world->getRandomPos(false);
    EXPECT_FALSE(near(world->getZhangaiRects(), clear));
    EXPECT_FALSE(near(world->getGrassRects(), clear));
    EXPECT_GE(clear.x, 1350);
    EXPECT_LT(clear.y, 4650);
    engine::Vec2 any = world->getRandomPos(true);
    EXPECT_FALSE(near(world->getZhangaiRects(), any));
    inGrass += near(world->getGrassRects(), any);
  }
  // The second draw allows grass, and at least one of 3000 must land there, or the argument would
  // make no difference.
  EXPECT_GT(inGrass, 0);
}

TEST_F(SpriteManagerTest, AMapWithoutFreeRoomGivesTheSpawnCentreAndSaysSoOnce) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.file("map"));
  // 3000 x 3000: the spawn area 1350..1650 lies wholly inside one obstacle.
  ASSERT_TRUE(testing_support::writeFile(
      dir.file("map/fight.tmx"),
      "<?xml version=\"1.0\"?><map version=\"1.10\" orientation=\"orthogonal\" "
      "renderorder=\"right-down\" width=\"50\" height=\"50\" tilewidth=\"60\" tileheight=\"60\" "
      "infinite=\"0\"><objectgroup name=\"collision\"><object id=\"1\" x=\"1000\" y=\"1000\" "
      "width=\"1000\" height=\"1000\"/></objectgroup></map>"));
  auto& files = engine::FileUtils::getInstance();
  files.setResourceRoot(dir.path());
  testing_support::CapturedLog log;
  ASSERT_NE(makeMap(GameMap::kBattleMap), nullptr);
  // No free place exists, so both calls give the middle of the spawn area: (1350 + 1650) / 2 =
  // 1500. The obstacle covers 1000 to 2000 on each axis.
  EXPECT_EQ(world->getRandomPos(true), engine::Vec2(1500, 1500));
  EXPECT_EQ(world->getRandomPos(false), engine::Vec2(1500, 1500));
  EXPECT_EQ(log.count(engine::Msg::FormatError), 1) << log.text();
  EXPECT_TRUE(log.contains("fight.tmx")) << log.text();
  files.setResourceRoot(testing_support::resourceRoot());
}

TEST_F(SpriteManagerTest, NothingIsFarFromAPlayerWhoDoesNotExist) {
  ASSERT_NE(makeMap(GameMap::kBattleMap), nullptr);
  for (engine::Vec2 p : {engine::Vec2(0, 0), engine::Vec2(6000, 6000), engine::Vec2(-1e6f, 0)})
    EXPECT_FALSE(world->isFarFormPlayer(p));
  RoleSprite* player = world->initPlayerRole();
  float far = world->getFarDistance();
  // Half the diagonal of the 1136 x 640 view plus 500: the diagonal is about 1303.9, half of it
  // 651.9, so far is about 1151.9.
  EXPECT_NEAR(far, std::sqrt(1136.f * 1136.f + 640.f * 640.f) / 2 + 500, 0.01);
  engine::Vec2 p = player->getPosition();
  EXPECT_FALSE(world->isFarFormPlayer(p + engine::Vec2(far - 1, 0)));
  EXPECT_TRUE(world->isFarFormPlayer(p + engine::Vec2(0, far + 1)));
}

// A picture of the battle map with the registry's roles standing on it around the player, for a
// person to look at: STORMCIRCUIT_WORLD_PNG=path writes it.
TEST_F(SpriteManagerTest, TheRolesStandOnTheBattleMapAroundThePlayer) {
  GameMap* map = makeMap(GameMap::kBattleMap);
  ASSERT_NE(map, nullptr);
  RoleSprite* player = world->initPlayerRole();
  Vec2 centre = world->getBearestPoint({2600, 2400});
  player->setPositionAndZOrder(centre);
  for (int i = 0; i < 29; ++i) {
    RoleSprite* bot = world->addRole();
    // Six columns, with rows from the whole-number division i / 6. For i = 8 that is column 2, row
    // 1, so (-55, -100). Columns sit at half steps, so no offset falls on the player.
    Vec2 offset((i % 6 - 2.5f) * 110, (i / 6 - 2) * 100);
    bot->setPositionAndZOrder(world->getBearestPoint(centre + offset));
  }
  engine::Size visible = engine::Director::getInstance()->getVisibleSize();
  map->setMapPos({visible.width / 2, visible.height / 2});
  engine::Size size = map->getMapSize();
  // The anchor is a fraction of the map's size: a point a quarter of the way across gives 0.25.
  // With the map placed at the middle of the view, this brings the player there.
  map->getMapTmx()->setAnchorPoint({centre.x / size.width, centre.y / size.height});
  env.frames(2);
  ASSERT_EQ(world->getRoleNum(), 30);
  for (RoleSprite* r : world->getRoles()) EXPECT_EQ(r->getParent(), map->getDynamicLayer());
  // Unset, getenv gives null and the picture goes into the test's own profile directory, so saving
  // is checked either way.
  const char* out = std::getenv("STORMCIRCUIT_WORLD_PNG");
  EXPECT_TRUE(env.saveScreenshot(out ? out : env.profile.file("world.png")));
}

}  // namespace
}  // namespace game
