// The match cycle as a rule of its own, without the battle screen: what it tells its listener, in
// which order, and the gas circle it moves.
#include "game/world/MatchCycle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/kit/TipKind.h"
#include "game/world/SpriteManager.h"
#include "tests/support/battle_world.h"

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60;

// Records each event once per run of equal events (countdowns and gas moves come every frame).
struct Recorder : MatchCycle::Listener {
  void add(const std::string& e) {
    if (events.empty() || events.back() != e) events.push_back(e);
  }
  void onCycleTip(int tipKind) override { add("tip " + std::to_string(tipKind)); }
  void onCycleStatus(int status) override { add("status " + std::to_string(status)); }
  void onGasCountdown(float) override { add("countdown"); }
  void onStrikeMarked(engine::Vec2) override { add("strike marked"); }
  void onStrikeFalls() override { add("strike falls"); }
  void onGasMoved(engine::Vec2, float) override { add("gas moved"); }
  std::vector<std::string> events;
};

TEST(MatchCycleTest, OneCycleTellsItsBannersStatusesStrikeAndGasInTheOrderTheyHappen) {
  testing_support::BattleWorld w(2);
  Recorder r;
  MatchCycle cycle(&r);
  cycle.begin({3000, 3000}, 3000);
  EXPECT_EQ(cycle.getStatus(), MatchCycle::Calm);
  EXPECT_GE(cycle.getStatusTime(), 15);
  EXPECT_LT(cycle.getStatusTime(), 25);

  bool spread = false;
  for (float t = 0; t < 200 && !(spread && cycle.getStatus() == MatchCycle::Calm); t += kFrame) {
    cycle.step(kFrame, true);
    spread = spread || cycle.getStatus() == MatchCycle::Spreading;
  }
  ASSERT_TRUE(spread);
  ASSERT_EQ(cycle.getStatus(), MatchCycle::Calm);
  const auto tip = [](int kind) { return "tip " + std::to_string(kind); };
  const std::vector<std::string> expected = {"status 0",          tip(Tip::BoxesDropped),
                                             "status 1",          tip(Tip::SafeZoneMarked),
                                             "status 2",          "countdown",
                                             tip(Tip::AirStrike), "strike marked",
                                             "countdown",         tip(Tip::GasSpreading),
                                             "status 3",          "countdown",
                                             "gas moved",         "strike falls",
                                             "gas moved",         "status 0",
                                             "gas moved"};
  EXPECT_EQ(r.events, expected);
  EXPECT_EQ(cycle.getBoxWaveCount(), 1);
  EXPECT_TRUE(cycle.getIsSpreading());
  // The spread ends on the safe circle itself.
  EXPECT_EQ(cycle.getGasRadius(), w.world->getSafeCenterRadius());
  EXPECT_EQ(cycle.getGasCenter(), w.world->getSafeCenterPoint());
}

}  // namespace
}  // namespace game
