// The autoplay pilot plays a whole match headless through the real input path: the trace's
// phases come in order, the match line repeats the end panel's figures, and a second run with the
// same clock and seed writes the same trace, byte for byte.
#include "host/autoplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/input/key_input.h"
#include "engine/math/random.h"
#include "engine/scene/scene.h"
#include "game/app/PadFocus.h"
#include "game/kit/AdsUtils.h"
#include "game/kit/Trace.h"
#include "game/world/SpriteManager.h"
#include "host/host_services.h"
#include "tests/support/game_env.h"

namespace host {
namespace {

struct MatchRun {
  std::vector<std::string> trace;
  std::string lines;  // what the pilot printed
  bool finished = false;
  bool failed = false;
};

// One match from a fresh profile: boots to the lobby, lets the pilot play, ends at its line.
MatchRun playOneMatch(Pilot style = Pilot::Skilled) {
  MatchRun run;
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  {
    testing_support::GameEnv env;
    engine::random::seed(5489u);  // the generator's state at the start of a process
    game::trace::setSink([&run](const std::string& line) { run.trace.push_back(line); });
    Autoplay pilot(1, out, style);
    env.bootToLobby();
    // An hour of game time at most (the pilot gives up on its own before that).
    for (int frame = 0; frame < 60 * 3600 && !pilot.finished(); ++frame) {
      env.frames(1);
      pilot.afterFrame();
    }
    run.finished = pilot.finished();
    run.failed = pilot.failed();
    game::trace::setSink(nullptr);
    game::SpriteManager::destroyInstance();
    engine::KeyInput::getInstance().releaseAll();
  }
  std::fclose(out);
  run.lines.assign(buffer, size);
  std::free(buffer);
  return run;
}

// The value of a number field in a trace line, or -1e9.
double field(const std::string& line, const std::string& key) {
  const std::string tag = "\"" + key + "\": ";
  const std::size_t at = line.find(tag);
  if (at == std::string::npos) return -1e9;
  char* end = nullptr;
  const double value = std::strtod(line.c_str() + at + tag.size(), &end);
  return end == line.c_str() + at + tag.size() ? -1e9 : value;
}

// The phase a trace line announces, or "".
std::string phaseOf(const std::string& line) {
  const std::string tag = "\"event\": \"phase\", \"phase\": \"";
  const std::size_t at = line.find(tag);
  if (at == std::string::npos) return "";
  const std::size_t from = at + tag.size(), to = line.find('"', from);
  return to == std::string::npos ? "" : line.substr(from, to - from);
}

TEST(AutoplayTest, PlaysAMatchThroughItsPhasesAndPrintsItsLineTheSameEachRun) {
  const MatchRun first = playOneMatch();
  ASSERT_TRUE(first.finished);
  ASSERT_FALSE(first.failed);

  std::vector<std::string> phases;
  std::string end;
  bool statusAfterBattle = false;
  for (const std::string& line : first.trace) {
    if (std::string phase = phaseOf(line); !phase.empty()) phases.push_back(phase);
    if (line.find("\"event\": \"status\"") != std::string::npos && !phases.empty() &&
        phases.back() == "battle")
      statusAfterBattle = true;
    if (line.find("\"event\": \"end\"") != std::string::npos) end = line;
  }
  EXPECT_EQ(phases, (std::vector<std::string>{"prepare", "plane", "descent", "battle", "end"}));
  EXPECT_TRUE(statusAfterBattle);
  ASSERT_FALSE(end.empty());

  int rank = 0, kills = 0, coins = 0, survival = 0, frames = 0, used = 0;
  double wall = 0;
  ASSERT_EQ(
      std::sscanf(first.lines.c_str(),
                  "match 1: rank %d, kills %d, coins %d, survival %d s, frames %d, wall %lf s\n%n",
                  &rank, &kills, &coins, &survival, &frames, &wall, &used),
      6)
      << first.lines;
  EXPECT_EQ(std::size_t(used), first.lines.size()) << first.lines;
  EXPECT_EQ(rank, field(end, "rank"));
  EXPECT_EQ(kills, field(end, "kills"));
  EXPECT_EQ(coins, field(end, "coins"));
  EXPECT_EQ(survival, field(end, "survival"));
  // The descent alone lasts ten seconds.
  EXPECT_GE(survival, 10);
  EXPECT_GT(frames, 60 * 10);

  const MatchRun second = playOneMatch();
  EXPECT_EQ(second.trace, first.trace);
}

// The novice and the idle pilot get through a whole match to the end panel as well, and print
// the same line the skilled one does.
TEST(AutoplayTest, TheOtherPilotsReachTheEndPanel) {
  for (Pilot style : {Pilot::Novice, Pilot::Idle}) {
    SCOPED_TRACE(style == Pilot::Novice ? "novice" : "idle");
    const MatchRun run = playOneMatch(style);
    EXPECT_TRUE(run.finished);
    EXPECT_FALSE(run.failed);
    EXPECT_EQ(run.lines.rfind("match 1: rank ", 0), 0u) << run.lines;
    bool ended = false;
    for (const std::string& line : run.trace)
      ended = ended || line.find("\"event\": \"end\"") != std::string::npos;
    EXPECT_TRUE(ended);
  }
}

TEST(AutoplayTest, ThePilotClosesTheHostsOverlayAndGoesOnWithThePadsFocusShowingOnIt) {
  testing_support::GameEnv env;
  HostServices services;
  services.install();
  // As the desktop host starts the game: the pad's focus frame goes over the overlay.
  game::PadFocus::install([&services] { return services.frontOverlay(); });
  Autoplay pilot(1, stdout, Pilot::Skilled);
  env.bootToLobby();
  game::AdsUtils::getInstance()->showInstl();
  ASSERT_TRUE(services.overlayShowing());
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  for (int frame = 0; frame < 600 && !scene->getChildByName("ChooseLayer"); ++frame) {
    env.frames(1);
    pilot.afterFrame();
  }
  EXPECT_FALSE(services.overlayShowing());
  EXPECT_NE(scene->getChildByName("ChooseLayer"), nullptr);  // on to the next match
  game::PadFocus::uninstall();
  services.uninstall();
}

}  // namespace
}  // namespace host
