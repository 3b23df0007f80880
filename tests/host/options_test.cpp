// The host's command line: a table of good command lines and what they set, and a table of bad
// ones and the reason given. The process-level half (usage on stderr, exit status 2) is checked
// by running the executable.
#include "host/options.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace {

using host::HostOptions;

// Runs one table row through the real parser. The program name goes in front because the parser
// takes a main-style argv, so the rows list only what follows it. The result, `out` and `error`
// are handed back just as the parser leaves them.
bool parse(std::vector<std::string> args, HostOptions& out, std::string& error) {
  args.insert(args.begin(), "stormcircuit");
  // These pointers point into the strings of `args`, so the vector must not change once they are
  // collected. That is why the name is inserted first, and why `args` is a copy that leaves the
  // caller's row alone.
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return host::parseHostOptions(int(argv.size()), argv.data(), out, error);
}

TEST(HostOptionsTest, GoodCommandLines) {
  struct Case {
    std::vector<std::string> args;
    // Each row checks just the fields its options should set. The first row, with no options, pins
    // the defaults.
    std::function<void(const HostOptions&)> check;
  };
  const Case cases[] = {
      {{},
       [](const HostOptions& o) {
         EXPECT_FALSE(o.headless);
         EXPECT_EQ(o.frames, 0);
         EXPECT_EQ(o.seconds, 0);
         EXPECT_EQ(o.frameWidth, 1136);
         EXPECT_EQ(o.frameHeight, 640);
         // A separate flag tells an absent clock from a clock of 0, which is a valid value: the
         // row with `--clock 0` expects the flag to be true.
         EXPECT_FALSE(o.hasClock);
         EXPECT_TRUE(o.screenshot.empty());
       }},
      {{"--headless", "--seconds", "3", "--screenshot", "out.png"},
       [](const HostOptions& o) {
         EXPECT_TRUE(o.headless);
         EXPECT_DOUBLE_EQ(o.seconds, 3);
         EXPECT_EQ(o.screenshot, "out.png");
       }},
      {{"--frames", "120", "--frame-size", "1920x1080"},
       [](const HostOptions& o) {
         EXPECT_EQ(o.frames, 120);
         EXPECT_EQ(o.frameWidth, 1920);
         EXPECT_EQ(o.frameHeight, 1080);
       }},
      {{"--seconds=0.5", "--frame-size=800X600", "--lang=ZH_cn"},
       [](const HostOptions& o) {
         // This row covers the `--name=value` spelling, while the rows above give the value as the
         // next argument. It also shows that the size separator may be a capital X.
         EXPECT_DOUBLE_EQ(o.seconds, 0.5);
         EXPECT_EQ(o.frameWidth, 800);
         EXPECT_EQ(o.frameHeight, 600);
         // Case and region are dropped from the language: ZH_cn becomes zh.
         EXPECT_EQ(o.lang, "zh");
       }},
      {{"--clock", "1700000000", "--res", "/opt/res", "--profile-dir", "/tmp/p"},
       [](const HostOptions& o) {
         EXPECT_TRUE(o.hasClock);
         EXPECT_DOUBLE_EQ(o.clock, 1700000000);
         EXPECT_EQ(o.resDir, "/opt/res");
         EXPECT_EQ(o.profileDir, "/tmp/p");
       }},
      {{"--clock", "0"}, [](const HostOptions& o) { EXPECT_TRUE(o.hasClock); }},
      {{"--autoplay", "--matches", "3", "--trace", "t.jsonl", "--headless"},
       [](const HostOptions& o) {
         EXPECT_TRUE(o.autoplay);
         EXPECT_EQ(o.matches, 3);
         EXPECT_EQ(o.trace, "t.jsonl");
       }},
      {{"--screenshot", "shots/Final.PNG"},
       [](const HostOptions& o) { EXPECT_EQ(o.screenshot, "shots/Final.PNG"); }},
      {{"--help"}, [](const HostOptions& o) { EXPECT_TRUE(o.help); }},
      {{"--version"}, [](const HostOptions& o) { EXPECT_TRUE(o.version); }},
      {{"--screen=ShopLayer"}, [](const HostOptions& o) { EXPECT_EQ(o.screen, "ShopLayer"); }},
      {{"--map", "maps/arena.tmx", "--autoplay"},
       [](const HostOptions& o) { EXPECT_EQ(o.map, "maps/arena.tmx"); }},
      {{"--check-map=arena.tmx"}, [](const HostOptions& o) { EXPECT_EQ(o.checkMap, "arena.tmx"); }},
      {{"--pad-script", "try.pad"}, [](const HostOptions& o) { EXPECT_EQ(o.padScript, "try.pad"); }},
      {{}, [](const HostOptions& o) { EXPECT_FALSE(o.hasDifficulty); }},
      {{"--difficulty", "veteran"},
       [](const HostOptions& o) {
         // The flag records that a difficulty was asked for at all, and the row above expects it
         // to stay false without the option.
         EXPECT_TRUE(o.hasDifficulty);
         EXPECT_EQ(o.difficulty, game::Difficulty::Veteran);
       }},
      {{"--autoplay", "--difficulty=RECRUIT"},
       [](const HostOptions& o) {
         EXPECT_EQ(o.difficulty, game::Difficulty::Recruit);
         // With no `--pilot` given, autoplay keeps the Skilled pilot. The name RECRUIT in this row
         // also shows that difficulty names match in any case.
         EXPECT_EQ(o.pilot, host::Pilot::Skilled);
       }},
      {{"--autoplay", "--pilot", "Novice"},
       [](const HostOptions& o) { EXPECT_EQ(o.pilot, host::Pilot::Novice); }},
      {{"--autoplay", "--pilot=idle", "--difficulty", "Standard"},
       [](const HostOptions& o) {
         EXPECT_EQ(o.pilot, host::Pilot::Idle);
         EXPECT_EQ(o.difficulty, game::Difficulty::Standard);
       }},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    // New options for each row, so a value set by one row cannot make the next one pass.
    HostOptions o;
    std::string error;
    // An assertion, not an expectation: after a refused line the options may be half filled, and
    // checking them would only bury the parser's message under more failures.
    ASSERT_TRUE(parse(c.args, o, error)) << error;
    EXPECT_TRUE(error.empty());
    c.check(o);
  }
}

TEST(HostOptionsTest, BadCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;  // a fragment of the message
  };
  // Numbers must be read to their last character: 12abc is not taken as 12, nor 2.5 as 2, and
  // 99999999999 is refused because it is beyond a 32-bit int, whose largest value is 2147483647.
  // Seconds allow a fraction but no exponent, so 1e3 is refused. Other rows hold options that are
  // fine alone but clash, or that need another option beside them.
  const Case cases[] = {
      {{"--fullscreen"}, "unknown option '--fullscreen'"},
      {{"headless"}, "unknown option 'headless'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "positive whole number"},
      {{"--frames", "-5"}, "positive whole number"},
      {{"--frames", "2.5"}, "positive whole number"},
      {{"--frames", "12abc"}, "positive whole number"},
      {{"--frames", "99999999999"}, "positive whole number"},
      {{"--seconds", "0"}, "positive number of seconds"},
      {{"--seconds", "abc"}, "positive number of seconds"},
      {{"--seconds", "1e3"}, "positive number of seconds"},
      {{"--seconds", "."}, "positive number of seconds"},
      {{"--frames", "10", "--seconds", "2"}, "cannot be used together"},
      {{"--frame-size", "1136"}, "WIDTHxHEIGHT"},
      {{"--frame-size", "0x640"}, "WIDTHxHEIGHT"},
      {{"--frame-size", "1136x"}, "WIDTHxHEIGHT"},
      {{"--frame-size", "x640"}, "WIDTHxHEIGHT"},
      {{"--frame-size", "1136x640x2"}, "WIDTHxHEIGHT"},
      {{"--lang", "e"}, "language code"},
      {{"--lang", "english"}, "language code"},
      {{"--lang", "en-"}, "language code"},
      {{"--clock", "-1"}, "time in seconds"},
      {{"--matches", "2"}, "--matches needs --autoplay"},
      {{"--autoplay", "--matches", "0"}, "positive whole number"},
      {{"--screenshot", "out.jpg"}, ".png file name"},
      {{"--screenshot"}, "--screenshot needs a value"},
      {{"--res="}, "--res needs a value"},
      {{"--screen"}, "--screen needs a value"},
      {{"--map"}, "--map needs a value"},
      {{"--map", "a.tmx", "--check-map", "b.tmx"}, "--map and --check-map cannot be used together"},
      {{"--pad-script", "t.pad", "--headless"}, "--pad-script plays a controller in a window"},
      {{"--pad-script", "t.pad", "--autoplay"}, "--pad-script plays a controller in a window"},
      {{"--headless=yes"}, "takes no value"},
      {{"--frames", "1", "--frames", "2"}, "given twice"},
      {{"--difficulty", "hard"}, "'hard' is not a difficulty (Recruit, Standard, Veteran)"},
      {{"--difficulty"}, "--difficulty needs a value"},
      {{"--pilot", "novice"}, "--pilot needs --autoplay"},
      {{"--autoplay", "--pilot", "expert"}, "'expert' is not a pilot (skilled, novice, idle)"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    HostOptions o;
    std::string error;
    // An expectation lets the remaining rows run. If a bad line were accepted with no message, the
    // search below would fail too, since no reason in the table is empty.
    EXPECT_FALSE(parse(c.args, o, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// The executable turns a bad option into the usage on stderr and status 2, and without a display
// explains how to run headless.
TEST(HostOptionsTest, ExecutableExitStatus) {
  // Built next to the test executables.
  const std::string exe =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "stormcircuit").string();
  // Opening the file only tests that it exists. Without the executable the test is skipped, as the
  // parser tests above do not depend on it.
  if (std::FILE* f = std::fopen(exe.c_str(), "r"))
    std::fclose(f);
  else
    GTEST_SKIP() << "no " << exe;
  // Runs the executable through the shell and returns its exit status, storing what it wrote to
  // stderr in `err` when that is not null. The arguments are pasted in unquoted, so the shell
  // splits them at spaces.
  auto run = [&](const std::string& args, std::string* err) {
    // The order of the redirections matters: stderr is first joined to the pipe, then stdout alone
    // is sent to /dev/null. The other way round, both would be discarded. Removing the two display
    // variables makes the run behave as on a machine with no display, even on a desktop.
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + exe + " " + args + " 2>&1 >/dev/null";
    std::FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    std::string text;
    while (std::fgets(buf, sizeof buf, p)) text += buf;
    // Closed only after reading to the end of the output, so the child can finish writing. This
    // call also waits for it and gives its wait status, from which the exit code is extracted
    // below.
    int status = pclose(p);
    if (err) *err = text;
    // A run ended by a signal gives -1, which equals none of the statuses expected here, so a
    // crash cannot pass for a refusal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string err;
  EXPECT_EQ(run("--frames x", &err), 2);
  EXPECT_NE(err.find("usage: stormcircuit"), std::string::npos) << err;
  EXPECT_EQ(run("--difficulty impossible", &err), 2);
  EXPECT_NE(err.find("usage: stormcircuit"), std::string::npos) << err;
  // The option is valid here, so the status is 1 for a run that could not start, not 2 for a bad
  // command line.
  EXPECT_EQ(run("--frames 3", &err), 1);
  EXPECT_NE(err.find("--headless --seconds 3 --screenshot out.png"), std::string::npos) << err;
  EXPECT_EQ(run("--headless --frames 3", &err), 0) << err;

  // A trace that cannot be written is said once and fails the run, whether the file cannot be
  // made or the disk is full.
  testing_support::TempDir profile;
  // Both trace runs share this temporary profile. The trailing space is needed because `--trace`
  // is appended directly.
  const std::string headless = "--headless --seconds 20 --profile-dir " + profile.path() + " ";
  struct TraceCase {
    const char* file;
    const char* said;
  };
  // /dev/full can be opened, but writing to it fails with "No space left on device", so it stands
  // for a full disk. The second path fails on opening, since its folder does not exist. For that
  // one only the quoted file name is checked, not the system's wording.
  for (const TraceCase& c : {TraceCase{"/dev/full", "'/dev/full': No space left on device"},
                             TraceCase{"/nonexistent/t.jsonl", "'/nonexistent/t.jsonl'"}}) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(run(headless + "--trace " + c.file, &err), 1);
    const std::string said = std::string("cannot write the trace file ") + c.said;
    const std::size_t at = err.find(said);
    EXPECT_NE(at, std::string::npos) << err;
    // The search starts one character past the first message, so only a repeat can be found. If
    // the first was missing, `at` is npos and adding 1 wraps to 0, so the whole text is searched.
    EXPECT_EQ(err.find("cannot write the trace file", at + 1), std::string::npos) << err;
  }
}

}  // namespace
