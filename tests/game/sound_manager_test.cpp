// The sound manager under the music flag, through the silent backend's record of calls.
#include "game/kit/SoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "game/data/DataManager.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

// Checks SoundManager mainly through the audio engine's log of calls, which ops() reduces to
// operation names in call order. Tests that compare the log exactly clear it after their setup,
// since calls such as the preloads would otherwise be counted. Every test creates its own GameEnv
// before it fetches the manager.
std::vector<std::string> ops() {
  std::vector<std::string> out;
  for (const auto& c : engine::AudioEngine::getInstance().recordedCalls()) out.push_back(c.op);
  return out;
}

TEST(SoundManager, PreloadsTheTwentyNineEffectsAtHalfVolume) {
  testing_support::GameEnv env;
  SoundManager::getInstance();
  const auto& calls = engine::AudioEngine::getInstance().recordedCalls();
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](auto& c) { return c.op == "preload"; }),
            29);
  EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance().getEffectsVolume(), 0.5f);
  EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance().getBackgroundMusicVolume(), 0.5f);
}

TEST(SoundManager, TheMusicFlagRulesEveryEffect) {
  testing_support::GameEnv env;
  SoundManager* sound = SoundManager::getInstance();
  auto& audio = engine::AudioEngine::getInstance();
  int id = sound->playEffectMusic("click.mp3", true);
  EXPECT_GT(id, 0);
  audio.clearRecordedCalls();
  DataManager::getInstance()->setIsMusic(false);
  // Switching the flag off pauses the background music only; the effect started above stays active
  // in the engine.
  EXPECT_EQ(ops(), (std::vector<std::string>{"bgPause"}));  // effects already playing go on
  EXPECT_TRUE(audio.isEffectPlaying(id));
  audio.clearRecordedCalls();
  EXPECT_EQ(sound->playEffectMusic("click.mp3", false), -1);
  // -1 is what the refused play returned, so passing it back must be harmless. With the flag off,
  // even stopping the live id reaches no backend call.
  sound->stopEffectMusic(-1);
  sound->stopEffectMusic(id);
  sound->playBtnClickAudio();
  EXPECT_TRUE(ops().empty());
}

TEST(SoundManager, TrackBookkeeping) {
  testing_support::GameEnv env;
  SoundManager* sound = SoundManager::getInstance();
  auto& audio = engine::AudioEngine::getInstance();
  audio.clearRecordedCalls();
  sound->playGameBgMusic(1);
  sound->playGameBgMusic(1);
  // Track 1 is already current at the start, so asking for it twice causes no call.
  EXPECT_TRUE(ops().empty());
  EXPECT_EQ(sound->getCurrentTrack(), 1);
  sound->playGameBgMusic(2);
  EXPECT_EQ(ops(), (std::vector<std::string>{"bgStop"}));
  // The last call is the stop made when changing to track 2, and it must not ask for the old track
  // to be released.
  EXPECT_FALSE(audio.recordedCalls().back().release);
  EXPECT_EQ(sound->getCurrentTrack(), 2);
}

TEST(SoundManager, ResumeBeforeAnyTrackStartsTrackOne) {
  testing_support::GameEnv env;
  SoundManager* sound = SoundManager::getInstance();
  sound->resumeGameBgMusic();
  EXPECT_TRUE(sound->isMusicStarted());
  EXPECT_EQ(sound->getCurrentTrack(), 1);
}

}  // namespace
}  // namespace game
