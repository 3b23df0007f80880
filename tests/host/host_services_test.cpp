// The desktop host's stand-in overlays: they speak the player's language, the frame loop stands
// still under each of them and every key press goes to them (Escape and Return answer), the video
// counts down on the host's clock and pays only when watched to the end, and F3 shows the frame
// statistics. With the pad's focus, each overlay's buttons take it and the pad alone gets through;
// pad B asks the quit question from the bare lobby, as Escape does.
#include "host/host_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/input/key_input.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/widget.h"
#include "game/app/PadFocus.h"
#include "game/data/DataManager.h"
#include "game/data/Settings.h"
#include "game/kit/AdsUtils.h"
#include "game/kit/SceneManager.h"
#include "game/screens/match/GameLayer.h"
#include "game/screens/meta/MainLayer.h"
#include "tests/support/battle_world.h"
#include "tests/support/game_env.h"

namespace host {
namespace {

// Asks each child of the running scene for a label named "title" and returns the text of the first
// one found. The overlay is thus read as a player would see it, without reaching into
// HostServices.
std::string overlayTitle() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  for (engine::Node* child : scene->getChildren())
    if (auto* title = dynamic_cast<engine::Label*>(child->getChildByName("title")))
      return title->getString();
  return "";
}

TEST(HostServicesTest, TheQuitQuestionComesFromTheDictionaryInBothLanguages) {
  for (const char* lang : {"en", "zh"}) {
    SCOPED_TRACE(lang);
    // A new environment for each language, because its constructor sets the language code and the
    // resource search paths.
    testing_support::GameEnv env(1136, 640, lang);
    env.bootToLobby();
    HostServices services;
    services.install();
    game::AdsUtils::getInstance()->setIsShowExitDialog(1);  // as the lobby does
    services.onKey("Escape", true);
    ASSERT_FALSE(services.quitRequested());
    EXPECT_EQ(overlayTitle(), game::DataManager::getInstance()->getStringByName("host_quit_title"));
    // The literal text catches a dictionary that answers in the wrong language, which the
    // comparison above would let through.
    EXPECT_EQ(overlayTitle(), std::string(lang) == "zh" ? "退出游戏？" : "Quit Stormcircuit?");
    services.uninstall();
  }
}

int overlayCount() {
  int n = 0;
  for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren())
    if (child->getChildByName("title")) ++n;
  return n;
}

class HostOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.bootToLobby();
    services.install();
    game::AdsUtils::getInstance()->setIsShowExitDialog(1);
    // Stands for the game's own keys (the match's controls): what it hears, the player did.
    gameListener =
        engine::KeyInput::getInstance().addListener([this](const std::string& k, bool d) {
          if (d) heard.push_back(k);
          return true;
        });
  }
  void TearDown() override {
    withoutGameKeys();
    services.uninstall();
  }
  // As in the lobby, where the game leaves Escape and F3 to the host.
  void withoutGameKeys() {
    if (gameListener) engine::KeyInput::getInstance().removeListener(gameListener);
    gameListener = 0;
  }
  // A key as the window reports it: the game's listeners first, then the host's handler.
  void press(const std::string& key) {
    if (!engine::KeyInput::getInstance().keyChanged(key, true)) services.onKey(key, true);
    engine::KeyInput::getInstance().keyChanged(key, false);
  }
  bool running() const { return engine::Director::getInstance()->isAnimating(); }
  testing_support::GameEnv env;
  HostServices services;
  int gameListener = 0;
  std::vector<std::string> heard;
};

TEST_F(HostOverlayTest, UnderAnyOverlayTheLoopStandsStillAndKeysGoToTheOverlay) {
  struct Case {
    const char* what;
    std::function<void()> open;
    const char* closeKey;
  };
  const Case cases[] = {
      {"interstitial", [] { game::AdsUtils::getInstance()->showInstl(); }, "Escape"},
      {"interstitial", [] { game::AdsUtils::getInstance()->showInstl(); }, "Return"},
      {"video", [] { game::AdsUtils::getInstance()->showVideoAds(); }, "Escape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " closed by " + c.closeKey);
    heard.clear();
    c.open();
    ASSERT_EQ(overlayCount(), 1);
    EXPECT_FALSE(running());
    // A screen made under the overlay (the prepare area opens with one) listens later still.
    int late = engine::KeyInput::getInstance().addListener([this](const std::string& k, bool d) {
      if (d) heard.push_back("late " + k);
      return true;
    });
    for (const char* key : {"W", "Space", "Mouse Right", "E", "1"}) press(key);
    engine::KeyInput::getInstance().removeListener(late);
    EXPECT_TRUE(heard.empty()) << heard.front();
    EXPECT_EQ(overlayCount(), 1);
    press(c.closeKey);
    EXPECT_EQ(overlayCount(), 0);
    EXPECT_TRUE(running());
    press("W");
    EXPECT_EQ(heard, std::vector<std::string>{"W"});  // the game hears its keys again
  }
}

TEST_F(HostOverlayTest, TheQuitQuestionAnswersEscapeWithStayAndReturnWithQuit) {
  withoutGameKeys();
  press("Escape");
  ASSERT_EQ(overlayCount(), 1);
  EXPECT_FALSE(running());
  press("Escape");
  EXPECT_EQ(overlayCount(), 0);
  EXPECT_TRUE(running());
  EXPECT_FALSE(services.quitRequested());
  press("Escape");
  press("Return");
  EXPECT_TRUE(services.quitRequested());
}

TEST_F(HostOverlayTest, TheVideoCountsDownWhileTheLoopStandsStillAndPaysOnlyAtTheEnd) {
  game::DataManager* dm = game::DataManager::getInstance();
  const int before = dm->getOpenBoxTimes();
  game::AdsUtils::getInstance()->showVideoAds();
  for (int i = 0; i < 170; ++i) services.tick(1.0f / 60);  // 2.83 s: still playing
  EXPECT_EQ(overlayCount(), 1);
  EXPECT_FALSE(running());
  for (int i = 0; i < 12; ++i) services.tick(1.0f / 60);
  EXPECT_EQ(overlayCount(), 0);
  EXPECT_TRUE(running());
  env.frames(1);  // the reward arrives on the game's thread, in the next frame
  EXPECT_EQ(dm->getOpenBoxTimes(), before + 1);

  game::AdsUtils::getInstance()->showVideoAds();
  services.tick(1.0f);
  press("Escape");  // skipped: nothing is paid
  for (int i = 0; i < 300; ++i) services.tick(1.0f / 60);
  env.frames(2);
  EXPECT_EQ(dm->getOpenBoxTimes(), before + 1);
}

TEST_F(HostOverlayTest, F3ShowsAndHidesTheFrameStatisticsOffAtFirst) {
  EXPECT_FALSE(game::Settings::getInstance().getFrameStats());
  EXPECT_FALSE(engine::Director::getInstance()->isDisplayStats());
  withoutGameKeys();
  press("F3");
  EXPECT_TRUE(engine::Director::getInstance()->isDisplayStats());
  game::AdsUtils::getInstance()->showInstl();  // over an overlay too
  press("F3");
  EXPECT_FALSE(engine::Director::getInstance()->isDisplayStats());
  EXPECT_FALSE(game::Settings::getInstance().getFrameStats());
}

// With the pad's focus installed as the desktop host does it.
class HostOverlayFocusTest : public HostOverlayTest {
 protected:
  void SetUp() override {
    HostOverlayTest::SetUp();
    withoutGameKeys();
    game::PadFocus::install([this] { return services.frontOverlay(); });
  }
  void TearDown() override {
    game::PadFocus::uninstall();
    HostOverlayTest::TearDown();
  }
  static std::string focusedName() {
    engine::ui::Widget* w = engine::ui::FocusNavigator::getInstance().focused();
    return w ? w->getName() : "";
  }
  // Whether something is drawn over the newest overlay (the focus frame).
  static bool drawnOverTheOverlay() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    int overlayZ = 0, topZ = 0;
    for (engine::Node* child : scene->getChildren()) {
      if (child->getChildByName("title")) overlayZ = std::max(overlayZ, child->getLocalZOrder());
      topZ = std::max(topZ, child->getLocalZOrder());
    }
    return topZ > overlayZ;
  }
};

TEST_F(HostOverlayFocusTest, EachOverlayShowsTheFocusOnItsButtonAndThePadAloneGetsThrough) {
  game::DataManager* dm = game::DataManager::getInstance();
  const int paid = dm->getOpenBoxTimes();
  struct Case {
    const char* what;
    std::function<void()> open;
    const char* firstFocus;
    std::vector<const char*> keys;  // after these the overlay is gone
    bool quits;
  };
  const Case cases[] = {
      {"interstitial, A", [] { game::AdsUtils::getInstance()->showInstl(); }, "btn_close",
       {"Pad a"}, false},
      {"interstitial, B", [] { game::AdsUtils::getInstance()->showInstl(); }, "btn_close",
       {"Pad b"}, false},
      {"video, A skips", [] { game::AdsUtils::getInstance()->showVideoAds(); }, "btn_close",
       {"Pad a"}, false},
      {"video, B skips", [] { game::AdsUtils::getInstance()->showVideoAds(); }, "btn_close",
       {"Pad b"}, false},
      {"quit question, B stays", [this] { press("Escape"); }, "btn_quit", {"Pad b"}, false},
      {"quit question, to stay and A", [this] { press("Escape"); }, "btn_quit",
       {"Pad dpright", "Pad a"}, false},
      {"quit question, arrows and Return", [this] { press("Escape"); }, "btn_quit",
       {"Right", "Left", "Return"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    ASSERT_EQ(overlayCount(), 1);
    EXPECT_EQ(focusedName(), c.firstFocus);
    EXPECT_TRUE(drawnOverTheOverlay());
    for (const char* key : c.keys) press(key);
    EXPECT_EQ(services.quitRequested(), c.quits);
    if (c.quits) break;
    EXPECT_EQ(overlayCount(), 0);
    EXPECT_TRUE(running());
  }
  env.frames(2);
  EXPECT_EQ(dm->getOpenBoxTimes(), paid);  // a skipped video pays nothing
}

TEST_F(HostOverlayFocusTest, PadBAsksTheQuitQuestionOnlyFromTheBareLobbyAndAQuits) {
  // Over a dialog B goes back to the lobby; on the bare lobby it asks, as Escape does there.
  ASSERT_TRUE(game::SceneManager::getInstance()->addDialogByName("ShopLayer"));
  env.frames(1);
  press("Pad b");
  env.frames(1);
  EXPECT_EQ(overlayCount(), 0);
  EXPECT_TRUE(game::SceneManager::getInstance()->isLobbyBare());
  press("Pad b");
  ASSERT_EQ(overlayCount(), 1);
  EXPECT_EQ(focusedName(), "btn_quit");
  press("Pad b");  // stays
  EXPECT_EQ(overlayCount(), 0);
  EXPECT_FALSE(services.quitRequested());

  // In a match B is no question of quitting (Escape asks to leave the match there).
  testing_support::recordPrepareBots(2);
  engine::RefPtr<game::GameLayer> battle(game::GameLayer::createLayer({0.5f, 0.5f}));
  game::SceneManager::getInstance()->addLayer(battle.get());
  game::SceneManager::getInstance()->startGame();
  env.frames(1);
  EXPECT_FALSE(game::SceneManager::getInstance()->isLobbyBare());
  press("Pad b");
  EXPECT_EQ(overlayCount(), 0);

  game::SceneManager::getInstance()->addLayer(game::MainLayer::createLayer());
  env.frames(1);
  press("Pad b");
  ASSERT_EQ(overlayCount(), 1);
  press("Pad a");  // the focus starts on quitting
  EXPECT_TRUE(services.quitRequested());
}

}  // namespace
}  // namespace host
