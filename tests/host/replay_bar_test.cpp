// The replay window's bar: what it says in each state and language, that it is drawn over the
// scene without joining it, and that a replay the window would refuse is not opened but told to
// the player in the lobby.
#include "host/replay_bar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/input/key_input.h"
#include "engine/platform/headless_view.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "game/actors/InfoTips.h"
#include "game/data/Settings.h"
#include "game/kit/SceneManager.h"
#include "game/kit/UIUtils.h"
#include "host/build_info.h"
#include "host/replay.h"
#include "tests/support/game_env.h"
#include "tests/support/render_target.h"

namespace host {
namespace {

TEST(ReplayBarTest, SaysTheSpeedOrThatItIsPausedAndTheKeysInEitherLanguage) {
  struct Case {
    const char* lang;
    int speed;
    bool paused;
    const char* status;
  } cases[] = {
      {"en", 1, false, "Replay  1x"},   {"en", 2, false, "Replay  2x"},
      {"en", 4, false, "Replay  4x"},   {"en", 4, true, "Replay  Paused"},
      {"zh", 1, false, "回放  1倍速"},  {"zh", 4, false, "回放  4倍速"},
      {"zh", 2, true, "回放  已暂停"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + std::to_string(c.speed) + (c.paused ? " paused" : ""));
    // The language is given when the environment is built, so each row needs one of its own.
    testing_support::GameEnv env(1136, 640, c.lang);
    env.startEmptyScene();
    EXPECT_EQ(replayBarStatus(c.speed, c.paused), c.status);
    const bool en = std::string(c.lang) == "en";
    // Keyboard and mouse both get the keyboard hints, since a player holding the mouse still
    // pauses with Space.
    for (engine::InputDevice device : {engine::InputDevice::Keyboard, engine::InputDevice::Mouse}) {
      const std::string keys = replayBarKeys(device);
      EXPECT_NE(keys.find(en ? "Space pause" : "空格 暂停"), std::string::npos) << keys;
    }
    const std::string pad = replayBarKeys(engine::InputDevice::Pad);
    EXPECT_NE(pad.find(en ? "Start pause · LB RB speed · B back" : "开始键 暂停 · 左肩键 右肩键"),
              std::string::npos)
        << pad;
  }
}

TEST(ReplayBarTest, TheKeysFollowTheDeviceUsedLast) {
  testing_support::GameEnv env;
  env.startEmptyScene();
  engine::KeyInput& input = engine::KeyInput::getInstance();
  input.setLastDevice(engine::InputDevice::Keyboard);
  ReplayBar bar;
  // Finds the hint line among the overlay's labels by its "·" separator, which the status text
  // does not contain. With no such label it returns a marker that matches no real hint, so the
  // comparison fails with a readable message.
  auto shownKeys = [] {
    for (engine::Node* child : engine::Director::getInstance()->getOverlay()->getChildren())
      if (auto* l = dynamic_cast<engine::Label*>(child);
          l && l->getString().find("·") != std::string::npos)
        return l->getString();
    return std::string("<none>");
  };
  // The steps alternate between the pad and another device, so hints left over from the step
  // before would be noticed.
  const engine::InputDevice steps[] = {engine::InputDevice::Pad, engine::InputDevice::Mouse,
                                       engine::InputDevice::Pad, engine::InputDevice::Keyboard};
  for (engine::InputDevice device : steps) {
    input.setLastDevice(device);
    // Speed and pause stay the same throughout, so the bar has to refresh its hints on a device
    // change alone.
    bar.show(2, false);
    EXPECT_EQ(shownKeys(), replayBarKeys(device)) << int(device);
  }
  // The input object is a singleton that outlives this test, so the last device is set back to the
  // keyboard for the tests that follow.
  input.setLastDevice(engine::InputDevice::Keyboard);
}

TEST(ReplayBarTest, DrawsOverTheSceneWithoutJoiningItAndGoesWithTheBar) {
  testing_support::GameEnv env;
  engine::Scene* scene = env.startEmptyScene();
  const std::size_t children = scene->getChildren().size();
  // The picture without the bar, compared twice: it must differ while the bar is up and match byte
  // for byte once the bar is gone.
  const std::vector<uint8_t> bare = env.view()->capture();
  std::vector<uint8_t> barred;
  {
    // The inner scope ends the bar's life before the last checks, which expect its destructor to
    // remove the overlay.
    ReplayBar bar;
    bar.show(2, false);
    env.frames(2);
    EXPECT_EQ(scene->getChildren().size(), children);
    barred = env.view()->capture();
  }
  EXPECT_NE(barred, bare);
  EXPECT_EQ(engine::Director::getInstance()->getOverlay(), nullptr);
  EXPECT_EQ(env.view()->capture(), bare);
}

TEST(ReplayBarTest, KeysAndPadButtonsSteerThePace) {
  ReplayFile empty;
  ReplayPlayer player(empty, "empty");
  ReplayPace pace(player);
  // The rows are one continuous sequence, each starting from the state the previous row left.
  // Speed goes 1, 2, 4 and stays at 4 on a further press; at the low end it stays at 1. Pausing
  // keeps the speed, so Space resumes at 4 after the pad's Start paused it.
  struct Case {
    const char* key;
    int speed;
    bool paused;
  } presses[] = {
      {"Pad rightshoulder", 2, false}, {"Pad rightshoulder", 4, false},
      {"Pad rightshoulder", 4, false}, {"Pad start", 4, true},
      {"Space", 4, false},             {"Pad leftshoulder", 2, false},
      {"1", 1, false},                 {"Pad leftshoulder", 1, false},
      {"4", 4, false},
  };
  for (const Case& c : presses) {
    SCOPED_TRACE(c.key);
    pace.onKey(c.key, true);
    // The release is sent as well, to show that a press acts once: if releasing also toggled,
    // Start would pause and resume at once.
    pace.onKey(c.key, false);
    EXPECT_EQ(pace.speed(), c.speed);
    EXPECT_EQ(pace.paused(), c.paused);
    EXPECT_FALSE(pace.leaving());
  }
  pace.onKey("Pad b", true);
  EXPECT_TRUE(pace.leaving());
}

// A window's view as the frame loop sees it (every frame drawn); counts the frames it shows.
class EveryFrameView : public testing_support::SdlSurfaceView {
 public:
  EveryFrameView() : SdlSurfaceView({1136, 640}) {}
  bool drawsEveryFrame() const override { return true; }
  // Nothing is put on a screen; counting the calls is enough to tell frames shown from frames
  // played.
  void present() override { ++shown; }
  int shown = 0;
};

TEST(ReplayBarTest, APassOfTheWindowShowsOnlyTheNewestOfTheFramesItPlays) {
  testing_support::GameEnv env;
  env.startEmptyScene();
  engine::Director* director = engine::Director::getInstance();
  // Kept so that it can be put back at the end: `view` is a local object, and the director must
  // not be left pointing at it.
  engine::View* headless = director->getView();
  EveryFrameView view;
  director->setView(&view);
  ReplayFile file;
  // Forty frames are more than the 24 played below, so the replay does not run out during the
  // test.
  file.steps.resize(40);  // frames of 1/60 s
  for (ReplayStep& s : file.steps) s.seconds = 1.0f / 60;
  ReplayPlayer player(file, "frames");
  ReplayPace pace(player);
  pace.onKey("4", true);
  // A pass of a 60 Hz window at 4x plays four frames and shows one; one that came late (a slow
  // draw) plays the frames it owes, still showing one.
  EXPECT_TRUE(pace.pass(1.0f / 60 + 1e-4f));
  // At 4x, 1/60 s of real time owes 4/60 s of replay, which is four frames. The extra 0.0001 s
  // passed in keeps rounding from leaving the last one unplayed.
  EXPECT_EQ(player.frame(), 4);
  EXPECT_EQ(view.shown, 1);
  EXPECT_TRUE(pace.pass(5.0f / 60));
  // The late pass owes 5 x 4 = 20 frames, and 4 + 20 = 24.
  EXPECT_EQ(player.frame(), 24);
  EXPECT_EQ(view.shown, 2);
  director->setView(headless);
}

// The lobby's banner text while it shows, else "".
std::string shownTip() {
  game::InfoTips* tips = game::SceneManager::getInstance()->getTipsNode();
  // A missing banner and a hidden one both read as no text, so a tip that is no longer showing is
  // not mistaken for a current one.
  if (!tips || !tips->isVisible()) return "";
  auto* text =
      dynamic_cast<engine::ui::Text*>(game::UIUtils::seekNodeByName(tips, "text_content"));
  // The cast gives null both when no node has that name and when the node is not a text, so either
  // case returns an empty string.
  return text ? text->getString() : "";
}

TEST(ReplayBarTest, AReplayTheWindowWouldRefuseIsToldInTheLobbyInsteadOfOpened) {
  testing_support::GameEnv env;
  env.bootToLobby();
  ReplayFile other;
  // The controls come from the current settings so that the key bindings are valid and give no
  // reason for refusal ahead of the one each case is about.
  other.header.controls = game::Settings::getInstance().getMatchControls();
  other.header.version = "0.0.1";
  other.header.commit = "0123456789ab";
  // Starts from the same header, then takes this build's version and commit, so that the content
  // hash is the only thing left to differ.
  ReplayFile otherFiles = other;
  otherFiles.header.version = kBuildVersion;
  otherFiles.header.commit = kBuildCommit;
  // Flipping the lowest bit gives a hash that is certain to differ from the real one, whatever the
  // game files are.
  otherFiles.header.contentHash = contentHash() ^ 1;
  struct Case {
    const char* what;
    std::string bytes;
    ReplayRefusal refusal;
    const char* said;
  } cases[] = {
      {"damaged", "not a replay at all", ReplayRefusal::Damaged, "its file is damaged"},
      {"another version", encodeReplay(other), ReplayRefusal::OtherVersion,
       "another version of the game recorded it"},
      {"other game files", encodeReplay(otherFiles), ReplayRefusal::OtherFiles,
       "it was recorded with other game files"},
  };
  const std::string folder = replayFolder(env.profile.path());
  std::filesystem::create_directories(folder);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each newer than the last: the newest is the one offered.
    std::ofstream(folder + "/match-" + std::to_string(++n) + ".replay", std::ios::binary)
        << c.bytes;
    // False means the replay was not opened. The tip is read straight afterwards, while the banner
    // is still up.
    EXPECT_FALSE(watchLastMatch(env.profile.path()));
    EXPECT_EQ(shownTip(), replayRefusalText(c.refusal));
    // The literal wording is checked too, because the line above would still pass if the shared
    // text function returned the wrong sentence.
    EXPECT_EQ(shownTip(), std::string("Cannot watch the last match: ") + c.said);
  }
}

}  // namespace
}  // namespace host
