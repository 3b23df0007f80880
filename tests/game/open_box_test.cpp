// The chest-opening dialog: the award shows half a second after the chest has shrunk, and taking
// it credits the coins, gems or pieces once.
#include "game/screens/meta/OpenBoxLayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/director.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/ui/button.h"
#include "game/app/MainScene.h"
#include "game/data/DataManager.h"
#include "game/kit/SceneManager.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

// Plays the dialog in real frames on top of the running main scene, since both the reveal and the
// credit depend on the chest's animation having finished. The wait is worked out from the
// animation data, so the tests still hold if the chest's timing changes.
class OpenBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataManager::getInstance()->loadData();
    engine::Director::getInstance()->runWithScene(MainScene::createScene());
    env.frames(1);
  }
  // Frames until the chest has appeared and shrunk (the reveal countdown starts then).
  int framesToShrink() {
    // Needs box_1 in the skeleton cache. The two durations are added before rounding up, so a part
    // frame counts as a whole one: 0.51 s is 30.6 frames and gives 31.
    engine::SkeletonData* d = DataManager::getInstance()->getCachedSkeletonData("box_1");
    return int(std::ceil(
        (d->getAnimationDuration("appear") + d->getAnimationDuration("big--small")) * 60));
  }
  testing_support::GameEnv env;
};

TEST_F(OpenBoxTest, TheAwardShowsHalfASecondAfterTheChestShrank) {
  OpenBoxLayer* dialog = OpenBoxLayer::createLayer({1, 1, 500});
  SceneManager::getInstance()->addDialog(dialog);
  ASSERT_NE(dialog->getTakeButton(), nullptr);
  // Samples either side of the half second: 2 frames after the shrink is about 0.03 s, and 32 more
  // make 34, about 0.57 s.
  env.frames(framesToShrink() + 2);
  EXPECT_FALSE(dialog->getTakeButton()->isVisible());
  env.frames(32);
  EXPECT_TRUE(dialog->getTakeButton()->isVisible());
}

TEST_F(OpenBoxTest, TakingCreditsTheAwardAndClosesTheDialog) {
  // Each award lists the change expected in all three balances, so a credit to the wrong one fails
  // as well.
  struct {
    TreasureAward award;
    int coins, gems, pieces25;
  } cases[] = {{{1, 1, 500}, 500, 0, 0}, {{1, 2, 20}, 0, 20, 0}, {{2, 25, 1}, 0, 0, 1}};
  for (const auto& c : cases) {
    DataManager* dm = DataManager::getInstance();
    // Balances carry over from one case to the next, so each case compares with its own starting
    // values.
    const int coins = dm->getCoinNum(), gems = dm->getGemNum(),
              pieces = dm->getPieceNumBySkinId(25);
    OpenBoxLayer* dialog = OpenBoxLayer::createLayer(c.award);
    SceneManager::getInstance()->addDialog(dialog);
    // Forty frames past the shrink are about 0.67 s, so the button is already showing when it is
    // tapped.
    env.frames(framesToShrink() + 40);
    ASSERT_TRUE(env.tap("btn_get"));
    EXPECT_EQ(dm->getCoinNum() - coins, c.coins);
    EXPECT_EQ(dm->getGemNum() - gems, c.gems);
    EXPECT_EQ(dm->getPieceNumBySkinId(25) - pieces, c.pieces25);
    EXPECT_EQ(MainScene::g_mainScene->getChildByName("OpenBoxLayer"), nullptr);
  }
}

}  // namespace
}  // namespace game
