// The settings screen over the lobby and over the leave question: every press changes a setting
// at once, keys are remapped through the key cells (conflicts refused with a message), and a new
// language rebuilds the lobby and the screen in it without a restart.
#include "game/screens/meta/SettingsLayer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_engine.h"
#include "engine/base/director.h"
#include "engine/input/key_input.h"
#include "engine/ui/text.h"
#include "game/app/MainScene.h"
#include "game/app/PadFocus.h"
#include "game/data/DataManager.h"
#include "game/data/Settings.h"
#include "game/kit/SceneManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/GameLayer.h"
#include "game/screens/match/LeaveMatchLayer.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

// Drives the settings dialog as a player would and checks that each press reaches the stored
// setting, the text shown and the systems that use it. A test boots to the lobby, opens the dialog
// by name, presses buttons found through their row, and reads the outcome from the Settings
// singleton or back from the row. Some settings build the dialog anew, so a layer pointer taken
// before such a press is stale and has to be fetched again with showing().
class SettingsLayerTest : public ::testing::Test {
 protected:
  void SetUp() override { env.bootToLobby(); }
  // Null if the dialog did not appear, so callers assert the result before using it.
  SettingsLayer* open() {
    SceneManager::getInstance()->addDialogByName("SettingsLayer");
    env.frames(2);
    return showing();
  }
  // Looks the dialog up afresh on each call: the current one after a rebuild, null once it is
  // closed.
  static SettingsLayer* showing() {
    return dynamic_cast<SettingsLayer*>(MainScene::g_mainScene->getChildByName("SettingsLayer"));
  }
  // Presses a button of a row ("row_music", "btn_plus").
  static void press(SettingsLayer* layer, const char* row, const char* button) {
    // The row comes first because button names such as btn_plus and btn_value repeat from row to
    // row.
    engine::Node* r = UIUtils::seekNodeByName(layer->getRoot(), row);
    engine::Node* b = UIUtils::seekNodeByName(r, button);
    // An ASSERT leaves only this helper: the test is marked failed but goes on with its next line.
    ASSERT_NE(b, nullptr) << row << " " << button;
    layer->dealButtonClick(b);
  }
  // A missing row or text gives a string that no check expects, so the test fails with a readable
  // message instead of a crash.
  static std::string shown(SettingsLayer* layer, const char* row, const char* name = "text_value") {
    engine::Node* r = UIUtils::seekNodeByName(layer->getRoot(), row);
    auto* t = dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(r, name));
    return t ? t->getString() : "<missing>";
  }
  // Press and release together, so no key stays down for the next step. Controller buttons go the
  // same way, by names such as "Pad x".
  static void key(const char* name) {
    engine::KeyInput::getInstance().keyChanged(name, true);
    engine::KeyInput::getInstance().keyChanged(name, false);
  }
  testing_support::GameEnv env;
};

TEST_F(SettingsLayerTest, EveryPressChangesItsSettingAtOnce) {
  SettingsLayer* layer = open();
  ASSERT_NE(layer, nullptr);
  // Called only so that the sound manager exists before the volumes change; the audio engine is
  // checked further down.
  SoundManager::getInstance();
  Settings& s = Settings::getInstance();
  press(layer, "row_music", "btn_plus");
  press(layer, "row_effects", "btn_minus");
  EXPECT_EQ(s.getMusicVolume(), 60);
  EXPECT_EQ(s.getEffectsVolume(), 40);
  EXPECT_EQ(shown(layer, "row_music"), "60 %");
  // The setting counts in percent, the audio engine from 0 to 1: 60 becomes 0.6.
  EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance().getBackgroundMusicVolume(), 0.6f);
  EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance().getEffectsVolume(), 0.4f);
  // More presses than the range has room for: in the scale test further down, five already reach
  // 150.
  for (int i = 0; i < 8; ++i) press(showing(), "row_scale", "btn_plus");  // built anew each time
  EXPECT_EQ(s.getInterfaceScale(), 150);                                  // held at its top
  layer = showing();
  struct Toggle {
    const char* row;
    bool (Settings::*get)() const;
  };
  for (const Toggle& t : {Toggle{"row_fire", &Settings::getFireToggle},
                          Toggle{"row_fullscreen", &Settings::getFullscreen},
                          Toggle{"row_stats", &Settings::getFrameStats},
                          Toggle{"row_flash", &Settings::getReducedFlashing},
                          Toggle{"row_gas", &Settings::getGasPattern}}) {
    // Compared with the value before the press, so the check holds whichever way the switch
    // starts.
    const bool before = (s.*t.get)();
    press(layer, t.row, "btn_value");
    EXPECT_NE((s.*t.get)(), before) << t.row;
  }
  EXPECT_EQ(shown(layer, "row_gas"), "Off");
  press(layer, "row_difficulty", "btn_value");
  EXPECT_EQ(DataManager::getInstance()->getDifficulty(), Difficulty::Standard);
  EXPECT_EQ(shown(layer, "row_difficulty"), "Standard");
}

// A press on a cell makes the dialog listen, and the next key decides: a free one is taken, one in
// use is refused with its holder's name, one from the other device is passed over, and Escape
// gives up. In all but the third case the listening ends. The steps build on each other: Reload is
// on T from the middle of the test until the reset.
TEST_F(SettingsLayerTest, AKeyCellTakesTheNextKeyAndRefusesOneInUse) {
  SettingsLayer* layer = open();
  ASSERT_NE(layer, nullptr);
  layer->showPage(3);
  press(layer, "row_act_5", "btn_key");  // Reload
  EXPECT_TRUE(layer->isListening());
  EXPECT_EQ(shown(layer, "row_act_5", "text_key"), "?");
  key("Q");  // Treat's
  EXPECT_FALSE(layer->isListening());
  EXPECT_NE(layer->getMessage().find("Treat"), std::string::npos) << layer->getMessage();
  EXPECT_EQ(Settings::getInstance().getKey(MatchAction::Reload), "R");

  press(layer, "row_act_5", "btn_key");
  key("Pad y");  // the other device: still waiting
  EXPECT_TRUE(layer->isListening());
  // While a cell listens, Escape ends only the listening; the same key at the end of the test,
  // with no cell waiting, closes the dialog.
  key("Escape");  // keeps the old key, and the dialog
  EXPECT_FALSE(layer->isListening());
  EXPECT_EQ(showing(), layer);

  press(layer, "row_act_5", "btn_key");
  key("T");
  EXPECT_EQ(Settings::getInstance().getKey(MatchAction::Reload), "T");
  EXPECT_EQ(shown(layer, "row_act_5", "text_key"), "T");

  press(layer, "row_act_4", "btn_pad");  // Fire on the controller
  key("T");                              // a keyboard key: waits on
  // A refusal on the controller side works like that of Q above, and the message names Reload as
  // the holder.
  key("Pad x");                          // Reload's
  EXPECT_NE(layer->getMessage().find("Reload"), std::string::npos);
  press(layer, "row_act_0", "btn_pad");  // the stick steers: nothing to wait for
  EXPECT_FALSE(layer->isListening());

  // The sound page's hint names the sound switch's key as it is now.
  auto hint = [&] {
    auto* t =
        dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(layer->getRoot(), "text_hint"));
    return t ? t->getString() : "<missing>";
  };
  // Searched with the comma and the bracket around it, so that an M inside a word of the hint does
  // not count.
  EXPECT_NE(hint().find(", M ("), std::string::npos) << hint();
  press(layer, "row_act_12", "btn_key");  // the sound switch
  key("N");
  EXPECT_NE(hint().find(", N ("), std::string::npos) << hint();

  // The reset must undo both changes made here, Reload's T and the sound switch's N, and refresh
  // the cell and the hint along with the stored keys.
  layer->dealButtonClick(UIUtils::seekNodeByName(layer->getRoot(), "btn_reset"));
  EXPECT_EQ(Settings::getInstance().getKey(MatchAction::Reload), "R");
  EXPECT_EQ(shown(layer, "row_act_5", "text_key"), "R");
  EXPECT_NE(hint().find(", M ("), std::string::npos) << hint();

  key("Escape");  // closes it
  env.frames(1);
  EXPECT_EQ(showing(), nullptr);
}

// Each press on the row moves one language on: system, English, Chinese. Both changes rebuild the
// dialog, so it is fetched again each time, and it must come back on page 2, where the player was.
// The lobby's own text is read too, as it lies under the dialog and has to change with it.
TEST_F(SettingsLayerTest, ANewLanguageRebuildsTheLobbyAndTheScreenWithoutARestart) {
  SettingsLayer* layer = open();
  ASSERT_NE(layer, nullptr);
  layer->showPage(2);
  press(layer, "row_language", "btn_value");  // as the system -> English
  EXPECT_EQ(Settings::getInstance().getLanguage(), Language::English);
  layer = showing();
  ASSERT_NE(layer, nullptr);
  press(layer, "row_language", "btn_value");  // -> Chinese
  EXPECT_EQ(Settings::getInstance().getLanguage(), Language::Chinese);
  env.frames(2);
  layer = showing();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getPage(), 2);
  EXPECT_EQ(shown(layer, "row_language"), "中文");
  auto* task = dynamic_cast<engine::ui::Text*>(
      UIUtils::seekNodeByName(MainScene::g_mainScene->getChildByName("MainLayer"), "text_task"));
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->getString(), "任务");
  EXPECT_EQ(DataManager::getInstance()->getStringByName("ui_settings"), "设置");
  // Kept for the next start.
  env.restartProfile();
  // Read after the profile is started again, so the choice must have been saved and not just held
  // in memory.
  EXPECT_EQ(Settings::getInstance().getLanguage(), Language::Chinese);
}

// Two dialogs are open and one Escape is sent: it may close only the upper one. The director must
// still be stopped afterwards, since the leave question is still waiting for its answer; stay()
// then closes it for the next test.
TEST_F(SettingsLayerTest, OpensOverTheLeaveQuestionAndClosesBackToIt) {
  LeaveMatchLayer::ask();
  LeaveMatchLayer* question = LeaveMatchLayer::showing();
  ASSERT_NE(question, nullptr);
  question->openSettings();
  SettingsLayer* layer = showing();
  ASSERT_NE(layer, nullptr);
  EXPECT_GT(layer->getLocalZOrder(), question->getLocalZOrder());
  key("Escape");  // the settings' answer, not the question's
  EXPECT_EQ(showing(), nullptr);
  EXPECT_NE(LeaveMatchLayer::showing(), nullptr);
  EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
  LeaveMatchLayer::showing()->stay();
}

TEST_F(SettingsLayerTest, AtTheLargestInterfaceScaleTheDialogGrowsAndStaysOnTheScreen) {
  SettingsLayer* layer = open();
  ASSERT_NE(layer, nullptr);
  engine::Node* body = UIUtils::seekNodeByName(layer->getRoot(), "img_settings");
  // Kept as a number because the presses below replace the dialog, and this body with it.
  const float before = body->getScale();
  layer->showPage(4);
  for (int i = 0; i < 5; ++i) press(showing(), "row_scale", "btn_plus");  // built anew each time
  EXPECT_EQ(Settings::getInstance().getInterfaceScale(), 150);
  layer = showing();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getPage(), 4);
  body = UIUtils::seekNodeByName(layer->getRoot(), "img_settings");
  EXPECT_GT(body->getScale(), before);
  // The panel, its title ribbon and its close button all inside the frame.
  const engine::Size frame = engine::Director::getInstance()->getVisibleSize();
  for (const char* name : {"img_settings", "img_title", "btn_back", "btn_tab_5"}) {
    engine::Node* n = UIUtils::seekNodeByName(layer->getRoot(), name);
    // A bounding box is in its parent's coordinates, so the parent's transform takes it to the
    // screen; the node's own would count its scale and position twice.
    const engine::Rect box = n->getParent()->getNodeToWorldTransform().apply(n->getBoundingBox());
    // Half a unit of slack on each side absorbs rounding in the transforms.
    EXPECT_GE(box.getMinX(), -0.5f) << name;
    EXPECT_GE(box.getMinY(), -0.5f) << name;
    EXPECT_LE(box.getMaxX(), frame.width + 0.5f) << name;
    EXPECT_LE(box.getMaxY(), frame.height + 0.5f) << name;
  }
}

TEST_F(SettingsLayerTest, TheHudTextSizeActsOnARunningMatch) {
  GameLayer* battle = GameLayer::createLayer({0.5f, 0.5f});
  ASSERT_NE(battle, nullptr);
  SceneManager::getInstance()->addLayer(battle);
  engine::Node* survivors = UIUtils::seekNodeByName(battle->getRoot(), "text_peoplenum");
  ASSERT_NE(survivors, nullptr);
  const float before = survivors->getScale();
  // A notice and its seconds, side by side: they grow only as far as they stay apart.
  auto* notice =
      dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(battle->getRoot(), "text_gistips"));
  auto* seconds =
      dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(battle->getRoot(), "text_gastime"));
  ASSERT_NE(notice, nullptr);
  ASSERT_NE(seconds, nullptr);
  // The texts are filled before the size changes, because their widths decide how far the pair may
  // grow.
  notice->setString("Gas closes in");
  seconds->setString("20s");
  Settings::getInstance().setHudTextSize(150);
  EXPECT_FLOAT_EQ(survivors->getScale(), before * 1.5f);
  EXPECT_FALSE(notice->getBoundingBox().intersectsRect(seconds->getBoundingBox()));
  // Back at 100 the scale is exactly the first one, so each size is worked out from the original
  // scale and not from the last.
  Settings::getInstance().setHudTextSize(100);
  EXPECT_FLOAT_EQ(survivors->getScale(), before);
}

// PadFocus::scope() tells which dialog the controller moves in. It is the settings while they lie
// over the question, nothing while a cell listens, and the settings again once the cell has its
// button. Without that gap Pad a would press the focused button and never reach the cell.
TEST_F(SettingsLayerTest, WithTheControllerFocusAKeyCellStillHearsEveryButton) {
  PadFocus::install();
  LeaveMatchLayer::ask();
  LeaveMatchLayer::showing()->openSettings();
  SettingsLayer* layer = showing();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(PadFocus::scope(), layer);  // not the question under it
  layer->showPage(3);
  // Fire moves away first: a button held by another action is refused, and Pad a has to be free
  // for Reload.
  ASSERT_EQ(Settings::getInstance().setPadButton(MatchAction::Fire, "Pad back"),
            Settings::Bind::Done);
  press(layer, "row_act_5", "btn_pad");  // Reload
  EXPECT_EQ(PadFocus::scope(), nullptr);
  key("Pad a");  // the focus's press button, here the new one
  EXPECT_EQ(Settings::getInstance().getPadButton(MatchAction::Reload), "Pad a");
  EXPECT_EQ(PadFocus::scope(), layer);
  // The focus is installed globally, so it is taken out again before the next test.
  PadFocus::uninstall();
  LeaveMatchLayer::showing()->stay();
}

}  // namespace
}  // namespace game
