/*
 * Builds a battle map world on top of GameEnv; the registry is cleared before the map is made,
 * because a later clear would drop the adopted map.
 */
#include "tests/support/battle_map_scene.h"

#include "engine/scene/scene.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"

namespace testing_support {

void BattleMapScene::SetUp() {
  scene = env.startEmptyScene();
  world = game::SpriteManager::getInstance();
  world->clearAllData();
  map = game::GameMap::createGameMap(game::GameMap::kBattleMap);
  ASSERT_NE(map, nullptr);
  scene->addChild(map);
}

void BattleMapScene::TearDown() {
  game::SpriteManager::destroyInstance();
}

}  // namespace testing_support
