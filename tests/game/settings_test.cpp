// The player's settings over a real settings store: defaults, clamping, keeping across a restart,
// bindings and their conflicts, and what a change applies at once.
#include "game/data/Settings.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_engine.h"
#include "engine/base/director.h"
#include "engine/bridge/host_bridge.h"
#include "engine/storage/settings_store.h"
#include "game/kit/SoundManager.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

using testing_support::GameEnv;

// Checks the settings through the one shared Settings instance. Every test builds a GameEnv before
// its first call here. Values go in through the setters or straight into SettingsStore, and
// env.restartProfile() has the settings read the store again, so a check after it sees what was
// kept. The last two tests follow changes outward instead, to the audio engine, the director, the
// host window and listeners.
Settings& settings() {
  return Settings::getInstance();
}

TEST(Settings, DefaultsAreTodaysGame) {
  GameEnv env;
  EXPECT_EQ(settings().getMusicVolume(), 50);
  EXPECT_EQ(settings().getEffectsVolume(), 50);
  EXPECT_EQ(settings().getLanguage(), Language::Device);
  // Language::Device hands back the code it is given; a chosen language ignores it, as the next
  // test shows with "en" giving "zh".
  EXPECT_EQ(settings().languageCode("zh"), "zh");
  EXPECT_FALSE(settings().getFireToggle());
  EXPECT_FALSE(settings().getFullscreen());
  EXPECT_EQ(settings().getInterfaceScale(), 100);
  EXPECT_FALSE(settings().getFrameStats());
  EXPECT_EQ(settings().getScreenShake(), 100);
  EXPECT_FALSE(settings().getReducedFlashing());
  EXPECT_TRUE(settings().getGasPattern());
  EXPECT_EQ(settings().getHudTextSize(), 100);
  for (int n = 0; n < kMatchActionCount; ++n) {
    auto a = static_cast<MatchAction>(n);
    EXPECT_EQ(settings().getKey(a), Settings::defaultKey(a)) << n;
    EXPECT_EQ(settings().getPadButton(a), Settings::defaultPadButton(a)) << n;
  }
}

TEST(Settings, KeptAcrossARestartAndClamped) {
  GameEnv env;
  // Out-of-range input is pulled to the nearest bound: 130 becomes 100, -5 becomes 0, and a text
  // size of 999 becomes 150. The getters are read only after the restart.
  settings().setMusicVolume(130);
  settings().setEffectsVolume(-5);
  settings().setLanguage(Language::Chinese);
  settings().setFireToggle(true);
  settings().setFullscreen(true);
  settings().setInterfaceScale(140);
  settings().setFrameStats(true);
  settings().setScreenShake(0);
  settings().setReducedFlashing(true);
  settings().setGasPattern(false);
  settings().setHudTextSize(999);
  ASSERT_EQ(settings().setKey(MatchAction::Reload, "T"), Settings::Bind::Done);
  ASSERT_EQ(settings().setPadButton(MatchAction::Music, "Pad back"), Settings::Bind::Done);
  env.restartProfile();
  EXPECT_EQ(settings().getMusicVolume(), 100);
  EXPECT_EQ(settings().getEffectsVolume(), 0);
  EXPECT_EQ(settings().getLanguage(), Language::Chinese);
  EXPECT_EQ(settings().languageCode("en"), "zh");
  EXPECT_TRUE(settings().getFireToggle());
  EXPECT_TRUE(settings().getFullscreen());
  EXPECT_EQ(settings().getInterfaceScale(), 140);
  EXPECT_TRUE(settings().getFrameStats());
  EXPECT_EQ(settings().getScreenShake(), 0);
  EXPECT_TRUE(settings().getReducedFlashing());
  EXPECT_FALSE(settings().getGasPattern());
  EXPECT_EQ(settings().getHudTextSize(), 150);
  EXPECT_EQ(settings().getKey(MatchAction::Reload), "T");
  EXPECT_EQ(settings().getPadButton(MatchAction::Music), "Pad back");
  EXPECT_EQ(settings().getKey(MatchAction::Fire), "Space");
}

TEST(Settings, TamperedStoreValuesAreClampedAndDuplicatesDropped) {
  GameEnv env;
  auto& store = engine::SettingsStore::getInstance();
  // Writing to the store directly goes around the setters, so only the loading code can put these
  // values right.
  store.setIntegerForKey("set_musicVolume", 1000);
  store.setIntegerForKey("set_uiScale", 20);
  store.setIntegerForKey("set_language", 77);
  store.setIntegerForKey("set_key_5", 9999);  // Reload: no such key
  // Fire given "R" (place 18 of the list, stored as 18), which Reload has by default.
  store.setIntegerForKey("set_key_4", 18);
  env.restartProfile();
  EXPECT_EQ(settings().getMusicVolume(), 100);
  EXPECT_EQ(settings().getInterfaceScale(), 100);
  EXPECT_EQ(settings().getLanguage(), Language::Device);
  EXPECT_EQ(settings().getKey(MatchAction::Fire), "R");
  // Reload ends with no key, shown as an empty string: its stored 9999 names none, and its default
  // R now belongs to Fire.
  EXPECT_EQ(settings().getKey(MatchAction::Reload), "");
}

TEST(Settings, BindingConflictsAreRefused) {
  GameEnv env;
  MatchAction holder = MatchAction::Music;
  // holder is what the out-parameter must contain after the call. Music is the value put there
  // beforehand, so a row expecting Music says that no holding action was reported, even where the
  // result is Taken, as for Escape, Up and F11.
  struct Case {
    MatchAction action;
    const char* key;
    Settings::Bind result;
    MatchAction holder;
  };
  const Case cases[] = {
      {MatchAction::Reload, "Q", Settings::Bind::Taken, MatchAction::Treat},
      {MatchAction::Reload, "R", Settings::Bind::Done, MatchAction::Music},  // its own key
      {MatchAction::Reload, "Escape", Settings::Bind::Taken, MatchAction::Music},
      {MatchAction::Reload, "Up", Settings::Bind::Taken, MatchAction::Music},
      {MatchAction::Reload, "F11", Settings::Bind::Taken, MatchAction::Music},
      {MatchAction::Reload, "Pad a", Settings::Bind::NotBindable, MatchAction::Music},
      {MatchAction::Reload, "Nonsense", Settings::Bind::NotBindable, MatchAction::Music},
  };
  for (const Case& c : cases) {
    // Without this reset, Treat from the first row would still be here when the second row expects
    // Music.
    holder = MatchAction::Music;
    EXPECT_EQ(settings().setKey(c.action, c.key, &holder), c.result) << c.key;
    EXPECT_EQ(holder, c.holder) << c.key;
    // Reload keeps R after every row, so a refusal changes nothing and the rows do not depend on
    // each other.
    EXPECT_EQ(settings().getKey(MatchAction::Reload), "R") << c.key;
  }
  EXPECT_EQ(settings().setPadButton(MatchAction::Fire, "Pad x", &holder), Settings::Bind::Taken);
  EXPECT_EQ(holder, MatchAction::Reload);
  EXPECT_EQ(settings().setPadButton(MatchAction::Fire, "Pad start"), Settings::Bind::Taken);
  // Freed by a move, a key can be taken.
  ASSERT_EQ(settings().setKey(MatchAction::Treat, "G"), Settings::Bind::Done);
  EXPECT_EQ(settings().setKey(MatchAction::Reload, "Q"), Settings::Bind::Done);
  // The reset has to restore both bindings together, since Reload holds Q at this point and Q is
  // Treat's default.
  settings().resetBindings();
  EXPECT_EQ(settings().getKey(MatchAction::Reload), "R");
  EXPECT_EQ(settings().getKey(MatchAction::Treat), "Q");
  // The reset must reach the store too, or the restart would bring back Treat on G.
  env.restartProfile();
  EXPECT_EQ(settings().getKey(MatchAction::Treat), "Q");
}

TEST(Settings, ChangesApplyAtOnce) {
  GameEnv env;
  // Created before the changes, so the volumes must reach a manager that already exists; the next
  // test creates it afterwards.
  SoundManager::getInstance();
  auto& audio = engine::AudioEngine::getInstance();
  settings().setMusicVolume(20);
  settings().setEffectsVolume(80);
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.2f);
  EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.8f);
  settings().setFrameStats(true);
  EXPECT_TRUE(engine::Director::getInstance()->isDisplayStats());
  std::vector<int> asked;
  // The handler takes the place of the host's window call and records its argument. "(I)V" is a
  // JNI signature: one int in, nothing back.
  engine::HostBridge::getInstance().registerStaticMethod(
      "app/Window", "setFullscreen", "(I)V",
      [&](const engine::HostArgs& a) { asked.push_back(a.at(0)); });
  settings().setFullscreen(true);
  settings().setFullscreen(false);
  EXPECT_EQ(asked, (std::vector<int>{1, 0}));
  std::vector<Setting> heard;
  int id = settings().addListener([&](Setting s) { heard.push_back(s); });
  settings().setScreenShake(30);
  settings().setKey(MatchAction::Fire, "F");
  settings().removeListener(id);
  settings().setScreenShake(40);
  // The change to 40 is missing because the listener was gone by then. A new key is reported as
  // Bindings, without saying which action moved.
  EXPECT_EQ(heard, (std::vector<Setting>{Setting::ScreenShake, Setting::Bindings}));
}

TEST(Settings, VolumesReachANewSoundManager) {
  GameEnv env;
  settings().setMusicVolume(0);
  settings().setEffectsVolume(100);
  SoundManager::getInstance();
  EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance().getBackgroundMusicVolume(), 0.f);
  EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance().getEffectsVolume(), 1.f);
}

}  // namespace
}  // namespace game
