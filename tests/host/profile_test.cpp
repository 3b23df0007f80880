// The desktop host on a profile: one running copy per profile folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "engine/storage/profile_lock.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

struct GameRun {
  int status = -1;
  std::string stderrText;
};

// Runs the game executable (built next to the test executables) headless for a few frames.
GameRun runGame(const std::string& args) {
  const std::string exe =
      (fs::read_symlink("/proc/self/exe").parent_path() / "stormcircuit").string();
  const std::string cmd = exe + " --headless --frames 3 " + args + " 2>&1 >/dev/null";
  GameRun run;
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) run.stderrText += buf;
  const int status = pclose(p);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A second copy on a profile in use says so and stops with status 1, touching nothing; once the
// first copy is gone, the profile opens as usual.
TEST(HostProfileTest, ASecondCopyIsRefusedAndTouchesNothing) {
  if (!fs::exists(fs::read_symlink("/proc/self/exe").parent_path() / "stormcircuit"))
    GTEST_SKIP() << "no game executable beside the tests";
  TempDir dir;
  const std::string profile = dir.file("profile");
  {
    engine::ProfileLock firstCopy;
    std::string reason;
    ASSERT_EQ(firstCopy.acquire(profile, reason), engine::ProfileLock::Result::Held) << reason;
    const GameRun second = runGame("--profile-dir " + profile + " --trace " + dir.file("t.jsonl"));
    EXPECT_EQ(second.status, 1) << second.stderrText;
    EXPECT_NE(second.stderrText.find("in use by another copy"), std::string::npos)
        << second.stderrText;
    EXPECT_TRUE(fs::is_empty(profile));
    EXPECT_FALSE(fs::exists(dir.file("t.jsonl")));
  }
  const GameRun next = runGame("--profile-dir " + profile);
  EXPECT_EQ(next.status, 0) << next.stderrText;
  EXPECT_TRUE(fs::exists(profile + "/profile.db"));
}

}  // namespace
