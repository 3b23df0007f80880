// The desktop window's manners: its remembered placement (kept on a display that is there), the
// state file read back or refused, focus loss muting and standing a match still, and the run's
// messages kept in a file.
#include "host/desktop_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/audio/mixer_library.h"
#include "engine/base/director.h"
#include "engine/input/key_input.h"
#include "game/app/MainScene.h"
#include "game/data/DataManager.h"
#include "game/kit/BaseLayer.h"
#include "game/kit/SceneManager.h"
#include "game/screens/match/LeaveMatchLayer.h"
#include "game/screens/match/MatchKeys.h"
#include "host/run_log.h"
#include "tests/support/game_env.h"

namespace host {
namespace {

using engine::ScreenRect;

// Checks how the desktop window and the run log behave towards the system around them: displays,
// files, focus, sound and environment variables. Placement is tested as plain arithmetic on
// rectangles and then as a round trip through a file. The focus tests run a real scene and follow
// one chain, from the lost focus to the muted mixer and, in a match, to the question that stops
// the director. The log tests write to stderr and read back the files it was sent to.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

TEST(DesktopWindowTest, ARememberedRectangleStaysOnADisplayThatIsThere) {
  const std::vector<ScreenRect> one = {{0, 0, 1920, 1040}};
  // The second display begins where the first ends, at x 1920, so a window at x 2000 lies wholly
  // on it.
  const std::vector<ScreenRect> two = {{0, 0, 1920, 1040}, {1920, 0, 2560, 1400}};
  struct Case {
    const char* what;
    ScreenRect rect;
    std::vector<ScreenRect> displays;
    ScreenRect want;
    // Cases that leave this out are placed as windows without a frame.
    engine::FrameBorders frame = {};
  };
  // A title bar 20 high and thin borders, as a window manager reports them.
  const engine::FrameBorders framed = {20, 1, 5, 1};
  // Without a frame, centring 1136 by 640 on 1920 by 1040 gives (392, 200), and pulling in from
  // the right gives 1920 - 1136 = 784. With the frame, the rectangle is still the inside of the
  // window: its lowest y is 720 - 560 - 5 = 155 and its furthest x is 1280 - 1000 - 1 = 279.
  // Centring counts the whole 1002 by 585, which leaves 139 and 67 around it, and adding the left
  // border and title bar gives (140, 87).
  const Case cases[] = {
      {"on the display: unchanged", {100, 80, 1136, 640}, one, {100, 80, 1136, 640}},
      {"on the second display", {2000, 100, 1136, 640}, two, {2000, 100, 1136, 640}},
      {"the second display is gone: centred on the first",
       {2000, 100, 1136, 640},
       one,
       {392, 200, 1136, 640}},
      {"hanging off the right edge: pulled in", {1500, 80, 1136, 640}, one, {784, 80, 1136, 640}},
      {"title bar above the display: centred", {100, -300, 1136, 640}, one, {392, 200, 1136, 640}},
      {"larger than a smaller display now: shrunk",
       {0, 0, 2272, 1280},
       {{0, 0, 1280, 720}},
       {0, 0, 1192, 672}},
      {"no displays known: as it is", {5000, 5000, 800, 600}, {}, {5000, 5000, 800, 600}},
      {"framed, on the display: unchanged",
       {100, 80, 1136, 640},
       one,
       {100, 80, 1136, 640},
       framed},
      {"framed, the frame's bottom below the display: lifted by the frame too",
       {200, 170, 1000, 560},
       {{0, 0, 1280, 720}},
       {200, 155, 1000, 560},
       framed},
      {"framed, the right border off the display: pulled in by the border too",
       {300, 100, 1000, 560},
       {{0, 0, 1280, 720}},
       {279, 100, 1000, 560},
       framed},
      {"framed, the title bar above the display: centred with its frame",
       {100, -10, 1000, 560},
       {{0, 0, 1280, 720}},
       {140, 87, 1000, 560},
       framed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScreenRect got = engine::keepOnScreen(c.rect, c.displays, c.frame);
    EXPECT_EQ(got.x, c.want.x);
    EXPECT_EQ(got.y, c.want.y);
    EXPECT_EQ(got.width, c.want.width);
    EXPECT_EQ(got.height, c.want.height);
  }
}

TEST(DesktopWindowTest, ThePlacementIsKeptBetweenRunsAndABrokenFileIsRefused) {
  testing_support::TempDir folder;
  DesktopWindow window(folder.path());
  // A width of 0 is how loadPlacement() says that it has nothing to offer, here and for the broken
  // files below.
  EXPECT_EQ(window.loadPlacement().rect.width, 0);  // a first run
  engine::WindowPlacement placed;
  // The negative x has to come back unchanged: loading does not fit the rectangle to a display,
  // which is the work of keepOnScreen().
  placed.rect = {-40, 120, 1400, 790};
  placed.fullscreen = true;
  ASSERT_TRUE(window.savePlacement(placed));
  // A second window object reads the file, so the values cannot come from anything the first one
  // remembers.
  const engine::WindowPlacement back = DesktopWindow(folder.path()).loadPlacement();
  EXPECT_EQ(back.rect.x, -40);
  EXPECT_EQ(back.rect.y, 120);
  EXPECT_EQ(back.rect.width, 1400);
  EXPECT_EQ(back.rect.height, 790);
  EXPECT_TRUE(back.fullscreen);

  const std::string file = folder.file(DesktopWindow::kFileName);
  // A good file has x, y, width, height and fullscreen once each, with one whole number apiece.
  // Each text breaks one of these rules or gives a number out of range.
  const char* broken[] = {
      "x 1\ny 2\nwidth 3\n",                                   // a name missing
      "x 1\ny 2\nwidth 3\nheight 4\nfullscreen 0\nx 5\n",      // a name twice
      "x 1\ny 2\nwidth three\nheight 4\nfullscreen 0\n",       // not a number
      "x 1\ny 2\nwidth 0\nheight 4\nfullscreen 0\n",           // no size
      "x 1\ny 2\nwidth 3\nheight 4\nfullscreen 0\ndepth 9\n",  // an unknown name
      "x 1 2\ny 2\nwidth 3\nheight 4\nfullscreen 0\n",         // more than a value
      "x 99999999\ny 2\nwidth 3\nheight 4\nfullscreen 0\n",    // far off any display
  };
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    writeFile(file, text);
    // One bad line refuses the whole file, so the good values beside it are not used either.
    EXPECT_EQ(window.loadPlacement().rect.width, 0);
  }
  EXPECT_FALSE(DesktopWindow("").savePlacement(placed));  // nowhere to keep it
}

// The mixer the window mutes; opening it needs no sound device.
const engine::MixerLibrary& mixer() {
  const engine::MixerLibrary* mix = engine::openMixerLibrary(nullptr);
  EXPECT_NE(mix, nullptr);
  return *mix;
}

// Runs the main scene with the mixer open, so that a test can change the focus and look at both
// the volume and the director. A test that calls openMatchScreen() is in a match, and one that
// does not stays in the lobby.
class FocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mixer();
    game::DataManager::getInstance()->loadData();
    scene = game::MainScene::createScene();
    engine::Director::getInstance()->runWithScene(scene);
    env.frames(1);
  }
  void TearDown() override {
    engine::KeyInput::getInstance().releaseAll();
    // The master volume belongs to the whole process, so a test that ends while muted would leave
    // the next one silent.
    mixer().MasterVolume(MIX_MAX_VOLUME);
  }
  // A match screen as the match screens make it: its keys on a MatchKeys child.
  game::BaseLayer* openMatchScreen() {
    game::BaseLayer* screen = game::BaseLayer::createLayer();
    screen->setName("PrepareLayer");
    screen->addChild(game::MatchKeys::createMatchKeys(screen));
    game::SceneManager::getInstance()->addLayer(screen);
    env.frames(1);
    return screen;
  }
  testing_support::GameEnv env;
  engine::Scene* scene = nullptr;
};

TEST_F(FocusTest, LosingTheFocusInAMatchStandsItStillAndMutesUntilItReturns) {
  engine::Director* director = engine::Director::getInstance();
  openMatchScreen();
  DesktopWindow window("");
  // The frame count shows that the match really stood still: it has to be the same after the focus
  // returns and may grow only once the question is answered.
  const unsigned long before = director->getTotalFrames();

  window.onFocusChanged(false);
  EXPECT_TRUE(window.isMuted());
  // Passing -1 asks the mixer for its volume without changing it.
  EXPECT_EQ(mixer().MasterVolume(-1), 0);
  // Has to stop the test if the question is missing, because stay() is called on it further down.
  ASSERT_NE(game::LeaveMatchLayer::showing(), nullptr);
  EXPECT_FALSE(director->isAnimating());

  // The focus comes back: the sound does, the match waits for the question's answer.
  window.onFocusChanged(true);
  EXPECT_FALSE(window.isMuted());
  EXPECT_EQ(mixer().MasterVolume(-1), MIX_MAX_VOLUME);
  EXPECT_FALSE(director->isAnimating());
  EXPECT_EQ(director->getTotalFrames(), before);

  // Answering is what starts the loop again; the returning focus brought back the sound alone.
  game::LeaveMatchLayer::showing()->stay();
  EXPECT_TRUE(director->isAnimating());
  env.frames(1);
  EXPECT_GT(director->getTotalFrames(), before);
}

TEST_F(FocusTest, LosingTheFocusInTheLobbyOnlyMutes) {
  engine::Director* director = engine::Director::getInstance();
  DesktopWindow window("");
  window.onFocusChanged(false);
  EXPECT_EQ(mixer().MasterVolume(-1), 0);
  // With no match screen open there is nothing to ask about, so the loop keeps running and the
  // sound is all that changes.
  EXPECT_EQ(game::LeaveMatchLayer::showing(), nullptr);
  EXPECT_TRUE(director->isAnimating());
  window.onFocusChanged(true);
  EXPECT_EQ(mixer().MasterVolume(-1), MIX_MAX_VOLUME);
}

TEST(RunLogTest, TheRunsMessagesAreKeptAndTheRunBeforeBesideThem) {
  testing_support::TempDir folder;
  const std::string dir = folder.path() + "/state/stormcircuit";
  {
    // This log is never stopped by hand. The end of the block has to close it and give stderr back
    // before the second log starts.
    RunLog log;
    ASSERT_TRUE(log.start(dir));
    std::fprintf(stderr, "first run: hello\n");
  }
  {
    RunLog log;
    // Starting in the same folder moves the first run's messages to the previous file, so the new
    // file begins empty.
    ASSERT_TRUE(log.start(dir));
    std::fprintf(stderr, "second run: a line\n");
    std::fputs("second run: another\n", stderr);
    // From here stderr is no longer kept, so the line after this must be missing from the file
    // read below.
    log.stop();
    std::fprintf(stderr, "after the log stopped\n");
  }
  EXPECT_EQ(readFile(dir + "/" + RunLog::kFileName), "second run: a line\nsecond run: another\n");
  EXPECT_EQ(readFile(dir + "/" + RunLog::kPreviousFileName), "first run: hello\n");

  // A folder that cannot be made: nothing kept, the run goes on.
  writeFile(folder.file("plain"), "");
  // A plain file stands where the parent folder should be, so the folder cannot be made, whatever
  // rights the user has.
  RunLog refused;
  EXPECT_FALSE(refused.start(folder.file("plain") + "/sub"));
}

TEST(RunLogTest, TheStateFolderFollowsTheBaseDirectoryRules) {
  const char* state = std::getenv("XDG_STATE_HOME");
  // The text is copied because setenv() may invalidate what getenv() returned. The pointer itself
  // then serves only to tell whether the variable was set.
  const std::string saved = state ? state : "";
  setenv("XDG_STATE_HOME", "/tmp/some-state", 1);
  EXPECT_EQ(RunLog::defaultFolder(), "/tmp/some-state/stormcircuit");
  setenv("XDG_STATE_HOME", "relative/state", 1);  // not absolute: ignored
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(RunLog::defaultFolder(), "/home/player/.local/state/stormcircuit");
  // A variable that was not set is removed again, since leaving it empty would not be the same
  // state.
  if (state)
    setenv("XDG_STATE_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace host
