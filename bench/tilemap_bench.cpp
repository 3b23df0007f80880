// Tiled maps: one frame of the battle map (100 x 100 cells of 60, three tile layers) painted into
// the 1136 x 640 software surface, with the camera as the match holds it (scale 0.8, centred on
// the middle of the map) so culling leaves about 24 x 14 cells per layer; the same frame with
// the whole map in view (every tile drawn, scale 0.1) for comparison; and reading the file.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/director.h"
#include "engine/base/ref.h"
#include "engine/platform/headless_view.h"
#include "engine/render/renderer.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/texture_cache.h"
#include "engine/scene/scene.h"
#include "engine/tilemap/tmx_map.h"

namespace {

using namespace engine;

bool useGameResources() {
  FileUtils::getInstance().setResourceRoot(STORMCIRCUIT_DEFAULT_RES);
  FileUtils::getInstance().setSearchPaths({"map"});
  return FileUtils::getInstance().isFileExist("map/fight.tmx");
}

void paintFightMap(benchmark::State& state, float scale, Vec2 anchor, Vec2 position) {
  if (!useGameResources()) {
    state.SkipWithError("res/map/fight.tmx is missing");
    return;
  }
  auto view = HeadlessView::create({1136, 640});
  Director* d = Director::getInstance();
  d->setView(view.get());
  d->setDesignResolutionSize(1136, 640, ResolutionPolicy::FixedHeight);
  TMXTiledMap* map = TMXTiledMap::create("map/fight.tmx");
  if (!map) {
    state.SkipWithError("map/fight.tmx does not load");
    Director::destroyInstance();
    return;
  }
  map->setAnchorPoint(anchor);
  map->setPosition(position);
  map->setScale(scale);
  auto* scene = create<Scene>();
  scene->addChild(map);
  d->runWithScene(scene);
  d->mainLoop();
  for (auto _ : state) {
    d->drawScene();
    benchmark::ClobberMemory();
  }
  int tiles = 0;
  for (const std::string& name : map->getLayerNames())
    tiles += map->getLayer(name)->getDrawnTileCount();
  state.counters["tiles"] = tiles;
  state.counters["drawCalls"] = d->getRenderer()->stats().drawCalls;
  Director::destroyInstance();
  TextureCache::getInstance().removeAll();
}

void BM_TilemapFightCamera(benchmark::State& state) {
  paintFightMap(state, 0.8f, {0.5f, 0.5f}, {568, 320});
}
BENCHMARK(BM_TilemapFightCamera)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TilemapFightWholeMap(benchmark::State& state) {
  paintFightMap(state, 0.1f, {0, 0}, {268, 20});
}
BENCHMARK(BM_TilemapFightWholeMap)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TilemapLoadFight(benchmark::State& state) {
  if (!useGameResources()) {
    state.SkipWithError("res/map/fight.tmx is missing");
    return;
  }
  for (auto _ : state) {
    TMXTiledMap* map = TMXTiledMap::create("map/fight.tmx");
    benchmark::DoNotOptimize(map);
    AutoreleasePool::instance().drain();
  }
}
BENCHMARK(BM_TilemapLoadFight)->Unit(benchmark::kMillisecond);

}  // namespace
