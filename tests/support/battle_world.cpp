/*
 * Sets up battles for tests in two ways: BattleWorld puts roles at chosen points of a map in a
 * bare scene, while startBattle goes through the game's own layer and scene manager. Both work on
 * the one SpriteManager registry and clear it before making a map. startBattle sets up no GameEnv
 * and loads no content tables itself.
 */
#include "tests/support/battle_world.h"

#include "tests/support/game_env.h"

#include <gtest/gtest.h>

#include <cassert>

#include "engine/base/director.h"
#include "engine/base/ref.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/scene.h"
#include "game/actors/RoleSprite.h"
#include "game/data/DataManager.h"
#include "game/kit/SceneManager.h"
#include "game/screens/match/GameLayer.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"

namespace testing_support {

BattleWorld::BattleWorld(int mapType) {
  loadSharedSheets();
  game::DataManager::getInstance()->loadData();
  scene = engine::create<engine::Scene>();
  engine::Director::getInstance()->runWithScene(scene);
  world = game::SpriteManager::getInstance();
  world->clearAllData();
  world->clearPlayerInfo();
  map = game::GameMap::createGameMap(mapType);
  assert(map);
  scene->addChild(map);
  // This frame runs with the map already in the scene, whereas BattleMapScene runs its frame
  // before the map exists.
  env.frames(1);
}

void recordPrepareBots(int bots) {
  game::SpriteManager* world = game::SpriteManager::getInstance();
  world->clearAllData();
  world->clearPlayerInfo();
  {
    engine::RefPtr<game::GameMap> prepare = game::GameMap::createGameMap(1);
    for (int i = 0; i < bots; ++i) world->addRole();
  }
  // The records of the bots must outlive this clear, so clearPlayerInfo is called only at the
  // start, where it removes records left by an earlier match.
  world->clearAllData();
}

game::GameLayer* startBattle(int bots) {
  recordPrepareBots(bots);
  game::GameLayer* layer = game::GameLayer::createLayer({0.5f, 0.5f});
  game::SceneManager::getInstance()->addLayer(layer);
  game::SceneManager::getInstance()->startGame();
  return layer;
}

BattleWorld::~BattleWorld() {
  // The body runs before the env member is destroyed, so the registry still exists here; ~GameEnv
  // then destroys it.
  world->clearAllData();
  world->clearPlayerInfo();
}

game::RoleSprite* BattleWorld::addPlayer(engine::Vec2 p, int weaponId) {
  game::RoleSprite* role = world->initPlayerRole();
  role->setPositionAndZOrder(p);
  if (weaponId != 0) {
    role->pickupWeaponByWeaponInfo(
        game::DataManager::getInstance()->getWeaponInformationByWeaponId(weaponId), p);
  }
  return role;
}

game::RoleSprite* BattleWorld::addBot(engine::Vec2 p, int weaponId) {
  game::RoleSprite* role = world->addRole();
  role->setPositionAndZOrder(p);
  if (weaponId != 0) {
    role->pickupWeaponByWeaponInfo(
        game::DataManager::getInstance()->getWeaponInformationByWeaponId(weaponId), p);
  }
  return role;
}

// Draws random spawn points until one lies outside every grown rectangle. With clearance 50, a
// rectangle from (100, 100) to (200, 200) grows to (50, 50) to (250, 250). Corners stay square, so
// (60, 60) is refused although it is about 57 from the corner.
engine::Vec2 BattleWorld::freePoint(float clearance) {
  auto near = [&](const engine::RefVector<game::ZhangaiRect>& rects, engine::Vec2 p) {
    for (game::ZhangaiRect* r : rects) {
      const engine::Rect g = r->getRect();
      const engine::Rect grown(g.getMinX() - clearance, g.getMinY() - clearance,
                               g.size.width + 2 * clearance, g.size.height + 2 * clearance);
      if (grown.containsPoint(p)) return true;
    }
    return false;
  };
  for (int tries = 0; tries < 100000; ++tries) {
    const engine::Vec2 p = world->getRandomPos(false);
    if (!near(world->getZhangaiRects(), p) && !near(world->getGrassRects(), p)) return p;
  }
  // ADD_FAILURE marks the test failed but does not stop it, so the caller still gets a point, one
  // that was not checked.
  ADD_FAILURE() << "no point of the spawn area lies " << clearance << " from every rectangle";
  return world->getRandomPos(false);
}

}  // namespace testing_support
