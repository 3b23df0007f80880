// Skeletal animation cost in the battle's worst case: 30 "player" skeletons running "run",
// advanced by the frame loop (posing) and painted into a 1136x640 headless software surface.
// BM_SkeletonPose measures posing alone (time, events, bone world transforms); BM_SkeletonFrame
// one whole frame: the frame loop's step plus painting the scene (Arg 0: the same frame without
// skeletons, its fixed cost). BM_SkeletonLoad reads skeletons as start-up does: the player's and
// a role's, each JSON and atlas (their page pictures come from the texture cache after the first).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/base/ref.h"
#include "engine/platform/headless_view.h"
#include "engine/resources/file_utils.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data.h"

#ifndef STORMCIRCUIT_DEFAULT_RES
#define STORMCIRCUIT_DEFAULT_RES "res"
#endif

namespace {

using namespace engine;

constexpr int kRoles = 30;
const char* const kSkins[] = {"default", "red", "knight", "ninja", "robot", "wizard"};

SkeletonData* playerData() {
  static SkeletonData* data = [] {
    FileUtils& fu = FileUtils::getInstance();
    fu.setResourceRoot(STORMCIRCUIT_DEFAULT_RES);
    fu.setSearchPaths({"spine"});
    SkeletonData* d = SkeletonData::load("player.json", "player.atlas");
    if (d) d->retain();
    return d;
  }();
  return data;
}

// 30 runners spread over the frame, each a little further into its loop.
Scene* runners(int count, std::vector<SkeletonAnimation*>* out) {
  auto* scene = create<Scene>();
  scene->addChild(create<LayerColor>(Color4B{90, 130, 80, 255}));
  for (int i = 0; i < count; ++i) {
    auto* role = SkeletonAnimation::createWithData(playerData());
    role->setSkin(kSkins[i % 6]);
    role->setAnimation(0, "run", true);
    role->advance(i * 0.037f);
    role->setFlippedX(i % 2 == 1);
    role->setPosition(60.0f + (i % 10) * 105, 80.0f + (i / 10) * 190);
    scene->addChild(role);
    if (out) out->push_back(role);
  }
  return scene;
}

void BM_SkeletonPose(benchmark::State& state) {
  if (!playerData()) {
    state.SkipWithError("res/spine/player could not be loaded");
    return;
  }
  std::vector<SkeletonAnimation*> roles;
  RefPtr<Scene> scene = runners(kRoles, &roles);
  for (auto _ : state) {
    for (SkeletonAnimation* r : roles) {
      r->advance(1.0f / 60);
      benchmark::DoNotOptimize(r->getBonePosition("head"));
    }
  }
  state.counters["skeletons"] = kRoles;
  roles.clear();
  scene = nullptr;
  AutoreleasePool::instance().drain();
}
BENCHMARK(BM_SkeletonPose)->Unit(benchmark::kMicrosecond);

void BM_SkeletonFrame(benchmark::State& state) {
  if (!playerData()) {
    state.SkipWithError("res/spine/player could not be loaded");
    return;
  }
  auto view = HeadlessView::create({1136, 640});
  Director* d = Director::getInstance();
  d->setView(view.get());
  d->setDesignResolutionSize(1136, 640, ResolutionPolicy::FixedHeight);
  d->runWithScene(runners(int(state.range(0)), nullptr));
  d->mainLoop();
  for (auto _ : state) {
    d->mainLoop();  // advances every skeleton
    d->drawScene();
    benchmark::ClobberMemory();
  }
  state.counters["skeletons"] = double(state.range(0));
  Director::destroyInstance();
}
BENCHMARK(BM_SkeletonFrame)->Arg(0)->Arg(kRoles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SkeletonLoad(benchmark::State& state) {
  if (!playerData()) {  // also points the file lookup at res/spine
    state.SkipWithError("res/spine/player could not be loaded");
    return;
  }
  for (auto _ : state) {
    for (const char* name : {"player", "100027"}) {
      const std::string base = name;
      SkeletonData* data = SkeletonData::load(base + ".json", base + ".atlas");
      if (!data) {
        state.SkipWithError("a skeleton could not be loaded");
        return;
      }
      benchmark::DoNotOptimize(data);
    }
    AutoreleasePool::instance().drain();
  }
}
BENCHMARK(BM_SkeletonLoad)->Unit(benchmark::kMillisecond);

}  // namespace
