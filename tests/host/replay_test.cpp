// Replays: a recorded autoplay match, played by a player who rebound fire and toggles it, plays
// again with every state hash matching, twice, and leaves the replaying player's own settings as
// they were; an input or a binding changed in the file is caught at the first checkpoint after
// it, naming what differs; a damaged, cut or foreign file is refused with a reason and never read
// past its end.
#include "host/replay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/input/key_input.h"
#include "engine/math/random.h"
#include "engine/storage/settings_store.h"
#include "game/data/Settings.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"
#include "host/battle_map.h"
#include "host/autoplay.h"
#include "host/build_info.h"
#include "tests/support/game_env.h"

namespace host {
namespace {

struct Recorded {
  ReplayFile file;
  std::string bytes;
  int hashes = 0;
};

// The key the recorded player fires with, toggled, beside the pilot's touches: a burst of
// kBurst frames every kBurstEvery.
constexpr const char* kFireKey = "K";
constexpr int kBurstEvery = 600, kBurst = 20;  // frames

// One autoplay match from a fresh profile, recorded. Its player fires with K, toggled (a press
// starts firing, the next stops it), and has the interface grown to 150%: the same input plays
// another match under the default settings.
Recorded recordOneMatch() {
  Recorded out;
  testing_support::GameEnv env;
  engine::random::seed(5489u);
  const std::string path = env.profile.file("match.replay");
  game::Settings& settings = game::Settings::getInstance();
  EXPECT_EQ(settings.setKey(game::MatchAction::Fire, kFireKey), game::Settings::Bind::Done);
  settings.setFireToggle(true);
  settings.setInterfaceScale(150);
  {
    ReplayRecorder recorder(path, "", 1136, 640);
    Autoplay pilot(1, std::fopen("/dev/null", "w"));
    env.bootToLobby();
    for (int frame = 0; frame < 60 * 3600 && !pilot.finished(); ++frame) {
      if (frame % kBurstEvery == 0 || frame % kBurstEvery == kBurst) {
        engine::KeyInput::getInstance().keyChanged(kFireKey, true);
        engine::KeyInput::getInstance().keyChanged(kFireKey, false);
      }
      env.frames(1);
      recorder.passDone();
      pilot.afterFrame();
    }
    EXPECT_TRUE(pilot.finished());
    EXPECT_EQ(recorder.lastWritten(), path);
  }
  std::ifstream in(path, std::ios::binary);
  out.bytes.assign(std::istreambuf_iterator<char>(in), {});
  std::string error;
  EXPECT_TRUE(loadReplay(path, out.file, error)) << error;
  for (const ReplayStep& s : out.file.steps) out.hashes += s.kind == ReplayStep::Kind::Hashes;
  game::SpriteManager::destroyInstance();
  engine::KeyInput::getInstance().releaseAll();
  return out;
}

struct Played {
  ReplayPlayer::Status status = ReplayPlayer::Status::Running;
  int matched = 0;
  int frame = 0;
  std::string out, err;
  // The replaying player's own settings once the replay is over, and whether any reached the store.
  game::Settings::MatchControls after;
  bool stored = false;
};

// Plays `file` from the lobby of a fresh profile.
Played play(const ReplayFile& file) {
  Played p;
  char *outText = nullptr, *errText = nullptr;
  std::size_t outSize = 0, errSize = 0;
  std::FILE* out = open_memstream(&outText, &outSize);
  std::FILE* err = open_memstream(&errText, &errSize);
  {
    testing_support::GameEnv env;
    engine::random::seed(12345u);  // whatever the generators held, the file sets them
    env.bootToLobby();
    EXPECT_TRUE(ReplayPlayer::lobbyShows());
    {
      ReplayPlayer player(file, "match.replay", nullptr, out, err);
      player.begin();
      while (player.step() == ReplayPlayer::Status::Running) {
      }
      p.status = player.status();
      p.matched = player.hashesMatched();
      p.frame = player.frame();
      game::SpriteManager::destroyInstance();
      engine::KeyInput::getInstance().releaseAll();
    }
    p.after = game::Settings::getInstance().getMatchControls();
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    p.stored = store.getIntegerForKey("set_key_4", 0) != 0 ||
               store.getBoolForKey("set_fireToggle", false) ||
               store.getIntegerForKey("set_uiScale", 100) != 100;
  }
  std::fclose(out);
  std::fclose(err);
  p.out.assign(outText, outSize);
  p.err.assign(errText, errSize);
  std::free(outText);
  std::free(errText);
  return p;
}

class ReplayTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { recorded_ = new Recorded(recordOneMatch()); }
  static void TearDownTestSuite() { delete recorded_; }
  static Recorded* recorded_;
};
Recorded* ReplayTest::recorded_ = nullptr;

TEST_F(ReplayTest, ARecordedMatchPlaysAgainWithEveryHashMatchingTwice) {
  const Recorded& r = *recorded_;
  EXPECT_EQ(r.file.header.controls.bindings.keys[std::size_t(game::MatchAction::Fire)], kFireKey);
  // A match of several minutes, hashed every second, in a small file.
  EXPECT_GT(r.hashes, 30);
  EXPECT_LT(r.bytes.size(), 200u * 1024) << r.bytes.size();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const Played p = play(r.file);
    EXPECT_EQ(p.status, ReplayPlayer::Status::Done) << p.err;
    EXPECT_EQ(p.matched, r.hashes);
    EXPECT_EQ(p.out, "replay ok: " + std::to_string(r.hashes) + " hashes matched\n");
    // The recorded player's settings were borrowed for the replay only.
    EXPECT_EQ(p.after.bindings.keys[std::size_t(game::MatchAction::Fire)], "Space");
    EXPECT_FALSE(p.after.fireToggle);
    EXPECT_EQ(p.after.interfaceScale, 100);
    EXPECT_FALSE(p.stored);
  }
}

TEST_F(ReplayTest, AChangedInputIsCaughtAtTheFirstCheckpointAfterIt) {
  ReplayFile changed = recorded_->file;
  // A drag of the joystick a quarter of the way through the match (the player still lives),
  // pushed further to one side.
  int frame = 0, changedFrame = -1, caughtAt = -1;
  std::size_t middle = changed.steps.size() / 4;
  for (std::size_t i = 0; i < changed.steps.size(); ++i) {
    ReplayStep& s = changed.steps[i];
    if (s.kind == ReplayStep::Kind::Frame) ++frame;
    if (changedFrame < 0 && i >= middle && s.kind == ReplayStep::Kind::Input &&
        s.input.kind == engine::RawInput::Kind::TouchMoved) {
      s.input.at.x += 60;
      changedFrame = frame;
    }
    if (changedFrame >= 0 && caughtAt < 0 && s.kind == ReplayStep::Kind::Hashes) caughtAt = frame;
  }
  ASSERT_GE(changedFrame, 0);
  ASSERT_GE(caughtAt, 0);
  ReplayFile decoded;
  std::string error;
  ASSERT_TRUE(decodeReplay(encodeReplay(changed), decoded, error)) << error;
  const Played p = play(decoded);
  EXPECT_EQ(p.status, ReplayPlayer::Status::Mismatch);
  EXPECT_EQ(p.frame, caughtAt);
  EXPECT_NE(p.err.find("frame " + std::to_string(caughtAt) + ": "), std::string::npos) << p.err;
  EXPECT_NE(p.err.find(" differs"), std::string::npos) << p.err;
  EXPECT_EQ(p.out, "");
}

// The same input under other settings plays another match: each setting the header carries is
// caught at a checkpoint when it is changed back to its default (at 100% the controls lie
// elsewhere, so the recorded touches land elsewhere).
TEST_F(ReplayTest, TheSameInputUnderTheDefaultSettingsIsCaught) {
  struct Case {
    const char* what;
    void (*change)(game::Settings::MatchControls&);
  } cases[] = {
      {"fire key", [](game::Settings::MatchControls& c) {
         c.bindings.keys[std::size_t(game::MatchAction::Fire)] = "Space";
       }},
      {"fire toggle", [](game::Settings::MatchControls& c) { c.fireToggle = false; }},
      {"interface scale", [](game::Settings::MatchControls& c) { c.interfaceScale = 100; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReplayFile changed = recorded_->file;
    c.change(changed.header.controls);
    const Played p = play(changed);
    EXPECT_EQ(p.status, ReplayPlayer::Status::Mismatch);
    EXPECT_NE(p.err.find("match.replay': frame "), std::string::npos) << p.err;
  }
}

TEST_F(ReplayTest, DamagedCutAndForeignFilesAreRefusedWithAReason) {
  const std::string& good = recorded_->bytes;
  std::string flipped = good;
  flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x5a);
  std::string bigSize = good;
  for (int i = 12; i < 16; ++i) bigSize[i] = char(0xff);  // the body's size field
  std::string formatOne = good;
  formatOne[8] = 1;  // the format field
  ReplayFile bindings = recorded_->file;
  bindings.header.controls.bindings.keys[std::size_t(game::MatchAction::Reload)] = kFireKey;
  const std::string twice = encodeReplay(bindings);
  bindings = recorded_->file;
  bindings.header.controls.bindings.keys[std::size_t(game::MatchAction::Treat)] = "Escape";
  const std::string reserved = encodeReplay(bindings);
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "not a replay file"},
      {"other magic", "NOTREPLAY" + good.substr(9), "not a replay file"},
      {"cut in the header", good.substr(0, 10), "ends inside its header"},
      {"cut in the body", good.substr(0, good.size() / 2), "damaged or cut short"},
      {"one byte changed", flipped, "damaged"},
      {"size out of range", bigSize, "out of range"},
      {"format 1", formatOne, "from another version of the game (this one reads format 2)"},
      {"one key bound twice", twice, "'K' is bound to both ui_set_act_fire and ui_set_act_reload"},
      {"a reserved key bound", reserved, "'Escape' (ui_set_act_treat) is kept by the game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReplayFile out;
    std::string error;
    EXPECT_FALSE(decodeReplay(c.bytes, out, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  testing_support::TempDir dir;
  ReplayFile other = recorded_->file;
  other.header.commit = "0123456789ab";
  std::ofstream(dir.file("other.replay"), std::ios::binary) << encodeReplay(other);
  other = recorded_->file;
  other.header.contentHash ^= 1;
  std::ofstream(dir.file("content.replay"), std::ios::binary) << encodeReplay(other);
  ReplayFile out;
  std::string error;
  EXPECT_FALSE(loadReplay(dir.file("other.replay"), out, error));
  EXPECT_NE(error.find("(commit 0123456789ab)"), std::string::npos) << error;
  EXPECT_NE(error.find(dir.file("other.replay")), std::string::npos) << error;
  EXPECT_FALSE(loadReplay(dir.file("content.replay"), out, error));
  EXPECT_NE(error.find("other game files"), std::string::npos) << error;
  EXPECT_FALSE(loadReplay(dir.file("missing.replay"), out, error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

// A match on a player's map names the map and a hash of its files: the replay plays on that map
// only, and not once the map or one of the files it reads (its tile set, its picture) changed.
TEST_F(ReplayTest, AReplayOfAPlayersMapPlaysOnlyOnThatMapAsItWas) {
  namespace fs = std::filesystem;
  testing_support::GameEnv env;
  testing_support::TempDir dir;
  const std::string shipped = testing_support::resourceRoot() + "/map/starter";
  fs::copy(shipped, dir.file("starter"));
  const std::string map = dir.file("starter/starter.tmx"), other = shipped + "/starter.tmx";
  ReplayFile onMap = recorded_->file;
  onMap.header.battleMap = map;
  std::string why;
  ASSERT_TRUE(battleMapHash(map, onMap.header.battleMapHash, why)) << why;
  std::ofstream(dir.file("map.replay"), std::ios::binary) << encodeReplay(onMap);
  std::ofstream(dir.file("own.replay"), std::ios::binary) << encodeReplay(recorded_->file);
  struct Case {
    const char* what;
    std::string chosen;  // "" the game's own map
    const char* replay;
    std::function<void()> before;
    std::string said;  // "" it loads
  } cases[] = {
      {"its map not chosen yet", "", "map.replay", nullptr, ""},
      {"its map chosen", map, "map.replay", nullptr, ""},
      {"another map chosen", other, "map.replay", nullptr,
       "recorded on the map '" + map + "', not on '" + other + "'"},
      {"a player's map chosen for the game's own", map, "own.replay", nullptr,
       "recorded on the game's own map, not on '" + map + "'"},
      {"the tile set's picture changed", "", "map.replay",
       [&] { std::ofstream(dir.file("starter/starter_tiles.png"), std::ios::app) << ' '; },
       "whose files have changed since"},
      {"the tile set changed", "", "map.replay",
       [&] {
         fs::copy_file(shipped + "/starter_tiles.png", dir.file("starter/starter_tiles.png"),
                       fs::copy_options::overwrite_existing);
         std::ofstream(dir.file("starter/starter.tsx"), std::ios::app) << ' ';
       },
       "whose files have changed since"},
      {"the map gone", "", "map.replay", [&] { fs::remove_all(dir.file("starter")); },
       "which cannot be read now"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) c.before();
    game::GameMap::setBattleMapFile(c.chosen);
    ReplayFile out;
    const bool loaded = loadReplay(dir.file(c.replay), out, why);
    EXPECT_EQ(loaded, c.said.empty()) << why;
    if (!c.said.empty()) {
      EXPECT_NE(why.find(c.said), std::string::npos) << why;
    }
  }
  game::GameMap::setBattleMapFile("");
}

}  // namespace
}  // namespace host
