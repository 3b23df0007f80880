/*
 * Drives AudioEngine through its silent backend, which can record calls, and through SDL2_mixer on
 * SDL's dummy driver, so no sound hardware is needed. The engine, the file lookup and the
 * SDL_AUDIODRIVER variable are process-wide, so the fixture saves, replaces and restores them
 * around the tests. A test first settles the driver or forces silence, then lets getInstance()
 * create the engine with that choice, and calls destroyInstance() before making another. Effects
 * are followed by the id playEffect() returns, and load or device failures by counting messages in
 * a CapturedLog.
 */
#include "engine/audio/audio_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/resources/file_utils.h"
#include "tests/support/test_env.h"

namespace engine {
namespace {

using testing_support::CapturedLog;
using testing_support::TempDir;

// Each test starts without an engine, with SDL's dummy audio driver and a resource root of its
// own holding music/a.mp3 and music/b.mp3 (not real sound: enough for the silent backend) and
// music/broken.mp3 (garbage for the decoder).
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // Left empty when the variable was not set, which tells TearDown to unset it instead of
    // writing a value back. The text is copied because setenv below may invalidate the pointer
    // from getenv.
    if (driver) savedDriver_ = driver;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    savedRoot_ = files().getResourceRoot();
    savedPaths_ = files().getSearchPaths();
    std::filesystem::create_directory(res_.file("music"));
    for (const char* name : {"a.mp3", "b.mp3"})
      testing_support::writeFile(res_.file(std::string("music/") + name), "not decoded here");
    testing_support::writeFile(res_.file("music/broken.mp3"), std::string(4000, '\x5a'));
    useRoot(res_.path());
    AudioEngine::destroyInstance();
  }
  // The engine goes first, while the driver variable and the resource root it was created with are
  // still in place.
  void TearDown() override {
    AudioEngine::destroyInstance();
    if (savedDriver_)
      setenv("SDL_AUDIODRIVER", savedDriver_->c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
    files().setResourceRoot(savedRoot_);
    files().setSearchPaths(savedPaths_);
  }
  static FileUtils& files() { return FileUtils::getInstance(); }
  // With "music" as the search path, a bare name such as "a.mp3" is looked up as music/a.mp3 under
  // the given root.
  static void useRoot(const std::string& root) {
    files().setResourceRoot(root);
    files().setSearchPaths({"music"});
  }
  static AudioEngine& audio() { return AudioEngine::getInstance(); }
  // Recording lasts only as long as the instance, so it has to be asked for again after a
  // destroyInstance(), which calling this helper does.
  static AudioEngine& silentAudio() {
    AudioEngine::useSilentBackend();
    AudioEngine::recordSilentCalls();
    return AudioEngine::getInstance();
  }
  // The real backend on the dummy driver; fails the test when it does not come up.
  static AudioEngine& mixerAudio() {
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a reference cannot do. The caller therefore goes on even when the check fails.
    AudioEngine& a = AudioEngine::getInstance();
    EXPECT_FALSE(a.isSilent()) << "SDL2_mixer did not open the dummy audio driver";
    return a;
  }

  TempDir res_;
  std::optional<std::string> savedDriver_;
  std::string savedRoot_;
  std::vector<std::string> savedPaths_;
};

TEST_F(AudioTest, SilentBackendRecordsEveryCallWithItsValues) {
  AudioEngine& a = silentAudio();
  ASSERT_TRUE(a.isSilent());
  a.setEffectsVolume(0.5f);
  a.setBackgroundMusicVolume(0.5f);
  a.preloadEffect("a.mp3");
  int first = a.playEffect("a.mp3");
  int second = a.playEffect("b.mp3", true, 1.5f, -0.25f, 0.8f);
  // Pan 3 and volume 7 lie out of range; both are expected in the record as 1, the upper limit.
  int clamped = a.playEffect("a.mp3", false, 1.0f, 3.0f, 7.0f);
  EXPECT_GT(first, 0);
  EXPECT_GT(second, first);
  EXPECT_GT(clamped, second);
  a.pauseEffect(second);
  a.resumeEffect(second);
  a.stopEffect(second);
  // An id that belongs to no effect is accepted, and the call is still recorded.
  a.stopEffect(-1);
  a.stopAllEffects();
  a.playBackgroundMusic("b.mp3", true);
  a.pauseBackgroundMusic();
  a.resumeBackgroundMusic();
  a.stopBackgroundMusic();
  a.stopBackgroundMusic(true);
  a.setEffectsVolume(2.0f);
  a.setBackgroundMusicVolume(-1.0f);
  a.setBackgroundMusicVolume(NAN);  // ignored: the volume stays 0

  // Fields not named here take the defaults declared in AudioCall, and the loop below compares
  // those too. The ignored NAN still makes an entry holding the volume in force, hence two
  // bgVolume entries of 0 at the end.
  const std::vector<AudioCall> expected = {
      {.op = "effectsVolume", .value = 0.5f},
      {.op = "bgVolume", .value = 0.5f},
      {.op = "preload", .file = "a.mp3"},
      {.op = "play", .file = "a.mp3", .id = first, .value = 1},
      {.op = "play",
       .file = "b.mp3",
       .id = second,
       .loop = true,
       .value = 0.8f,
       .pitch = 1.5f,
       .pan = -0.25f},
      {.op = "play", .file = "a.mp3", .id = clamped, .value = 1, .pan = 1},
      {.op = "pause", .id = second},
      {.op = "resume", .id = second},
      {.op = "stop", .id = second},
      {.op = "stop", .id = -1},
      {.op = "stopAll"},
      {.op = "bgPlay", .file = "b.mp3", .loop = true},
      {.op = "bgPause"},
      {.op = "bgResume"},
      {.op = "bgStop"},
      {.op = "bgStop", .release = true},
      {.op = "effectsVolume", .value = 1},
      {.op = "bgVolume", .value = 0},
      {.op = "bgVolume", .value = 0},
  };
  const std::vector<AudioCall>& got = a.recordedCalls();
  // Fatal, because the loop indexes got by the length of expected and would read past the end of a
  // shorter record.
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("call " + std::to_string(i) + ": " + expected[i].op);
    EXPECT_EQ(got[i].op, expected[i].op);
    EXPECT_EQ(got[i].file, expected[i].file);
    EXPECT_EQ(got[i].id, expected[i].id);
    EXPECT_EQ(got[i].loop, expected[i].loop);
    EXPECT_FLOAT_EQ(got[i].value, expected[i].value);
    EXPECT_FLOAT_EQ(got[i].pitch, expected[i].pitch);
    EXPECT_FLOAT_EQ(got[i].pan, expected[i].pan);
    EXPECT_EQ(got[i].release, expected[i].release);
  }
  // The setters clamp as well: 2.0 was stored as 1 and -1.0 as 0.
  EXPECT_FLOAT_EQ(a.getEffectsVolume(), 1.0f);
  EXPECT_FLOAT_EQ(a.getBackgroundMusicVolume(), 0.0f);
  a.clearRecordedCalls();
  EXPECT_TRUE(a.recordedCalls().empty());
}

TEST_F(AudioTest, SilentBackendKeepsNoRecordUnlessAsked) {
  // A headless run plays for hours: a record nobody reads would grow with every shot.
  AudioEngine::useSilentBackend();
  AudioEngine& a = AudioEngine::getInstance();
  // Even values of i start a loop and odd ones a single play, so both kinds are covered.
  for (int i = 0; i < 1000; ++i) a.stopEffect(a.playEffect("a.mp3", i % 2 == 0));
  EXPECT_TRUE(a.recordedCalls().empty());
  // Takes effect on the running instance from the next call on: of the 1001 plays so far only the
  // last is in the record.
  AudioEngine::recordSilentCalls();
  a.playEffect("a.mp3");
  EXPECT_EQ(a.recordedCalls().size(), 1u);
  AudioEngine::destroyInstance();  // asking ends with the instance
  // The forced silence ended with the instance too, so it is set again; the empty record below
  // then comes from recording being off, not from another backend.
  AudioEngine::useSilentBackend();
  AudioEngine::getInstance().playEffect("a.mp3");
  EXPECT_TRUE(AudioEngine::getInstance().recordedCalls().empty());
}

// With no sound to wait for, a single play counts as ended at once, while a loop counts as
// playing, even when paused, until it is stopped by id or by stopAllEffects().
TEST_F(AudioTest, SilentBackendKeepsLoopsPlayingUntilStopped) {
  AudioEngine& a = silentAudio();
  int once = a.playEffect("a.mp3");
  int loopA = a.playEffect("a.mp3", true);
  int loopB = a.playEffect("b.mp3", true);
  EXPECT_FALSE(a.isEffectPlaying(once));
  EXPECT_TRUE(a.isEffectPlaying(loopA));
  a.pauseEffect(loopA);
  EXPECT_TRUE(a.isEffectPlaying(loopA));
  a.stopEffect(loopA);
  EXPECT_FALSE(a.isEffectPlaying(loopA));
  EXPECT_TRUE(a.isEffectPlaying(loopB));
  a.stopAllEffects();
  EXPECT_FALSE(a.isEffectPlaying(loopB));
  EXPECT_FALSE(a.isEffectPlaying(-1));
}

// Both backends: a missing file plays as -1 and is reported once however often it is asked for.
TEST_F(AudioTest, MissingFileReturnsMinusOneAndIsLoggedOnce) {
  for (bool silent : {true, false}) {
    SCOPED_TRACE(silent ? "silent" : "SDL2_mixer");
    // The second pass needs a new instance, or it would go on with the silent backend of the
    // first.
    AudioEngine::destroyInstance();
    useRoot(res_.path());  // forgets which names the lookup has reported
    CapturedLog log;
    AudioEngine& a = silent ? silentAudio() : mixerAudio();
    a.preloadEffect("nosuch.mp3");
    EXPECT_EQ(a.playEffect("nosuch.mp3"), -1);
    EXPECT_EQ(a.playEffect("nosuch.mp3", true), -1);
    a.playBackgroundMusic("nosuch.mp3", true);
    // One preload, two effect plays and one music start asked for the file, yet they share a
    // single message.
    EXPECT_EQ(log.count(Msg::AudioLoad), 1);
    EXPECT_TRUE(log.contains("'nosuch.mp3'"));
    // The lookup's own line names the paths tried.
    EXPECT_TRUE(log.contains(res_.file("music/nosuch.mp3")));
  }
}

// Needs the real mixer, since the silent backend does not decode. Effects and music share the
// report: three requests for the broken file give one message.
TEST_F(AudioTest, UndecodableFileReturnsMinusOneAndIsLoggedOnce) {
  CapturedLog log;
  AudioEngine& a = mixerAudio();
  a.preloadEffect("broken.mp3");
  EXPECT_EQ(a.playEffect("broken.mp3"), -1);
  a.playBackgroundMusic("broken.mp3", false);
  EXPECT_EQ(log.count(Msg::AudioLoad), 1);
  EXPECT_TRUE(log.contains(res_.file("music/broken.mp3")));
  EXPECT_TRUE(log.contains("cannot be decoded"));
}

// Polls until the effect has ended; false when it is still on after `seconds`.
bool waitUntilEnded(AudioEngine& a, int id, double seconds) {
  // The steady clock only moves forward, so a change of the system time can neither cut the wait
  // short nor stretch it.
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (a.isEffectPlaying(id)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST_F(AudioTest, MixerDecodesAndPlaysARealMp3) {
  useRoot(testing_support::resourceRoot());
  // The skip leaves the test body here, but TearDown still runs and puts the saved root back.
  if (!files().isFileExist("click.mp3")) GTEST_SKIP() << "res/music/click.mp3 is not there yet";
  CapturedLog log;
  AudioEngine& a = mixerAudio();
  a.setEffectsVolume(0.5f);
  a.setBackgroundMusicVolume(0.5f);
  a.preloadEffect("click.mp3");

  int once = a.playEffect("click.mp3");
  ASSERT_GT(once, 0);
  EXPECT_TRUE(a.isEffectPlaying(once));
  // A finished channel is reported from the audio thread; the id is forgotten afterwards.
  EXPECT_TRUE(waitUntilEnded(a, once, 10.0));

  // These three loop so that they cannot end by themselves before the checks below, however short
  // the clip is.
  int loop = a.playEffect("click.mp3", true, 1.0f, -0.5f, 0.5f);
  int pitched = a.playEffect("click.mp3", true, 1.5f, 0.5f);
  int pitched2 = a.playEffect("click.mp3", true, 0.5f);
  EXPECT_GT(loop, once);
  EXPECT_GT(pitched, loop);
  EXPECT_GT(pitched2, pitched);
  // Two of the plays ask for another pitch, 1.5 and 0.5, and together they give one message.
  EXPECT_EQ(log.count(Msg::BackendFeature), 1);  // pitch: said once, played unpitched
  a.pauseEffect(loop);
  EXPECT_TRUE(a.isEffectPlaying(loop));
  a.resumeEffect(loop);
  a.setEffectsVolume(0.25f);  // reaches the playing channels too
  a.stopEffect(loop);
  EXPECT_FALSE(a.isEffectPlaying(loop));
  EXPECT_TRUE(a.isEffectPlaying(pitched));
  a.stopAllEffects();
  EXPECT_FALSE(a.isEffectPlaying(pitched));
  EXPECT_FALSE(a.isEffectPlaying(pitched2));

  // More effects at once than the first channel allocation holds.
  std::vector<int> many;
  // Loops again, so an id that is no longer playing would mean a later play took its channel.
  for (int i = 0; i < 40; ++i) many.push_back(a.playEffect("click.mp3", true));
  for (int id : many) EXPECT_TRUE(a.isEffectPlaying(id)) << id;
  a.stopAllEffects();

  a.playBackgroundMusic("click.mp3", true);
  a.pauseBackgroundMusic();
  a.resumeBackgroundMusic();
  a.stopBackgroundMusic(true);
  // Starts the same file after a stop with release, so the music has to be playable again; a
  // failed load would show in the AudioLoad count at the end.
  a.playBackgroundMusic("click.mp3", false);
  a.stopBackgroundMusic();

  EXPECT_FLOAT_EQ(a.getEffectsVolume(), 0.25f);
  EXPECT_FLOAT_EQ(a.getBackgroundMusicVolume(), 0.5f);
  EXPECT_TRUE(a.recordedCalls().empty());
  EXPECT_EQ(log.count(Msg::AudioLoad), 0);
}

TEST_F(AudioTest, ADeviceOpenedInTheBackgroundIsWhatTheInstanceUses) {
  struct Case {
    const char* driver;
    bool silentBefore, silentAfter;  // useSilentBackend() before or after the opening starts
    // The expected isSilent() once the instance exists. Silence comes either from the force,
    // without a message, or from a driver that does not open, with one AudioNoDevice message.
    bool silent;
    int noDeviceMessages;
  };
  const Case cases[] = {
      {"dummy", false, false, false, 0},
      {"no-such-driver", false, false, true, 1},
      {"dummy", true, false, true, 0},  // nothing is opened
      {"dummy", false, true, true, 0},  // the opened device is closed again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + (c.silentBefore ? " silent before" : "") +
                 (c.silentAfter ? " silent after" : ""));
    // Set before the opening starts, since that is when SDL's choice of driver has to be in place.
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    CapturedLog log;
    if (c.silentBefore) AudioEngine::useSilentBackend();
    AudioEngine::openDeviceInBackground();
    if (c.silentAfter) AudioEngine::useSilentBackend();
    // This audio() call creates the instance, which takes over the opened device or falls back to
    // silence. It must come before the message count below.
    EXPECT_EQ(audio().isSilent(), c.silent);
    EXPECT_EQ(log.count(Msg::AudioNoDevice), c.noDeviceMessages) << log.text();
    AudioEngine::destroyInstance();
  }
  // One never taken is closed with the instance, so the next one picks afresh.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioEngine::openDeviceInBackground();
  AudioEngine::destroyInstance();
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // Were the dummy device opened above still waiting, this instance would take it and not be
  // silent.
  EXPECT_TRUE(audio().isSilent());
}

TEST_F(AudioTest, BackendIsPickedAgainAfterDestroyInstance) {
  {
    CapturedLog log;
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_TRUE(audio().isSilent());
    EXPECT_EQ(log.count(Msg::AudioNoDevice), 1);
    // The fallback to silence still hands out valid ids, so callers need no special case for a
    // machine without audio.
    EXPECT_GT(audio().playEffect("a.mp3", true), 0);
  }
  AudioEngine::destroyInstance();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioEngine& a = mixerAudio();
  a.setEffectsVolume(0.5f);

  // Forcing the silent backend replaces the running one and keeps the volume.
  AudioEngine::useSilentBackend();
  // The reference a stays valid: only the backend inside the instance was swapped. After
  // destroyInstance() below it must not be used, so the last checks go through audio().
  EXPECT_TRUE(a.isSilent());
  EXPECT_FLOAT_EQ(a.getEffectsVolume(), 0.5f);

  // The force ends with the instance.
  AudioEngine::destroyInstance();
  EXPECT_FALSE(audio().isSilent());
  // A new instance starts at full volume; the 0.5 set earlier survives a change of backend but not
  // the end of the instance.
  EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.0f);
}

}  // namespace
}  // namespace engine
