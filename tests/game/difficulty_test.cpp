// The difficulty levels: their names, and how the profile and a run keep the chosen one.
#include "game/data/Difficulty.h"

#include <gtest/gtest.h>

#include "engine/storage/settings_store.h"
#include "game/data/DataManager.h"
#include "game/world/SpriteManager.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

using testing_support::GameEnv;

TEST(DifficultyTest, NamesParseInAnyCase) {
  struct Case {
    const char* name;
    bool ok;
    Difficulty level;
  };
  const Case cases[] = {
      {"Recruit", true, Difficulty::Recruit},   {"recruit", true, Difficulty::Recruit},
      {"STANDARD", true, Difficulty::Standard}, {"vEtErAn", true, Difficulty::Veteran},
      {"", false, {}},                          {"Recruits", false, {}},
      {"Stand", false, {}},                     {" Veteran", false, {}},
      {"hard", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Difficulty d = Difficulty::Standard;
    EXPECT_EQ(parseDifficulty(c.name, d), c.ok);
    if (c.ok) {
      EXPECT_EQ(d, c.level);
    }
  }
  // Every level's own name reads back as that level, and codes round-trip.
  for (Difficulty level : kDifficulties) {
    Difficulty d = Difficulty::Recruit;
    EXPECT_TRUE(parseDifficulty(difficultyName(level), d));
    EXPECT_EQ(d, level);
    EXPECT_EQ(difficultyOfCode(difficultyCode(level)), level);
  }
  EXPECT_EQ(difficultyOfCode(7), Difficulty::Recruit);
  EXPECT_EQ(difficultyOfCode(-1), Difficulty::Recruit);
}

// Standard is the game as designed: its row holds the designed numbers, so every rule that reads
// the table plays as it did before there were levels.
TEST(DifficultyTest, StandardHoldsTheDesignedNumbers) {
  const DifficultyTuning& t = difficultyTuning(Difficulty::Standard);
  EXPECT_EQ(t.botAimSpread, 0);
  EXPECT_EQ(t.botReaction, 0);
  EXPECT_EQ(t.botShotPause, 0);
  EXPECT_EQ(t.botSightOfPlayer, AITargetSearch{}.targetDistance);
  EXPECT_EQ(t.botSightIntoGrass, 0);
  EXPECT_EQ(t.botsOnPlayerAtOnce, kAnyNumberOfBots);
  EXPECT_EQ(t.botFollowPlayerWait, 1);
  EXPECT_EQ(t.playerLandingGrace, 0);
  EXPECT_EQ(t.botLandingClearance, 0);
  EXPECT_EQ(t.playerKillHeal, 300);
  EXPECT_EQ(t.botKillHeal, 300);
  // Outside a match the rules play Standard.
  EXPECT_EQ(getMatchDifficulty(), Difficulty::Standard);
}

TEST(DifficultyTest, ANewProfileIsRecruitAndKeepsTheChoice) {
  GameEnv env;
  DataManager* dm = DataManager::getInstance();
  EXPECT_EQ(dm->getDifficulty(), Difficulty::Recruit);
  dm->setDifficulty(Difficulty::Veteran);
  env.restartProfile();
  EXPECT_EQ(DataManager::getInstance()->getDifficulty(), Difficulty::Veteran);
}

TEST(DifficultyTest, ARunLevelLeavesTheProfileAlone) {
  GameEnv env;
  DataManager::setRunDifficulty(Difficulty::Standard);
  EXPECT_EQ(DataManager::getInstance()->getDifficulty(), Difficulty::Standard);
  EXPECT_EQ(engine::SettingsStore::getInstance().getIntegerForKey("difficulty", -1), -1);
  // The player's own choice replaces the run's level at once and is kept.
  DataManager::getInstance()->setDifficulty(Difficulty::Veteran);
  EXPECT_EQ(DataManager::getInstance()->getDifficulty(), Difficulty::Veteran);
  env.restartProfile();
  EXPECT_EQ(DataManager::getInstance()->getDifficulty(), Difficulty::Veteran);
}

}  // namespace
}  // namespace game
