// What the match tells a new player about its controls: the name of each action's key on the
// device used last, the caps on the buttons that follow it, and the first match's list of every
// control, clear of the crowd.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/director.h"
#include "engine/input/key_input.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "game/data/DataManager.h"
#include "game/data/Settings.h"
#include "game/screens/match/KeyCap.h"
#include "game/screens/match/KeyHint.h"
#include "game/screens/match/MatchKeys.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

using engine::InputDevice;

// The last used device lives in a singleton that outlasts a test. It is set to the keyboard both
// before and after, so a test that ends on the controller doesn't change what the next one sees.
class MatchPromptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = env.startEmptyScene();
    engine::KeyInput::getInstance().setLastDevice(InputDevice::Keyboard);
  }
  void TearDown() override { engine::KeyInput::getInstance().setLastDevice(InputDevice::Keyboard); }
  testing_support::GameEnv env;
  engine::Scene* scene = nullptr;
};

TEST_F(MatchPromptsTest, EachActionIsNamedByTheFirstKeyOfItsBindingOnEachDevice) {
  struct Case {
    MatchAction action;
    const char* keyboard;
    const char* pad;
  };
  // An empty pad name means the action has no button there, as with Music. Both move rows share "L
  // stick" because a stick is named as a whole, not by direction.
  const Case cases[] = {
      {MatchAction::MoveUp, "W", "L stick"},  {MatchAction::MoveLeft, "A", "L stick"},
      {MatchAction::Fire, "Space", "A"},      {MatchAction::Reload, "R", "X"},
      {MatchAction::TakeWeapon, "E", "Y"},    {MatchAction::Treat, "Q", "LB"},
      {MatchAction::Teleport, "Shift", "RB"}, {MatchAction::Upgrade1, "1", "◀"},
      {MatchAction::Upgrade2, "2", "▲"},      {MatchAction::Upgrade3, "3", "▶"},
      {MatchAction::Music, "M", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keyCapName(c.action, InputDevice::Keyboard), c.keyboard) << c.keyboard;
    // The message prints the keyboard name for the pad check too: it differs in every row, while
    // "L stick" appears twice and would not tell which row failed.
    EXPECT_EQ(keyCapName(c.action, InputDevice::Pad), c.pad) << c.keyboard;
  }
  // The four movement keys are joined into one word on the keyboard, while the stick is named once
  // instead of four times.
  EXPECT_EQ(steeringKeysName(InputDevice::Keyboard), "WASD");
  EXPECT_EQ(steeringKeysName(InputDevice::Pad), "L stick");
  EXPECT_EQ(leaveKeyName(InputDevice::Keyboard), "Esc");
  EXPECT_EQ(leaveKeyName(InputDevice::Pad), "Start");
}

// A plain TEST, because the fixture builds its GameEnv with default arguments and this test needs
// one started in "zh".
TEST(MatchPromptsLanguageTest, AControllersButtonsAreNamedInThePlayersLanguage) {
  testing_support::GameEnv env(1136, 640, "zh");
  env.startEmptyScene();
  struct Case {
    MatchAction action;
    const char* pad;
  };
  // Words are translated; the letters and arrows printed on the pad stay.
  const Case cases[] = {{MatchAction::MoveUp, "左摇杆"},   {MatchAction::Treat, "左肩键"},
                        {MatchAction::Teleport, "右肩键"}, {MatchAction::Fire, "A"},
                        {MatchAction::Upgrade2, "▲"}};
  for (const Case& c : cases) EXPECT_EQ(keyCapName(c.action, InputDevice::Pad), c.pad);
  EXPECT_EQ(leaveKeyName(InputDevice::Pad), "开始键");
  Settings& settings = Settings::getInstance();
  // The binding is stored under the untranslated name "Pad back"; only the displayed name is
  // translated.
  ASSERT_EQ(settings.setPadButton(MatchAction::Reload, "Pad back"), Settings::Bind::Done);
  EXPECT_EQ(keyCapName(MatchAction::Reload, InputDevice::Pad), "返回键");
  // Settings is a singleton, so the changed binding is undone here before the last check.
  settings.resetBindings();
  // Keyboard key names stay as they are in Chinese, unlike the controller's words.
  EXPECT_EQ(keyCapName(MatchAction::Fire, InputDevice::Keyboard), "Space");
}

TEST_F(MatchPromptsTest, EveryButtonTheKeysPressGetsACapThatFollowsTheBindingAndTheDevice) {
  auto* root = engine::create<engine::Node>();
  scene->addChild(root);
  // The buttons differ only in name, which is what attachToMatchButtons has to go by. Taking the
  // names from matchButtons() brings a newly added button into the test by itself.
  for (const auto& [name, action] : matchButtons()) {
    auto* b =
        engine::ui::Button::create("btn_reload.png", "", "", engine::ui::TextureResType::Plist);
    b->setName(name);
    root->addChild(b);
  }
  KeyCap::attachToMatchButtons(root);
  // Gives null both for a missing button and for a button without a KeyCap child, so the loop
  // below catches either.
  auto capOf = [&](const char* button) {
    engine::Node* b = root->getChildByName(button);
    return b ? dynamic_cast<KeyCap*>(b->getChildByName("KeyCap")) : nullptr;
  };
  // Stops the test here if a cap is missing, since the checks that follow dereference capOf's
  // result directly.
  for (const auto& [name, action] : matchButtons()) ASSERT_NE(capOf(name.c_str()), nullptr) << name;
  EXPECT_EQ(capOf("btn_reload")->getText(), "R");
  EXPECT_EQ(capOf("btn_teleport")->getText(), "Shift");
  EXPECT_EQ(capOf("btn_att_2")->getText(), "2");
  // Space is also the key for Fire, so two controls may share one cap text.
  EXPECT_EQ(capOf("btn_parachute")->getText(), "Space");

  // A cap looks again before it is drawn.
  engine::KeyInput::getInstance().setLastDevice(InputDevice::Pad);
  // Switching the device only changes the input state; the cap's text is refreshed in the drawing
  // pass, so a drawing must come before each check.
  engine::Director::getInstance()->drawScene();
  EXPECT_EQ(capOf("btn_reload")->getText(), "X");
  EXPECT_EQ(capOf("btn_teleport")->getText(), "RB");
  EXPECT_EQ(capOf("btn_att_2")->getText(), "▲");
  // The cap stays attached with an empty text rather than being removed, which lets "M" return
  // when the keyboard is used again.
  EXPECT_EQ(capOf("btn_music")->getText(), "");  // a controller has no music button

  engine::KeyInput::getInstance().setLastDevice(InputDevice::Keyboard);
  engine::Director::getInstance()->drawScene();
  EXPECT_EQ(capOf("btn_reload")->getText(), "R");
  EXPECT_EQ(capOf("btn_music")->getText(), "M");

  // A new binding shows on the next drawing.
  Settings& settings = Settings::getInstance();
  // Key and pad button are bound separately, so both are changed and each is then checked under
  // its own device.
  ASSERT_EQ(settings.setKey(MatchAction::Reload, "T"), Settings::Bind::Done);
  ASSERT_EQ(settings.setPadButton(MatchAction::Reload, "Pad b"), Settings::Bind::Done);
  engine::Director::getInstance()->drawScene();
  EXPECT_EQ(capOf("btn_reload")->getText(), "T");
  // Index 2 is the reload row: move, fire, reload. The hint reads the binding when asked and needs
  // no drawing for this.
  EXPECT_EQ(KeyHint::lines(InputDevice::Keyboard)[2].key, "T");
  engine::KeyInput::getInstance().setLastDevice(InputDevice::Pad);
  engine::Director::getInstance()->drawScene();
  EXPECT_EQ(capOf("btn_reload")->getText(), "B");
  settings.resetBindings();
}

TEST_F(MatchPromptsTest, TheHintListsEveryControlWithItsKeyInBothDevices) {
  DataManager* dm = DataManager::getInstance();
  // Each row pairs the name of a text with the key shown beside it. The order matters, because the
  // lines are compared by index.
  const std::vector<std::pair<const char*, std::string>> keyboard = {
      {"ui_key_move", "WASD"},  {"ui_key_fire", "Space"},    {"ui_key_reload", "R"},
      {"ui_key_weapon", "E"},   {"ui_key_treat", "Q"},       {"ui_key_teleport", "Shift"},
      {"ui_key_jump", "Space"}, {"ui_key_upgrade", "1 2 3"}, {"ui_key_music", "M"},
      {"ui_key_leave", "Esc"}};
  const std::vector<KeyHint::Line> lines = KeyHint::lines(InputDevice::Keyboard);
  // Must hold before the loop, which indexes both lists by the same i.
  ASSERT_EQ(lines.size(), keyboard.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].action, dm->getStringByName(keyboard[i].first));
    // A lookup that hands the name straight back would pass the comparison above, so this line is
    // what catches a missing text.
    EXPECT_NE(lines[i].action, keyboard[i].first) << "no text for " << keyboard[i].first;
    EXPECT_EQ(lines[i].key, keyboard[i].second);
  }
  const std::vector<KeyHint::Line> pad = KeyHint::lines(InputDevice::Pad);
  ASSERT_EQ(pad.size(), keyboard.size());
  EXPECT_EQ(pad[0].key, "L stick");
  // Row 7 is the upgrade row: three bindings joined by spaces, like "1 2 3" on the keyboard.
  EXPECT_EQ(pad[7].key, "◀ ▲ ▶");
  EXPECT_EQ(pad[8].key, "M");  // the keyboard's key where the controller has none

  // Drawn, it follows the device too.
  KeyHint* hint = KeyHint::createKeyHint();
  scene->addChild(hint);
  engine::Director::getInstance()->drawScene();
  EXPECT_NE(hint->getKeysText().find("Space"), std::string::npos);
  engine::KeyInput::getInstance().setLastDevice(InputDevice::Pad);
  engine::Director::getInstance()->drawScene();
  // On the keyboard both the fire and the jump row show Space, so its absence means that neither
  // was left behind.
  EXPECT_EQ(hint->getKeysText().find("Space"), std::string::npos);
  EXPECT_NE(hint->getKeysText().find("L stick"), std::string::npos);
}

TEST(MatchPromptsLanguageTest, TheHintShowsALanguageChosenDuringTheMatchAtOnce) {
  testing_support::GameEnv env;
  env.bootToLobby();
  KeyHint* hint = KeyHint::createKeyHint();
  engine::Director::getInstance()->getRunningScene()->addChild(hint);
  engine::Director::getInstance()->drawScene();
  // The text is kept from before the switch, because the same hint object must change without
  // being created again.
  const std::string english = hint->getActionsText();
  Settings::getInstance().setLanguage(Language::Chinese);
  engine::Director::getInstance()->drawScene();
  EXPECT_NE(hint->getActionsText(), english);
  // The lookup runs after the language change and so gives the Chinese text. This shows the hint
  // has the right words and not merely different ones.
  EXPECT_NE(hint->getActionsText().find(DataManager::getInstance()->getStringByName("ui_key_fire")),
            std::string::npos);
}

TEST_F(MatchPromptsTest, TheHintTakesTheSideThatCoversFewerRolesAndStaysOnATie) {
  KeyHint* hint = KeyHint::createKeyHint();
  scene->addChild(hint);
  // screenRect gives the area for either side, whichever one the hint is on now.
  const engine::Rect left = hint->screenRect(true), right = hint->screenRect(false);
  // The areas must not overlap, or a role put in one could count for the other as well.
  ASSERT_LT(left.getMaxX(), right.getMinX());
  // A 20 by 20 box around the middle of an area.
  auto roleIn = [](const engine::Rect& r) {
    return engine::Rect(r.getMidX() - 10, r.getMidY() - 10, 20, 20);
  };
  EXPECT_TRUE(hint->getIsOnLeft());
  // One role on the left against none on the right moves the hint to the right.
  hint->placeAwayFrom({roleIn(left)});
  EXPECT_FALSE(hint->getIsOnLeft());
  EXPECT_EQ(hint->getPosition().x, right.origin.x);
  // The tie is tried from the right, away from the starting side, so falling back to the left by
  // default would show up as a failure.
  hint->placeAwayFrom({roleIn(left), roleIn(right)});  // a tie: it stays
  EXPECT_FALSE(hint->getIsOnLeft());
  // Two roles on the right against none on the left bring it back.
  hint->placeAwayFrom({roleIn(right), roleIn(right)});
  EXPECT_TRUE(hint->getIsOnLeft());
  EXPECT_EQ(hint->getPosition().x, left.origin.x);
}

}  // namespace
}  // namespace game
