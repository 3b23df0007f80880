// Players' maps on the command line: --check-map says what stops a map and exits 0 only for a
// playable one; --map refuses, naming the file, whatever cannot be played, before anything starts.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/test_env.h"

namespace {

using testing_support::TempDir;
using testing_support::writeFile;

// Runs the real game program as a child process and checks its exit status and what it prints for
// good and bad map files. run() gathers both into an Outcome, and the test goes through a table of
// command lines with the status and the words expected from each. A refused map gives 1 under
// --check-map and 2 under --map.
struct Outcome {
  int status = -1;
  std::string output;  // stdout and stderr
};

Outcome run(const std::string& args) {
  // The game is looked for beside the test program itself, so the working directory does not
  // matter.
  const std::string exe =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "stormcircuit").string();
  // Both display variables are removed so that the child cannot reach a desktop session, and
  // stderr is joined to stdout so that one pipe carries all the messages.
  std::FILE* p = popen(("env -u DISPLAY -u WAYLAND_DISPLAY " + exe + " " + args + " 2>&1").c_str(), "r");
  Outcome r;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) r.output += buf;
  const int status = pclose(p);
  // A child ended by a signal has no exit code. It becomes -1, which matches no status in the
  // table.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(BattleMapOptionTest, CheckAndChooseNameTheFileAndTheFault) {
  if (!std::filesystem::exists(
          std::filesystem::read_symlink("/proc/self/exe").parent_path() / "stormcircuit"))
    GTEST_SKIP() << "no stormcircuit next to the tests";
  TempDir dir;
  ASSERT_TRUE(writeFile(dir.file("broken.tmx"), "<map orientation=\"orthogonal\""));
  // Well-formed XML, unlike the file above, so it gets past the parser and is refused for what the
  // map lacks.
  ASSERT_TRUE(writeFile(dir.file("small.tmx"),
                        R"(<map width="10" height="10" tilewidth="60" tileheight="60"/>)"));
  const std::string starter = testing_support::resourceRoot() + "/map/starter/starter.tmx";
  struct Case {
    std::string args;
    int status;
    const char* said;
  };
  const Case cases[] = {
      {"--check-map " + starter, 0, "can be played"},
      {"--check-map " + dir.file("absent.tmx"), 1, "absent.tmx': no such file"},
      {"--check-map " + dir.path(), 1, "a folder, not a map file"},
      {"--check-map " + dir.file("broken.tmx"), 1, "broken.tmx' line 1: not well-formed XML"},
      {"--check-map " + dir.file("small.tmx"), 1, "small.tmx': cannot be played: no spawn points"},
      {"--headless --frames 2 --map " + dir.file("small.tmx"), 2, "cannot be played"},
      {"--headless --frames 2 --map " + dir.file("absent.tmx"), 2, "no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
  }
}

}  // namespace
