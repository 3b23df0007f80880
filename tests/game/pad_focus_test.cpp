// A player with only a game controller: the focus walks the lobby's buttons, A opens the skin
// shop and the prepare screen's start, B goes back; in a match the pad plays, and the leave
// question takes A and B again. The arrows and Return move and press in the menus, and steer in
// a match.
#include "game/app/PadFocus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/director.h"
#include "engine/input/key_input.h"
#include "engine/scene/scene.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/widget.h"
#include "game/kit/SceneManager.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/GameLayer.h"
#include "game/screens/match/LeaveMatchLayer.h"
#include "game/screens/match/MatchKeys.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"
#include "host/desktop_window.h"
#include "tests/support/battle_world.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

class PadFocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.bootToLobby();
    PadFocus::install();
  }
  void TearDown() override {
    PadFocus::uninstall();
    engine::KeyInput::getInstance().releaseAll();
  }
  static engine::ui::FocusNavigator& pad() { return engine::ui::FocusNavigator::getInstance(); }
  static void tapKey(const std::string& key) {
    engine::KeyInput::getInstance().keyChanged(key, true);
    engine::KeyInput::getInstance().keyChanged(key, false);
  }
  engine::Node* scene() const { return engine::Director::getInstance()->getRunningScene(); }
  std::string focusedName() const {
    engine::ui::Widget* w = pad().focused();
    return w ? w->getName() : "";
  }
  // Moves the focus with the d-pad towards the named button until it holds it.
  bool padTo(const std::string& name) {
    engine::Node* goal = UIUtils::seekNodeByName(scene(), name);
    if (!goal) return false;
    const engine::Vec2 to = goal->convertToWorldSpace(
        {goal->getContentSize().width / 2, goal->getContentSize().height / 2});
    for (int step = 0; step < 12; ++step) {
      if (focusedName() == name) return true;
      engine::ui::Widget* at = pad().focused();
      if (!at) {
        tapKey("Pad dpdown");
        continue;
      }
      const engine::Vec2 from = at->convertToWorldSpace(
          {at->getContentSize().width / 2, at->getContentSize().height / 2});
      const engine::Vec2 d = to - from;
      tapKey(std::abs(d.x) > std::abs(d.y) ? (d.x > 0 ? "Pad dpright" : "Pad dpleft")
                                           : (d.y > 0 ? "Pad dpup" : "Pad dpdown"));
    }
    return focusedName() == name;
  }
  void pressA() {
    tapKey("Pad a");
    env.frames(2);
  }

  testing_support::GameEnv env;
};

TEST_F(PadFocusTest, TheLobbyAndItsDialogsArePlayedWithThePad) {
  ASSERT_NE(scene()->getChildByName("MainLayer"), nullptr);
  tapKey("Pad dpdown");
  EXPECT_NE(pad().focused(), nullptr);  // the first move shows where the focus is

  ASSERT_TRUE(padTo("btn_skin"));
  pressA();
  ASSERT_NE(scene()->getChildByName("ShopLayer"), nullptr);
  env.frames(60);  // the cards come in
  // The cards, also those scrolled out of sight, and the way back.
  EXPECT_GT(pad().targets().size(), 20u);
  // The lobby under the shop is out of reach.
  for (engine::ui::Widget* w : pad().targets())
    EXPECT_EQ(UIUtils::seekNodeByName(scene()->getChildByName("MainLayer"), w->getName()), nullptr)
        << w->getName();
  tapKey("Pad b");
  env.frames(2);
  EXPECT_EQ(scene()->getChildByName("ShopLayer"), nullptr);

  // Start, the skin choice before the match, and into the prepare area.
  ASSERT_TRUE(padTo("btn_start_solo"));
  pressA();
  ASSERT_NE(scene()->getChildByName("ChooseLayer"), nullptr);
  env.frames(60);  // the cards deal in before start takes a press
  ASSERT_TRUE(padTo("btn_start"));
  pressA();
  env.frames(30);
  ASSERT_NE(scene()->getChildByName("PrepareLayer"), nullptr);

  // In the match the pad plays: no focus, the keys go to the match.
  EXPECT_EQ(PadFocus::scope(), nullptr);
  EXPECT_TRUE(pad().targets().empty());

  // Start asks to leave; the question's buttons take the focus, B stays.
  tapKey("Pad start");
  ASSERT_NE(LeaveMatchLayer::showing(), nullptr);
  EXPECT_EQ(PadFocus::scope(), LeaveMatchLayer::showing());
  tapKey("Pad b");
  EXPECT_EQ(LeaveMatchLayer::showing(), nullptr);
  EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
  // Asked again, A without a focus is the question's own answer: leave.
  tapKey("Pad start");
  tapKey("Pad a");
  env.frames(2);
  EXPECT_NE(scene()->getChildByName("MainLayer"), nullptr);
}

TEST_F(PadFocusTest, TheEndPanelTakesTheFocusAndBGoesBackToTheLobby) {
  // A battle of three bots, as the prepare area records them.
  testing_support::recordPrepareBots(3);
  GameLayer* battle = GameLayer::createLayer({0.5f, 0.5f});
  engine::RefPtr<GameLayer> keep(battle);
  SceneManager::getInstance()->addLayer(battle);
  SceneManager::getInstance()->startGame();
  env.frames(2);
  EXPECT_EQ(PadFocus::scope(), nullptr);  // the pad plays

  SceneManager::getInstance()->gameOver(false);
  env.frames(70);
  battle->continueToResults();
  env.frames(130);  // the panel, its reward, then its back button
  EXPECT_EQ(PadFocus::scope(), battle);
  // Losing the window's focus now only mutes: the panel stays as it is.
  host::DesktopWindow window("");
  window.onFocusChanged(false);
  window.onFocusChanged(true);
  EXPECT_EQ(battle->getParent(), scene());
  EXPECT_EQ(LeaveMatchLayer::showing(), nullptr);

  tapKey("Pad dpdown");
  EXPECT_NE(pad().focused(), nullptr);
  tapKey("Pad b");
  env.frames(2);
  EXPECT_EQ(battle->getParent(), nullptr);
  EXPECT_NE(scene()->getChildByName("MainLayer"), nullptr);
}

TEST_F(PadFocusTest, InMenusArrowsAndReturnMoveAndPressButInAMatchTheArrowsSteer) {
  engine::KeyInput& keys = engine::KeyInput::getInstance();
  // The first move lands on start; Return starts.
  EXPECT_TRUE(keys.keyChanged("Down", true));
  keys.keyChanged("Down", false);
  EXPECT_EQ(focusedName(), "btn_start_solo");
  tapKey("Return");
  env.frames(2);
  ASSERT_NE(scene()->getChildByName("ChooseLayer"), nullptr);
  env.frames(60);
  tapKey("Right");
  EXPECT_EQ(focusedName(), "btn_start");  // the skin choice's start, where the first move lands
  tapKey("Return");
  env.frames(30);
  ASSERT_NE(scene()->getChildByName("PrepareLayer"), nullptr);

  // In the match the arrows are the match's: they steer, and no focus moves.
  keys.keyChanged("Up", true);
  EXPECT_EQ(pad().focused(), nullptr);
  EXPECT_EQ(keySteering(), engine::Vec2(0, 1));
  keys.keyChanged("Up", false);
  tapKey("Return");
  EXPECT_EQ(pad().focused(), nullptr);
  EXPECT_EQ(LeaveMatchLayer::showing(), nullptr);
}

}  // namespace
}  // namespace game
