// The tips banner: match banners replace one another, the kill panel and the text take turns,
// and messages show literal text unless asked to look a key up.
#include "game/actors/InfoTips.h"

#include <gtest/gtest.h>

#include "engine/base/director.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "game/app/MainScene.h"
#include "game/data/DataManager.h"
#include "game/kit/UIUtils.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

class TipsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These tests do not boot the game, so the texts the banner looks up have to be loaded by
    // hand.
    DataManager::getInstance()->loadData();
    scene = engine::create<engine::Scene>();
    engine::Director::getInstance()->runWithScene(scene);
    env.frames(1);
  }
  InfoTips* battleTips(int type, const std::string& a, const std::string& b, int n) {
    InfoTips* tips = InfoTips::createInfoTips(type, a, b, n);
    scene->addChild(tips);
    return tips;
  }
  engine::Node* node(InfoTips* tips, const char* name) {
    return UIUtils::seekNodeByName(tips, name);
  }
  // A missing text node gives an empty string, so a search for a name fails as a check instead of
  // crashing.
  std::string content(InfoTips* tips) {
    auto* t = dynamic_cast<engine::ui::Text*>(node(tips, "text_content"));
    return t ? t->getString() : "";
  }
  testing_support::GameEnv env;
  engine::Scene* scene = nullptr;
};

// A notice takes 0.1 + 2 + 0.1 s, or 132 frames. The second starts at frame 60, so the first one's
// hiding would fall 72 frames later. Being visible after 125 proves that it was cancelled, and
// being hidden after 135 that the second ended on its own time.
TEST_F(TipsTest, ASecondKillNoticeCutsTheFirstShortAndLastsItsFullTime) {
  InfoTips* tips = battleTips(9, "Ann", "Bo", 0);
  EXPECT_NE(content(tips).find("Ann"), std::string::npos);
  env.frames(60);
  tips->showInfo(9, "Cy", "Di", 0);
  EXPECT_NE(content(tips).find("Cy"), std::string::npos);
  EXPECT_NE(content(tips).find("Di"), std::string::npos);
  env.frames(125);  // 2.08 s: still showing
  EXPECT_TRUE(tips->isVisible());
  env.frames(10);  // past 0.1 + 2 + 0.1 s
  EXPECT_FALSE(tips->isVisible());
  EXPECT_EQ(tips->getTipsType(), 9);
}

// The same banner object shows both kinds, so each must hide the other's node as well as show its
// own. Type 10 puts its number in the panel, while type 4 takes the text stored under "tips_4".
TEST_F(TipsTest, TheKillPanelAndTheTextTakeTurns) {
  InfoTips* tips = battleTips(10, "Ann", "", 5);
  EXPECT_TRUE(node(tips, "panel_killtips")->isVisible());
  EXPECT_FALSE(node(tips, "text_content")->isVisible());
  auto* count = dynamic_cast<engine::ui::TextBMFont*>(node(tips, "bfl_killnum"));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->getString(), "5");
  tips->showInfo(4, "", "", 0);
  EXPECT_FALSE(node(tips, "panel_killtips")->isVisible());
  EXPECT_TRUE(node(tips, "text_content")->isVisible());
  EXPECT_EQ(content(tips), DataManager::getInstance()->getTipsStringByName("tips_4"));
}

TEST_F(TipsTest, MessagesAreLiteralUnlessTheyAreKeys) {
  InfoTips* tips = InfoTips::createInfoTips();
  scene->addChild(tips);
  tips->showInfo("weikaifang", false);
  EXPECT_EQ(content(tips), "weikaifang");
  tips->showInfo("weikaifang", true);
  EXPECT_EQ(content(tips), DataManager::getInstance()->getStringByName("weikaifang"));
  // Without this check, a lookup that merely handed the key back would pass the comparison above.
  EXPECT_NE(content(tips), "weikaifang");
}

}  // namespace
}  // namespace game
