// A game controller's focus: it moves to the button that lies that way, A presses what it holds
// through the touch path, B takes the way back, a dialog's panel hides what lies under it, and a
// list scrolls to the item that takes the focus.
#include "engine/ui/focus_navigator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/input/key_input.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "tests/support/widget_scene.h"

namespace engine::ui {
namespace {

class FocusNavigatorTest : public testing_support::WidgetScene {
 protected:
  void SetUp() override {
    WidgetScene::SetUp();
    Director::getInstance()->mainLoop(1.0f / 60);
    pad().install([this] { return scope; }, {"btn_close"});
    scope = scene;
  }
  void TearDown() override {
    pad().uninstall();
    KeyInput::getInstance().releaseAll();
    WidgetScene::TearDown();
  }
  static FocusNavigator& pad() { return FocusNavigator::getInstance(); }
  // A press and a release of a controller key, as the window reports them.
  static bool tapKey(const std::string& key) {
    const bool taken = KeyInput::getInstance().keyChanged(key, true);
    KeyInput::getInstance().keyChanged(key, false);
    return taken;
  }
  Button* button(Node* parent, const std::string& name, Vec2 at) {
    Button* b = Button::create("btn_blue_s.png", "", "", TextureResType::Plist);
    b->setName(name);
    b->setPosition(at);
    b->addClickEventListener([this, name](Ref*) { clicks.push_back(name); });
    // A list takes its items into its inner container: its own addChild, not a node's.
    if (auto* list = dynamic_cast<ScrollView*>(parent))
      list->addChild(b);
    else
      parent->addChild(b);
    return b;
  }
  std::string focusedName() const {
    Widget* w = pad().focused();
    return w ? w->getName() : "";
  }

  Node* scope = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(FocusNavigatorTest, TheFocusMovesThatWayAndAPressesThroughTheTouchPath) {
  //   a   b   c
  //       d
  button(scene, "a", {200, 500});
  button(scene, "b", {500, 500});
  button(scene, "c", {800, 480});
  button(scene, "d", {520, 200});
  struct Step {
    const char* key;
    const char* focus;
  };
  const Step steps[] = {
      {"Pad dpright", "a"},  // the first move focuses the top-left one
      {"Pad dpright", "b"}, {"Pad stickright", "c"}, {"Pad dpright", "c"},  // nothing further
      {"Pad dpleft", "b"},  {"Pad dpdown", "d"},     {"Pad stickup", "b"}, {"Pad dpup", "b"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.key) + " -> " + s.focus);
    EXPECT_TRUE(tapKey(s.key));
    EXPECT_EQ(focusedName(), s.focus);
  }
  // A is a tap: the press begins on the way down and clicks on the way up.
  KeyInput::getInstance().keyChanged("Pad a", true);
  EXPECT_TRUE(clicks.empty());
  KeyInput::getInstance().keyChanged("Pad a", false);
  EXPECT_EQ(clicks, std::vector<std::string>{"b"});

  // A disabled or hidden button is no target: the focus passes it by.
  dynamic_cast<Button*>(scene->getChildByName("c"))->setEnabled(false);
  EXPECT_TRUE(tapKey("Pad dpright"));
  EXPECT_EQ(focusedName(), "b");
}

TEST_F(FocusNavigatorTest, ADialogHidesWhatLiesUnderItAndBClosesIt) {
  button(scene, "lobby", {300, 300});
  // A dialog as the screens make it: a full-screen touch-enabled panel that swallows.
  auto* dialog = create<Layout>();
  RefPtr<Layout> keep(dialog);  // looked at after it closed
  dialog->setContentSize({1136, 640});
  dialog->setTouchEnabled(true);
  scene->addChild(dialog, 10);
  button(dialog, "buy", {500, 300});
  Button* close = button(dialog, "btn_close", {100, 600});  // top-left, as dialogs have it
  close->addClickEventListener([dialog](Ref*) { dialog->removeFromParent(); });
  Director::getInstance()->mainLoop(1.0f / 60);

  std::vector<std::string> names;
  for (Widget* w : pad().targets()) names.push_back(w->getName());
  EXPECT_EQ(names, (std::vector<std::string>{"buy", "btn_close"}));
  // The first move goes to what the dialog offers, not to its way back.
  EXPECT_TRUE(tapKey("Pad dpdown"));
  EXPECT_EQ(focusedName(), "buy");

  EXPECT_TRUE(tapKey("Pad b"));
  EXPECT_EQ(dialog->getParent(), nullptr);
  ASSERT_EQ(pad().targets().size(), 1u);
  EXPECT_EQ(pad().targets()[0]->getName(), "lobby");
  // Without a way back, B is left to the screen.
  EXPECT_FALSE(tapKey("Pad b"));
}

TEST_F(FocusNavigatorTest, EscapeClosesADialogAsBDoesAndIsLeftToTheScreenWithoutAWayBack) {
  for (const char* key : {"Pad b", "Escape"}) {
    SCOPED_TRACE(key);
    auto* dialog = create<Layout>();
    RefPtr<Layout> keep(dialog);
    dialog->setContentSize({1136, 640});
    dialog->setTouchEnabled(true);
    scene->addChild(dialog, 10);
    button(dialog, "buy", {500, 300});
    Button* close = button(dialog, "btn_close", {100, 600});
    close->addClickEventListener([dialog](Ref*) { dialog->removeFromParent(); });
    Director::getInstance()->mainLoop(1.0f / 60);

    EXPECT_TRUE(tapKey(key));  // taken: the desktop's quit question never hears it
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_FALSE(tapKey(key));  // the bare screen answers it itself
  }
}

TEST_F(FocusNavigatorTest, ArrowsAndReturnActLikeTheDpadAndAAndTheFirstMoveLandsOnAFirstName) {
  pad().install([this] { return scope; }, {"btn_close"}, {"missing", "start"});
  button(scene, "a", {200, 500});
  button(scene, "start", {500, 300});
  button(scene, "b", {800, 300});
  EXPECT_FALSE(tapKey("Return"));  // nothing focused yet: the screen's own Return holds
  EXPECT_TRUE(tapKey("Down"));
  EXPECT_EQ(focusedName(), "start");
  EXPECT_TRUE(tapKey("Right"));
  EXPECT_EQ(focusedName(), "b");
  // Return presses like A: the click comes with its release, and only that key's release ends it.
  KeyInput::getInstance().keyChanged("Return", true);
  KeyInput::getInstance().keyChanged("Pad a", false);
  EXPECT_TRUE(clicks.empty());
  KeyInput::getInstance().keyChanged("Return", false);
  EXPECT_EQ(clicks, std::vector<std::string>{"b"});
  EXPECT_TRUE(tapKey("Keypad Enter"));
  EXPECT_EQ(clicks, (std::vector<std::string>{"b", "b"}));
  EXPECT_TRUE(tapKey("Left"));
  EXPECT_EQ(focusedName(), "start");
}

TEST_F(FocusNavigatorTest, TheFrameShowsAboveTheScreenThatHoldsTheFocusUnlessTheMouseWasUsed) {
  Button* low = button(scene, "low", {300, 300});
  auto* overlay = create<Layout>();
  overlay->setContentSize({1136, 640});
  scene->addChild(overlay, 10000);
  Button* high = button(overlay, "high", {800, 300});
  auto frameZ = [this] {
    int z = 0;  // the frame is the one child that is no screen here
    for (Node* child : scene->getChildren())
      if (!dynamic_cast<Widget*>(child)) z = child->getLocalZOrder();
    return z;
  };
  pad().setFocus(high);
  EXPECT_GT(frameZ(), 10000);
  pad().setFocus(low);
  EXPECT_EQ(frameZ(), 9000);  // over the screens and dialogs, under the host's overlays

  // The frame's yellow in the drawn picture.
  auto framePixels = [this] {
    const std::vector<uint8_t> rgba = view->capture();
    int n = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
      n += rgba[i] == 255 && rgba[i + 1] == 214 && rgba[i + 2] == 64;
    return n;
  };
  KeyInput& keys = KeyInput::getInstance();
  for (InputDevice device : {InputDevice::Keyboard, InputDevice::Pad, InputDevice::Mouse}) {
    keys.setLastDevice(device);
    EXPECT_EQ(framePixels() > 100, device != InputDevice::Mouse) << int(device);
  }
  keys.setLastDevice(InputDevice::Keyboard);
}

TEST_F(FocusNavigatorTest, WithoutAScopeOrAFocusTheKeysAreLeftToTheGame) {
  button(scene, "a", {200, 500});
  EXPECT_FALSE(tapKey("Pad a"));  // nothing focused yet: the screen's own A holds
  scope = nullptr;                // a match being played, where the arrows steer
  for (const char* key : {"Pad dpup", "Pad stickleft", "Pad a", "Pad b", "Up", "Left", "Return"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(tapKey(key));
  }
  EXPECT_TRUE(clicks.empty());
}

TEST_F(FocusNavigatorTest, AListScrollsToTheItemThatTakesTheFocus) {
  // A 200x200 list showing the top of 600 units of items, one every 100 units.
  auto* list = create<ScrollView>();
  list->setContentSize({200, 200});
  list->setPosition(400, 200);
  list->setInnerContainerSize({200, 600});
  scene->addChild(list);
  for (int i = 0; i < 6; ++i) button(list, "item" + std::to_string(i), {100, 550.0f - 100 * i});
  Director::getInstance()->mainLoop(1.0f / 60);
  const float top = list->getInnerContainerPosition().y;

  EXPECT_EQ(pad().targets().size(), 6u);  // every item, shown or scrolled away
  tapKey("Pad dpdown");
  EXPECT_EQ(focusedName(), "item0");
  for (int i = 1; i < 6; ++i) tapKey("Pad dpdown");
  EXPECT_EQ(focusedName(), "item5");
  EXPECT_GT(list->getInnerContainerPosition().y, top + 300);  // scrolled down to it
  tapKey("Pad a");
  EXPECT_EQ(clicks, std::vector<std::string>{"item5"});  // pressed where it now shows
}

}  // namespace
}  // namespace engine::ui
