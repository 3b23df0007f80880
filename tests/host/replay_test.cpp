// Replays: a recorded autoplay match plays again with every state hash matching, twice; an input
// changed in the file is caught at the first checkpoint after it, naming what differs; a damaged,
// cut or foreign file is refused with a reason and never read past its end.
#include "host/replay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/input/key_input.h"
#include "engine/math/random.h"
#include "game/world/SpriteManager.h"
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

// One autoplay match from a fresh profile, recorded.
Recorded recordOneMatch() {
  Recorded out;
  testing_support::GameEnv env;
  engine::random::seed(5489u);
  const std::string path = env.profile.file("match.replay");
  {
    ReplayRecorder recorder(path, "", 1136, 640);
    Autoplay pilot(1, std::fopen("/dev/null", "w"));
    env.bootToLobby();
    for (int frame = 0; frame < 60 * 3600 && !pilot.finished(); ++frame) {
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
  // A match of several minutes, hashed every second, in a small file.
  EXPECT_GT(r.hashes, 30);
  EXPECT_LT(r.bytes.size(), 200u * 1024) << r.bytes.size();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const Played p = play(r.file);
    EXPECT_EQ(p.status, ReplayPlayer::Status::Done) << p.err;
    EXPECT_EQ(p.matched, r.hashes);
    EXPECT_EQ(p.out, "replay ok: " + std::to_string(r.hashes) + " hashes matched\n");
  }
}

TEST_F(ReplayTest, AChangedInputIsCaughtAtTheFirstCheckpointAfterIt) {
  ReplayFile changed = recorded_->file;
  // A drag of the joystick half way through the match, pushed further to one side.
  int frame = 0, changedFrame = -1, caughtAt = -1;
  std::size_t middle = changed.steps.size() / 2;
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

TEST_F(ReplayTest, DamagedCutAndForeignFilesAreRefusedWithAReason) {
  const std::string& good = recorded_->bytes;
  std::string flipped = good;
  flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x5a);
  std::string bigSize = good;
  for (int i = 12; i < 16; ++i) bigSize[i] = char(0xff);  // the body's size field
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

}  // namespace
}  // namespace host
