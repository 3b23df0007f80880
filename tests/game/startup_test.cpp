// Start-up, the loading screen's timeline and the lobby, booted the way the host boots the game.
#include "game/app/GameApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/clock.h"
#include "engine/base/director.h"
#include "engine/resources/file_utils.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/text_atlas.h"
#include "game/actors/InfoTips.h"
#include "game/actors/RoleSprite.h"
#include "game/app/HostCallbacks.h"
#include "game/app/LoadScene.h"
#include "game/app/MainScene.h"
#include "game/data/DataManager.h"
#include "game/kit/SceneManager.h"
#include "game/kit/UIUtils.h"
#include "game/screens/meta/MainLayer.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

using testing_support::GameEnv;

// A frame wider than 1136:640 keeps the design width and loses height: 2160x1080 is 2:1, so 1136 /
// 2 = 568. A narrower one keeps the height 640 and loses width: 640 * 2048 / 1536 = 853.33,
// expected as 854, so the fraction is rounded up. A frame of exactly the design shape belongs to
// model 2.
TEST(Startup, ResolutionPolicyByFrameShape) {
  struct Case {
    int w, h, model;
    engine::Size win;
  } cases[] = {
      {2160, 1080, 1, {1136, 568}}, {2048, 1536, 2, {854, 640}}, {1136, 640, 2, {1136, 640}}};
  for (const Case& c : cases) {
    // The policy takes no arguments, so each frame shape needs an environment of its own, alive
    // while the policy runs.
    GameEnv env(c.w, c.h);
    GameApplication::applyResolutionPolicy();
    EXPECT_EQ(UIUtils::fixedModel, c.model) << c.w << "x" << c.h;
    EXPECT_EQ(UIUtils::winSize, c.win) << c.w << "x" << c.h;
    EXPECT_EQ(UIUtils::designResolutionSize, (engine::Size{1136, 640}));
  }
}

// The order of the paths is part of the contract: the shared folder comes first, the language's
// pictures next to last and its data last. The tag is not matched by its prefix, so "zh-Hans" ends
// in the English data just as "fr" does.
TEST(Startup, SearchPathsByLanguage) {
  auto zh = GameApplication::searchPathsFor("zh");
  auto hans = GameApplication::searchPathsFor("zh-Hans");
  EXPECT_EQ(zh.back(), "data_zh");
  EXPECT_EQ(zh[zh.size() - 2], "img_zh");
  EXPECT_EQ(hans.back(), "data_en");
  EXPECT_EQ(GameApplication::searchPathsFor("fr").back(), "data_en");
  EXPECT_EQ(zh.front(), "plist");
}

// The generator's state cannot be read back, so the seed is checked through its effect: the first
// two draws after launch must equal the first two after seeding by hand. A draw made by launch
// after its own seeding would shift the sequence and fail here.
TEST(Startup, SeedsTheGeneratorWithTheTimeInSeconds) {
  // The fraction is dropped, so 1798761600.75 seeds with 1798761600. Larger times keep only the
  // remainder modulo 2^32: 3 * 2^32 + 7 gives 7. 1e20 does not fit in 64 bits either, which is why
  // its remainder is worked out in floating point.
  struct {
    double clock;
    unsigned seed;
  } cases[] = {{1798761600.75, 1798761600u},
               {4294967296.0 * 3 + 7, 7u},  // as an unsigned takes a 64-bit time
               {1e20, unsigned(std::fmod(1e20, 4294967296.0))}};
  for (const auto& c : cases) {
    GameEnv env;
    // The clock has to be fixed before launch, because launch is what reads it for the seed.
    engine::setClockOverride(c.clock);
    env.launch();
    // Both draws must be taken before srand below restarts the sequence. The two initialisers run
    // from left to right, so first really is the earlier draw.
    const int first = std::rand(), second = std::rand();
    std::srand(c.seed);
    EXPECT_EQ(first, std::rand()) << c.clock;
    EXPECT_EQ(second, std::rand()) << c.clock;
  }
}

// The loading screen is the first child of the running scene. The result is null when no scene
// runs, when the scene is empty or when its first child is of another type, so comparing it with a
// known pointer also tells whether loading is still on.
LoadScene* runningLoadScene() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (!scene || scene->getChildren().empty()) return nullptr;
  return dynamic_cast<LoadScene*>(scene->getChildren()[0]);
}

// Frames last 1/60 s and the bar fills evenly over 2 s, so 30 frames give 25 percent and 60 give
// 50. The frame counts add up through the test: 1 + 29 + 30 + 59 + 1 = 120.
TEST(Startup, LoadingTimeline) {
  GameEnv env;
  env.launch();
  env.frames(1);
  LoadScene* load = runningLoadScene();
  ASSERT_NE(load, nullptr);
  ASSERT_NE(load->getLoadingBar(), nullptr);
  env.frames(29);  // 0.5 s: the data is read on this frame
  EXPECT_NEAR(load->getLoadingBar()->getPercent(), 25, 0.01);
  EXPECT_EQ(DataManager::getInstance()->getSkinInformations().size(), 34u);
  env.frames(30);
  EXPECT_NEAR(load->getLoadingBar()->getPercent(), 50, 0.01);
  env.frames(59);  // 119 frames: still loading
  EXPECT_EQ(runningLoadScene(), load);
  env.frames(1);  // frame 120 = 2.0 s: the main scene takes over
  EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), MainScene::g_mainScene);
  EXPECT_NE(MainScene::g_mainScene->getChildByName("MainLayer"), nullptr);
}

// A single step of 2.5 s passes both the read at 0.5 s and the switch at 2.0 s. The read must
// still come first, since the lobby takes its texts from that data.
TEST(Startup, ASlowFirstFrameStillSwitchesOnTimeWithTheDataRead) {
  GameEnv env;
  testing_support::CapturedLog log;
  env.launch();
  // The director is stepped directly because env.frames() advances in steps of 1/60 s and could
  // not produce one long frame.
  engine::Director::getInstance()->mainLoop(2.5f);
  EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), MainScene::g_mainScene);
  EXPECT_FALSE(log.contains("解析出现错误"));  // the lobby was built from loaded texts
  EXPECT_EQ(DataManager::getInstance()->getOpenTimes(), 1);  // and the data read only once
  // A read still waiting behind the switch would run during this second and raise the count to 2.
  env.frames(60);
  EXPECT_EQ(DataManager::getInstance()->getOpenTimes(), 1);
}

// Each test gets a new environment through the env member. Call bootWith before lobby(), which
// goes through the main scene's pointer without checking it.
class LobbyTest : public ::testing::Test {
 protected:
  // Writes profile values as an earlier run would have, then boots.
  void bootWith(std::initializer_list<std::pair<const char*, int>> values) {
    // The values have to be stored before the profile restarts and the lobby boots, so that the
    // lobby is built from them.
    for (auto& [key, value] : values)
      engine::SettingsStore::getInstance().setIntegerForKey(key, value);
    env.restartProfile();
    env.bootToLobby();
  }
  // The layer is looked up at each call rather than kept, because a test may add another lobby
  // layer after booting.
  MainLayer* lobby() {
    return dynamic_cast<MainLayer*>(MainScene::g_mainScene->getChildByName("MainLayer"));
  }
  GameEnv env;
};

// Only the coins are stored, so skin type 4 and the name at index 1 are what a profile without
// those entries starts with.
TEST_F(LobbyTest, ShowsTheWornSkinNameAndBalances) {
  bootWith({{"coinNum", 321}});
  ASSERT_NE(lobby(), nullptr);
  RoleSprite* role = lobby()->getShowcaseRole();
  ASSERT_NE(role, nullptr);
  EXPECT_EQ(role->getSkinType(), 4);
  EXPECT_TRUE(role->getIsShow());
  ASSERT_NE(lobby()->getNameText(), nullptr);
  EXPECT_EQ(lobby()->getNameText()->getString(),
            DataManager::getInstance()->getPlayerNameByIndex(1));
  auto* coins = dynamic_cast<engine::ui::TextAtlas*>(
      UIUtils::seekNodeByName(MainScene::g_mainScene, "atlasLabel_coinnum"));
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->getString(), "321");
  EXPECT_TRUE(env.saveScreenshot(env.profile.file("lobby.png")));
}

// The values 4 and 5 lie on either side of the threshold. Each needs its own boot, so the test
// builds an environment per round instead of using the fixture.
TEST(Lobby, NewGamePanelShowsFromTheFifthMatch) {
  for (int played : {4, 5}) {
    GameEnv env;
    engine::SettingsStore::getInstance().setIntegerForKey("totalPlayTimes", played);
    env.restartProfile();
    env.bootToLobby();
    auto* lobby = dynamic_cast<MainLayer*>(MainScene::g_mainScene->getChildByName("MainLayer"));
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->getNewGamePanel()->isVisible(), played == 5) << played;
  }
}

// One tap from 900 leads to 1, neither 901 nor 0, so the walk starts again at 1. The label must
// follow the stored index in the same step.
TEST_F(LobbyTest, TheNameButtonWalksTheListAndWraps) {
  bootWith({{"nameIndex", 900}});
  ASSERT_TRUE(env.tap("btn_refush"));
  EXPECT_EQ(DataManager::getInstance()->getNameIndex(), 1);
  EXPECT_EQ(lobby()->getNameText()->getString(),
            DataManager::getInstance()->getPlayerNameByIndex(1));
}

// The tap only asks the host for a video. The coins stay at 0 until the host reports that it was
// watched, and only then are the 500 paid.
TEST_F(LobbyTest, AddCoinPlaysAVideoAndPaysWhenItWasWatched) {
  bootWith({});
  ASSERT_TRUE(env.tap("btn_addcoin"));
  EXPECT_EQ(std::count(env.hostCalls.begin(), env.hostCalls.end(), "showVideoStatic"), 1);
  EXPECT_EQ(DataManager::getInstance()->getCoinNum(), 0);
  // This calls the host's callback by hand, standing in for the end of the video.
  stormcircuit_seeSuccess();
  env.frames(20);  // the reward, then the notice 0.2 s later
  EXPECT_EQ(DataManager::getInstance()->getCoinNum(), 500);
  auto* coins = dynamic_cast<engine::ui::TextAtlas*>(
      UIUtils::seekNodeByName(MainScene::g_mainScene, "atlasLabel_coinnum"));
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->getString(), "500");
  ASSERT_NE(SceneManager::getInstance()->getTipsNode(), nullptr);
  EXPECT_TRUE(SceneManager::getInstance()->getTipsNode()->isVisible());
  // Reading the balance again after a profile restart shows that the reward was stored and not
  // just held in memory.
  env.restartProfile();
  EXPECT_EQ(DataManager::getInstance()->getCoinNum(), 500);
}

TEST_F(LobbyTest, OpeningTheLobbyClearsATrialChoice) {
  bootWith({{"nowUseSkinIndex", 2}});
  // The trial skin differs from the worn one, so a choice that outlived the new lobby layer would
  // show up as 25 instead of 2.
  DataManager::getInstance()->setNowChooseFreeSkinIndex(25);
  SceneManager::getInstance()->addLayer(MainLayer::createLayer());
  EXPECT_EQ(DataManager::getInstance()->getNowUseSkinIndex(), 2);
  EXPECT_EQ(lobby()->getShowcaseRole()->getSkinType(), 2);
}

}  // namespace
}  // namespace game
