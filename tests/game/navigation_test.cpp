// The one main scene and its navigation hub: recorded layers, dialogs, z-orders, the top bar and
// the global tips node.
#include "game/kit/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/director.h"
#include "game/actors/InfoTips.h"
#include "game/app/MainScene.h"
#include "game/data/DataManager.h"
#include "game/kit/AdsUtils.h"
#include "game/kit/BaseLayer.h"
#include "game/screens/match/GameLayer.h"
#include "game/screens/match/PrepareLayer.h"
#include "game/screens/meta/TopNode.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

// Drives the singleton hub over a real main scene and judges it by what it leaves there: child
// counts by name, z-orders, the recorded names and the host calls that env collects. Screens and
// dialogs are mostly plain layers carrying only a name, so a test can open one without building
// its real content. SetUp loads the data before the scene is created and runs one frame, so each
// test starts with the lobby open.
class NavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataManager::getInstance()->loadData();
    scene = MainScene::createScene();
    engine::Director::getInstance()->runWithScene(scene);
    env.frames(1);
  }
  // The two match screens are built as their real classes because the tests read them back through
  // getGameLayer and getPrepareLayer. Any other name gives a bare BaseLayer, even where a real
  // class exists, as for "PlaneLayer".
  BaseLayer* layerNamed(const char* name) {
    if (std::string(name) == "GameLayer") return createNamedLayer<GameLayer>("GameLayer");
    if (std::string(name) == "PrepareLayer") return PrepareLayer::createLayer();
    BaseLayer* layer = BaseLayer::createLayer();
    layer->setName(name);
    return layer;
  }
  // Counts direct children only, and counts duplicates, which a lookup by name could not tell
  // apart.
  int childrenNamed(const std::string& name) {
    int n = 0;
    for (auto* c : scene->getChildren()) n += c->getName() == name;
    return n;
  }
  testing_support::GameEnv env;
  MainScene* scene = nullptr;
  SceneManager* hub = SceneManager::getInstance();
};

TEST_F(NavigationTest, TheMainSceneOpensTheLobbyWithItsBar) {
  EXPECT_EQ(MainScene::createScene(), scene);  // one instance
  EXPECT_EQ(childrenNamed("MainLayer"), 1);
  ASSERT_NE(hub->getTopNode(), nullptr);
  EXPECT_EQ(hub->getTopNode()->getLocalZOrder(), 5);
  EXPECT_EQ(hub->getTopNode()->getParent(), scene);
  EXPECT_NE(std::find(env.hostCalls.begin(), env.hostCalls.end(), "setIsShowExitDialog(1)"),
            env.hostCalls.end());
}

TEST_F(NavigationTest, AFullScreenRemovesDialogsAndTheOldScreen) {
  hub->addDialog(layerNamed("ShopLayer"));
  hub->addDialog(layerNamed("TaskLayer"));
  hub->addLayer(layerNamed("PrepareLayer"));
  // Counts cannot be negative, so a zero sum proves that all three are gone.
  EXPECT_EQ(childrenNamed("MainLayer") + childrenNamed("ShopLayer") + childrenNamed("TaskLayer"),
            0);
  EXPECT_EQ(childrenNamed("PrepareLayer"), 1);
  EXPECT_EQ(hub->getTopNode(), nullptr);  // the bar goes when a match starts
  EXPECT_NE(hub->getPrepareLayer(), nullptr);
  EXPECT_EQ(hub->getGameLayer(), nullptr);
  hub->addLayer(layerNamed("GameLayer"));
  EXPECT_EQ(hub->getPrepareLayer(), nullptr);
  EXPECT_NE(hub->getGameLayer(), nullptr);
}

TEST_F(NavigationTest, ThePlaneScreenLeavesNeitherMatchPointerSet) {
  hub->addLayer(layerNamed("PrepareLayer"));
  ASSERT_NE(hub->getPrepareLayer(), nullptr);
  hub->addLayer(layerNamed("PlaneLayer"));
  EXPECT_EQ(hub->getPrepareLayer(), nullptr);
  EXPECT_EQ(hub->getGameLayer(), nullptr);
  // The second half goes from the battle to an ordinary screen, so the battle pointer has to be
  // cleared too, not just the prepare one.
  hub->addLayer(layerNamed("GameLayer"));
  hub->addLayer(layerNamed("RankLayer"));
  EXPECT_EQ(hub->getGameLayer(), nullptr);
}

TEST_F(NavigationTest, RemovedDialogStaysRecordedAndDuplicatesGoOnePerRecord) {
  BaseLayer* dialog = layerNamed("ShopLayer");
  hub->addDialog(dialog);
  // Takes the node off the scene but leaves its name in the records, so removeAllLayer below also
  // meets a record whose child is already gone.
  hub->removeLayer(dialog);
  auto names = scene->getRecordedNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "ShopLayer"), names.end());
  hub->addDialog(layerNamed("TaskLayer"));
  hub->addDialog(layerNamed("TaskLayer"));
  hub->removeLayerByName("TaskLayer");
  EXPECT_EQ(childrenNamed("TaskLayer"), 1);  // only the first
  // Brings the scene back to two children of this name: two added, one removed, one added.
  hub->addDialog(layerNamed("TaskLayer"));
  scene->addChild(layerNamed("Unrecorded"));  // added directly: survives
  scene->removeAllLayer();                    // one removal per record takes both
  EXPECT_EQ(childrenNamed("TaskLayer"), 0);
  EXPECT_EQ(childrenNamed("Unrecorded"), 1);
  EXPECT_EQ(childrenNamed("MainLayer"), 0);
  EXPECT_TRUE(scene->getRecordedNames().empty());
}

TEST_F(NavigationTest, OpenBoxDialogDrawsAboveDialogsAndTheBarButBelowTips) {
  hub->addDialog(layerNamed("ShopLayer"));
  BaseLayer* openBox = layerNamed("OpenBoxLayer");
  hub->addDialog(openBox);
  // Added after the chest dialog on purpose: if insertion order decided the drawing, this one
  // would end up on top.
  hub->addDialog(layerNamed("TaskLayer"));
  hub->showTips("hello", false);
  ASSERT_NE(hub->getTipsNode(), nullptr);
  const auto& kids = scene->getChildren();
  // Position in the child list stands for drawing order, later meaning on top. A node that is not
  // in the list gives the list's size, so a missing TaskLayer or bar fails its comparison instead
  // of passing.
  auto at = [&](engine::Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
  EXPECT_EQ(openBox->getLocalZOrder(), 6);
  EXPECT_GT(at(openBox), at(scene->getChildByName("TaskLayer")));
  EXPECT_GT(at(openBox), at(hub->getTopNode()));
  EXPECT_GT(at(hub->getTipsNode()), at(openBox));
  EXPECT_EQ(hub->getTipsNode()->getLocalZOrder(), 66);
  hub->addLayer(layerNamed("PrepareLayer"));
  EXPECT_EQ(hub->getTipsNode()->getParent(), scene);  // survives every screen change
}

// Twenty counts with one advert every fifth make four; counting each room once would give only
// two.
TEST_F(NavigationTest, EveryFifthCountedPrepareScreenShowsAnInterstitial) {
  // The room counts once itself and once more as the hub opens it: ten rooms, twenty counts.
  for (int i = 0; i < 10; ++i) hub->addLayer(layerNamed("PrepareLayer"));
  EXPECT_EQ(std::count(env.hostCalls.begin(), env.hostCalls.end(), "showInstlStatic"), 4);
}

TEST_F(NavigationTest, MessagesRiseAndFade) {
  hub->showTips("weikaifang", true);
  InfoTips* tips = hub->getTipsNode();
  ASSERT_NE(tips, nullptr);
  EXPECT_TRUE(tips->isVisible());
  // 150 frames are 2.5 s at 60 a second, well past the 1.4 s that the message lasts.
  env.frames(150);  // 0.2 s in + 1.2 s out
  EXPECT_FALSE(tips->isVisible());
}

}  // namespace
}  // namespace game
