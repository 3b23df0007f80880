// One battle frame of the world's movement rules on the real battle map.
//
// The scene: map/fight.tmx with its 126 obstacles and 42 grass areas, the player and 29 bots at
// free random places, 38 weapons lying about. One frame: every bot asks checkAICollision for its
// step (obstacles, pickups, the other roles, perception and steering) and moves by what it gets;
// a bot stopped on both axes turns. LineOfSight: the 29 bots' line-of-travel tests against the
// player (checkCollisionTwoPoint, one per bot), what target choice costs at most per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/base/director.h"
#include "engine/platform/headless_view.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/scene.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/RoleSprite.h"
#include "game/app/GameApplication.h"
#include "game/data/DataManager.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"

namespace {

using engine::Vec2;
using game::RoleSprite;
using game::SpriteManager;

constexpr int kBots = 29;
constexpr int kWeapons = 38;
constexpr float kFrame = 1.0f / 60;

// The battle world, built once for all benchmarks of this file.
struct BattleWorld {
  std::unique_ptr<engine::HeadlessView> view;
  std::vector<RoleSprite*> bots;  // held by the registry
  RoleSprite* player = nullptr;
  bool ok = false;

  BattleWorld() {
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(STORMCIRCUIT_DEFAULT_RES);
    files.setSearchPaths(game::GameApplication::searchPathsFor("en"));
    view = engine::HeadlessView::create({1136, 640});
    engine::Director::getInstance()->setView(view.get());
    game::GameApplication::applyResolutionPolicy();
    game::DataManager::getInstance()->loadData();
    for (const char* sheet : {"plist/ui_bullet.plist", "plist/comm.plist", "map/dynamic.plist"})
      engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    std::srand(7);

    auto* scene = engine::create<engine::Scene>();
    engine::Director::getInstance()->runWithScene(scene);
    SpriteManager* world = SpriteManager::getInstance();
    world->clearAllData();
    game::GameMap* map = game::GameMap::createGameMap(game::GameMap::kBattleMap);
    if (!map) return;
    scene->addChild(map);
    player = world->initPlayerRole();
    for (int i = 0; i < kBots; ++i) {
      RoleSprite* bot = world->addRole();
      if (!bot) return;
      bot->setPositionAndZOrder(world->getRandomPos(false));
      bot->setMoveDirection(float(i) * 0.7f);
      bots.push_back(bot);
    }
    static constexpr int kKinds[3] = {1002, 1003, 1005};
    for (int i = 0; i < kWeapons; ++i)
      map->getDynamicLayer()->addChild(
          game::ItemSprite::createItemSprite(kKinds[i % 3], world->getRandomPos(false), 0));
    engine::AutoreleasePool::instance().drain();
    ok = player != nullptr;
  }
};

BattleWorld& battleWorld() {
  static BattleWorld world;
  return world;
}

void BM_BotMovementFrame(benchmark::State& state) {
  BattleWorld& w = battleWorld();
  if (!w.ok) {
    state.SkipWithError("the battle world could not be built");
    return;
  }
  SpriteManager* world = SpriteManager::getInstance();
  for (auto _ : state) {
    for (RoleSprite* bot : w.bots) {
      float heading = bot->getMoveDirection();
      float speed = bot->getMoveSpeed() + 10;
      Vec2 wanted = Vec2(std::cos(heading), std::sin(heading)) * (speed * kFrame);
      Vec2 step = world->checkAICollision(bot, wanted);
      if (step == Vec2())
        bot->setMoveDirection(std::fmod(heading + 2.3f, 6.2831855f));
      else
        bot->setPositionAndZOrder(bot->getPosition() + step);
    }
  }
  engine::AutoreleasePool::instance().drain();
}
BENCHMARK(BM_BotMovementFrame)->Unit(benchmark::kMicrosecond);

void BM_LineOfSight(benchmark::State& state) {
  BattleWorld& w = battleWorld();
  if (!w.ok) {
    state.SkipWithError("the battle world could not be built");
    return;
  }
  SpriteManager* world = SpriteManager::getInstance();
  int blocked = 0;
  for (auto _ : state) {
    for (RoleSprite* bot : w.bots)
      blocked += world->checkCollisionTwoPoint(w.player->getPosition(), bot->getPosition());
    benchmark::DoNotOptimize(blocked);
  }
}
BENCHMARK(BM_LineOfSight)->Unit(benchmark::kMicrosecond);

}  // namespace
