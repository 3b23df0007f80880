// One battle frame without drawing: 30 roles on the battle map (the player and 29 bots walking,
// steering and shooting), the 38 weapons of the match lying about, about 120 bullets in flight,
// ten supply boxes and an air strike dropping a missile every 0.2 s (bench/battle_world.h).
//
// BattleScale: the same frame with N roles at the same density (the bots spread over an area that
// grows with N around the map's centre, and stay in it) and four bullets per role, without boxes
// and strikes, so that what grows faster than the number of actors shows.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/battle_world.h"

namespace {

void BM_BattleFrame(benchmark::State& state) {
  bench::BattleFrame battle;
  if (!battle.setUp()) {
    state.SkipWithError("the battle map or the content is missing");
    return;
  }
  for (auto _ : state) battle.frame();
  state.counters["bullets"] = battle.bulletsInFlight();
  battle.tearDown();
}
BENCHMARK(BM_BattleFrame)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BattleScale(benchmark::State& state) {
  bench::BattleShape shape;
  shape.roles = int(state.range(0));
  shape.bullets = std::size_t(4 * shape.roles);
  shape.spread = 900 * std::sqrt(float(shape.roles) / 30);
  shape.playerAtCentre = true;
  shape.boxesAndStrikes = false;
  shape.keepDensity = true;
  bench::BattleFrame battle(shape);
  if (!battle.setUp()) {
    state.SkipWithError("the battle map or the content is missing");
    return;
  }
  for (auto _ : state) battle.frame();
  state.counters["bullets"] = battle.bulletsInFlight();
  state.counters["alive"] = battle.rolesAlive();
  battle.tearDown();
}
BENCHMARK(BM_BattleScale)->Arg(30)->Arg(60)->Arg(120)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
