// The world's match events in the trace: a kill names killer, victim and weapon, and every death
// its cause (bullet, gas, air strike).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/scene.h"
#include "game/actors/RoleSprite.h"
#include "game/data/DataManager.h"
#include "game/kit/Trace.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

TEST(MatchTraceTest, KillsAndDeathsAreTracedWithTheirCause) {
  testing_support::GameEnv env;
  // The data is loaded first, before the map and the roles are created.
  DataManager::getInstance()->loadData();
  testing_support::loadSharedSheets();
  auto* scene = engine::create<engine::Scene>();
  engine::Director::getInstance()->runWithScene(scene);
  SpriteManager* world = SpriteManager::getInstance();
  // The world is a singleton, so anything left in it is cleared before this test fills it.
  world->clearAllData();
  GameMap* map = GameMap::createGameMap(GameMap::kBattleMap);
  ASSERT_NE(map, nullptr);
  scene->addChild(map);
  RoleSprite* player = world->initPlayerRole();
  std::vector<RoleSprite*> bots;
  // One bot for each cause of death.
  for (int i = 0; i < 3; ++i) bots.push_back(world->addRole());
  env.frames(1);

  std::vector<std::string> lines;
  // The sink is set after the setup, so lines from building the world are not collected. It refers
  // to the local vector and has to be removed before that goes away.
  trace::setSink([&lines](const std::string& line) { lines.push_back(line); });
  // 2003 is the bullet's kind; the trace is expected to name weapon 1003. The hazards below are
  // tip kinds, 7 for gas and 8 for a strike.
  world->roleDeadByRole(bots[0], player, 2003);
  world->roleDeadByHazard(bots[1], 7);
  world->roleDeadByHazard(bots[2], 8);
  trace::setSink(nullptr);

  // Searches for a part of a line, so other fields around it don't matter.
  auto expectLine = [&](const std::string& wanted) {
    bool found = false;
    for (const std::string& l : lines) found = found || l.find(wanted) != std::string::npos;
    EXPECT_TRUE(found) << wanted;
  };
  const auto index = [](RoleSprite* r) { return std::to_string(r->getNameIndex()); };
  expectLine("\"event\": \"kill\", \"killer\": " + index(player) +
             ", \"victim\": " + index(bots[0]) + ", \"weapon\": 1003");
  // The bot that was shot appears twice, in the kill line and in a death line of its own.
  expectLine("\"event\": \"death\", \"role\": " + index(bots[0]) + ", \"cause\": \"bullet\"");
  expectLine("\"event\": \"death\", \"role\": " + index(bots[1]) + ", \"cause\": \"gas\"");
  expectLine("\"event\": \"death\", \"role\": " + index(bots[2]) + ", \"cause\": \"strike\"");
  SpriteManager::destroyInstance();
}

}  // namespace
}  // namespace game
