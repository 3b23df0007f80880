// A fixture for tests of the world on the 6000-wide battle map (type 2): a fresh GameEnv, an empty
// scene running (one frame gone, see GameEnv::startEmptyScene), the registry cleared, and a battle
// map made (the registry adopts it) and added to the scene. No frame has run since the map came.
//
//   class GasTest : public testing_support::BattleMapScene {};
//   TEST_F(GasTest, ...) { world->createSafeCenter(); env.frames(60); ... map->... }
//
// A fixture that adds its own set-up calls BattleMapScene::SetUp() first. TearDown drops the
// registry (the next SpriteManager::getInstance() makes a fresh one).
#pragma once

#include <gtest/gtest.h>

#include "tests/support/game_env.h"

namespace engine {
class Scene;
}  // namespace engine

namespace game {
class GameMap;
class SpriteManager;
}  // namespace game

namespace testing_support {

class BattleMapScene : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  GameEnv env;
  engine::Scene* scene = nullptr;        // owned by the director
  game::SpriteManager* world = nullptr;  // the registry
  game::GameMap* map = nullptr;          // held by the scene and the registry
};

}  // namespace testing_support
