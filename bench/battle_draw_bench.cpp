// Painting cost of one battle frame by the software rasteriser at 1136x640: the battle map, 30
// roles with their weapons, bullets in flight, the gas around the view, the minimap with its gas
// tint, the HUD and a box being opened. The match is set up through the real game (lobby, battle
// screen, landing), then frozen: only Director::drawScene is timed. Argument 1 is that frame;
// argument 0 the same frame with the gas layer hidden, which shows what the gas costs.
// With STORMCIRCUIT_BENCH_PNG=PREFIX set, each argument's frame is also written to
// PREFIX-gas.png or PREFIX-nogas.png, to look at what is being timed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/audio/audio_engine.h"
#include "engine/base/application.h"
#include "engine/base/clock.h"
#include "engine/base/director.h"
#include "engine/platform/headless_view.h"
#include "engine/resources/file_utils.h"
#include "engine/storage/settings_store.h"
#include "engine/tilemap/tmx_map.h"
#include "game/actors/BoxSprite.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/LineBullet.h"
#include "game/actors/RoleSprite.h"
#include "game/app/GameApplication.h"
#include "game/kit/SceneManager.h"
#include "game/screens/match/GameLayer.h"
#include "game/world/GameMap.h"
#include "game/world/GasLayer.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"

namespace {

using engine::Vec2;

void frames(int n) {
  for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
}

// The profile goes to a folder of its own, removed afterwards.
struct Profile {
  Profile() {
    char pattern[] = "/tmp/stormcircuit-bench-XXXXXX";
    if (const char* made = mkdtemp(pattern)) path = made;
    setenv("XDG_DATA_HOME", path.c_str(), 1);
    engine::SettingsStore::getInstance().open(path);
  }
  ~Profile() {
    engine::SettingsStore::getInstance().close();
    if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
  }
  std::string path;
};

game::GameLayer* setUpBattle() {
  game::SpriteManager* world = game::SpriteManager::getInstance();
  world->clearAllData();
  world->clearPlayerInfo();
  {
    engine::RefPtr<game::GameMap> prepare = game::GameMap::createGameMap(1);
    for (int i = 0; i < 29; ++i) world->addRole();
  }
  world->clearAllData();
  game::GameLayer* layer = game::GameLayer::createLayer({0.5f, 0.5f});
  game::SceneManager::getInstance()->addLayer(layer);
  frames(2);
  layer->startGame();
  frames(11 * 60);  // the landing's concealment is over

  game::RoleSprite* player = layer->getPlayer();
  game::GameMap* map = layer->getMap();
  game::ItemSprite* gun = game::ItemSprite::createItemSprite(1003, player->getPosition(), 0);
  map->getDynamicLayer()->addChild(gun);
  layer->showPickupBtn(gun);

  // Everyone around the player near the gas edge, a box being opened, bullets in flight.
  layer->changeGameStatus(game::GameLayer::kSupply);
  layer->changeGameStatus(game::GameLayer::kWarning);
  layer->changeGameStatus(game::GameLayer::kSpreading);
  const Vec2 centre(3000, 3000);
  Vec2 away = centre - world->getSafeCenterPoint();
  if (away.length() < 1) away = Vec2(1, 0);
  const Vec2 at = centre + away * (2300 / away.length());
  player->setPositionAndZOrder(at);
  int i = 0;
  for (game::RoleSprite* role : world->getRoles()) {
    if (role == player) continue;
    role->setPositionAndZOrder(at +
                               Vec2(float((i * 137) % 1100 - 550), float((i * 71) % 600 - 300)));
    ++i;
  }
  const engine::Size size = map->getMapSize();
  map->getMapTmx()->setAnchorPoint(Vec2(at.x / size.width, at.y / size.height));
  game::BoxSprite* box = game::BoxSprite::createBoxSprite(at + Vec2(120, 40));
  map->getDynamicLayer()->addChild(box);
  box->openBox(player);
  for (int b = 0; b < 12; ++b) {
    auto* bullet = game::LineBullet::createBullet(0, 2003, player, 600, 800, 0.5f * b,
                                                  at + Vec2(float(20 * b), 0));
    if (bullet) map->getDynamicLayer()->addChild(bullet);
  }
  frames(150);  // the gas spreads over part of the view; the box opening runs
  return layer;
}

void BM_PaintBattleFrame(benchmark::State& state) {
  Profile profile;
  engine::setClockOverride(1798761600);
  std::srand(1);
  auto& files = engine::FileUtils::getInstance();
  files.setResourceRoot(STORMCIRCUIT_DEFAULT_RES);
  files.setSearchPaths(game::GameApplication::searchPathsFor("en"));
  engine::AudioEngine::useSilentBackend();
  auto view = engine::HeadlessView::create({1136, 640});
  engine::Director::getInstance()->setView(view.get());
  engine::Application::setViewFactory(
      [&view](const std::string&, const engine::SurfaceAttributes&) { return view.get(); });
  {
    game::GameApplication app;
    game::GameApplication::applyResolutionPolicy();
    app.applicationDidFinishLaunching();
    frames(125);
    game::GameLayer* layer = setUpBattle();
    if (state.range(0) == 0) layer->getGasLayer()->setVisible(false);
    engine::Director* director = engine::Director::getInstance();
    director->setDisplayStats(false);
    // The first frame after the set-up paints every label's text once; the frozen frames after
    // it do not.
    director->drawScene();
    if (const char* prefix = std::getenv("STORMCIRCUIT_BENCH_PNG"))
      view->saveScreenshot(std::string(prefix) + (state.range(0) ? "-gas.png" : "-nogas.png"));
    for (auto _ : state) {
      director->drawScene();
      benchmark::ClobberMemory();
    }
    state.counters["roles"] = double(game::SpriteManager::getInstance()->getRoleNum());
    game::SpriteManager::destroyInstance();
    game::SceneManager::destroyInstance();
    engine::Director::destroyInstance();
  }
  engine::Application::setViewFactory(nullptr);
  engine::clearClockOverride();
}
BENCHMARK(BM_PaintBattleFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
