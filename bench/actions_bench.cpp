// One frame of the action system with many nodes, each running an endless sequence; and frames
// where short effects come and go (a few dozen a frame, each fading and removing its node).
#include <benchmark/benchmark.h>

#include "engine/actions/action_manager.h"
#include "engine/actions/actions.h"
#include "engine/base/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

// A scene of `count` nodes, each running the same kind of sequence at its own phase.
void buildScene(int count) {
  Director* director = Director::getInstance();
  auto* scene = create<Scene>();
  director->runWithScene(scene);
  for (int i = 0; i < count; ++i) {
    auto* node = create<Node>();
    node->setPosition(float(i % 100) * 10, float(i / 100) * 10);
    scene->addChild(node);
    node->runAction(RepeatForever::create(Sequence::create({
        EaseSineOut::create(MoveBy::create(0.5f, {20, 0})),
        Spawn::create({FadeTo::create(0.25f, 100), ScaleTo::create(0.5f, 1.5f)}),
        RotateBy::create(0.3f, 90),
        MoveBy::create(0.5f, {-20, 0}),
        Spawn::create({FadeIn::create(0.25f), ScaleTo::create(0.25f, 1)}),
        CallFuncN::create([](Node* n) { n->setTag(n->getTag() + 1); }),
    })));
  }
  // Spread the phases so that part changes happen in every frame, not all in one.
  ActionManager* manager = director->getActionManager();
  for (int i = 0; i < 97; ++i) manager->update(1.0f / 97);
  director->mainLoop(1.0f / 60);
}

// The whole frame as the director runs it headless: actions, steps, timers, pool.
void BM_ActionsFrame(benchmark::State& state) {
  buildScene(int(state.range(0)));
  Director* director = Director::getInstance();
  for (auto _ : state) director->mainLoop(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Director::destroyInstance();
}
BENCHMARK(BM_ActionsFrame)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The action step alone.
void BM_ActionManagerUpdate(benchmark::State& state) {
  buildScene(int(state.range(0)));
  ActionManager* manager = Director::getInstance()->getActionManager();
  for (auto _ : state) manager->update(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Director::destroyInstance();
}
BENCHMARK(BM_ActionManagerUpdate)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Frames where `range(0)` effects a frame appear, as hits and impacts do in a crowded fight: each
// a node that rises and fades in, fades out and removes itself a second later, so about 60 times
// as many run at once. Making, stepping and freeing them is measured together.
void BM_ActionsChurn(benchmark::State& state) {
  Director* director = Director::getInstance();
  auto* scene = create<Scene>();
  director->runWithScene(scene);
  const int perFrame = int(state.range(0));
  int made = 0;
  auto frame = [&] {
    for (int i = 0; i < perFrame; ++i, ++made) {
      auto* node = create<Node>();
      node->setPosition(float(made % 100) * 10, float(made / 100 % 100) * 10);
      scene->addChild(node, 120);
      node->runAction(Sequence::create({
          Spawn::create({EaseCubicOut::create(MoveBy::create(0.5f, {20, 50})),
                         FadeIn::create(0.5f)}),
          FadeOut::create(0.5f),
          RemoveSelf::create(),
      }));
    }
    director->mainLoop(1.0f / 60);
  };
  for (int i = 0; i < 90; ++i) frame();  // up to the steady state
  for (auto _ : state) frame();
  state.SetItemsProcessed(state.iterations() * perFrame);
  state.counters["running"] = double(director->getActionManager()->getNumberOfRunningActions());
  Director::destroyInstance();
}
BENCHMARK(BM_ActionsChurn)
    ->Arg(72)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
