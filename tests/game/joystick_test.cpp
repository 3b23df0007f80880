// The follow joystick (clamping, one finger at a time, the thumb's chase) and the desktop's keys:
// steering through the joystick's own polling calls, buttons pressed as a finger would press them,
// and Escape's leave question.
#include "game/screens/match/JoyStick.h"

#include <gtest/gtest.h>

#include "engine/base/director.h"
#include "engine/input/key_input.h"
#include "engine/input/touch.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "game/app/MainScene.h"
#include "game/data/DataManager.h"
#include "game/data/Settings.h"
#include "game/kit/BaseLayer.h"
#include "game/kit/SceneManager.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/LeaveMatchLayer.h"
#include "game/screens/match/MatchKeys.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

using engine::Vec2;

// Drives a follow joystick with made-up touches, key changes and controller values, and checks
// what it reports back. Each test gets a running scene with one screen that holds the stick; tests
// that need buttons add them by name, and those share one pair of press and release counters.
// Touches go through the director's event dispatcher, while keys go through the shared key input.
// Steering can be read straight after an input, but the thumb's chase and the stopping of the loop
// need a frame to run. The last tests cover remapped keys, toggled fire and the leave question.
class JoyStickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("plist/comm.plist");
    DataManager::getInstance()->loadData();
    scene = MainScene::createScene();
    engine::Director::getInstance()->runWithScene(scene);
    env.frames(1);
    screen = BaseLayer::createLayer();
    screen->setName("PrepareLayer");
    SceneManager::getInstance()->addLayer(screen);
    // The stick is handed back through the second argument; until this call the member is null.
    UIUtils::loadRocker(screen, stick);
    env.frames(1);
  }
  // The key input is one shared instance, so keys a test leaves down are let go here instead of
  // reaching the next test.
  void TearDown() override { engine::KeyInput::getInstance().releaseAll(); }
  engine::EventDispatcher* touches() {
    return engine::Director::getInstance()->getEventDispatcher();
  }
  // A button under the screen whose presses and releases are counted.
  engine::ui::Button* addButton(const char* name, Vec2 at) {
    // Every button wears the same picture, whatever its name; the tests tell buttons apart by the
    // name alone.
    auto* b =
        engine::ui::Button::create("btn_reload.png", "", "", engine::ui::TextureResType::Plist);
    b->setName(name);
    b->setPosition(at);
    b->setTouchEnabled(true);
    // Both counters are shared by all buttons of a test, so the expected numbers are running
    // totals. Only Began and Ended count; any other event leaves them as they are.
    b->addTouchEventListener([this](engine::Ref*, engine::ui::TouchEventType type) {
      if (type == engine::ui::TouchEventType::Began) ++presses;
      if (type == engine::ui::TouchEventType::Ended) ++releases;
    });
    screen->addChild(b, 5);
    return b;
  }

  testing_support::GameEnv env;
  MainScene* scene = nullptr;
  BaseLayer* screen = nullptr;
  JoyStick* stick = nullptr;
  int presses = 0, releases = 0;
};

TEST_F(JoyStickTest, AFingerBeyondTheRadiusPutsTheCurrentPointOnTheRim) {
  ASSERT_NE(stick, nullptr);
  EXPECT_FALSE(stick->isShown());
  EXPECT_FALSE(stick->getIsTouch());
  EXPECT_EQ(stick->getDirection(), Vec2());  // released: the screens do not steer

  touches()->touchBegan(0, {300, 200});
  EXPECT_TRUE(stick->isShown());
  EXPECT_TRUE(stick->getIsTouch());
  EXPECT_EQ(stick->getCenterPoint(), Vec2(300, 200));
  touches()->touchMoved(0, {300 + 90, 200 + 120});  // 150 away
  // The offset (90, 120) is 150 long and the rim lies at 100, so it is cut to two thirds, (60,
  // 80). The direction stays (0.6, 0.8). Velocity here is the distance from the centre, not a
  // speed.
  EXPECT_NEAR(stick->getVelocity(), 100, 1e-3);
  EXPECT_NEAR(stick->getCurrentPoint().x, 300 + 60, 1e-3);
  EXPECT_NEAR(stick->getCurrentPoint().y, 200 + 80, 1e-3);
  EXPECT_NEAR(stick->getDirection().x, 0.6f, 1e-5);
  EXPECT_NEAR(stick->getDirection().y, 0.8f, 1e-5);
  touches()->touchMoved(0, {330, 200});  // inside: followed exactly
  EXPECT_NEAR(stick->getVelocity(), 30, 1e-3);

  touches()->touchEnded(0, {330, 200});
  EXPECT_FALSE(stick->isShown());
  EXPECT_FALSE(stick->getIsTouch());
  // Letting go puts the current point back on the centre, so no old offset is left for the next
  // touch.
  EXPECT_EQ(stick->getCurrentPoint(), stick->getCenterPoint());
  EXPECT_EQ(stick->getTouchId(), -1);
}

TEST_F(JoyStickTest, AGrownStickReachesFartherAndSteersTheSame) {
  // The grown size comes first and the normal size second on the same stick, which also shows that
  // growth can be taken back.
  for (float growth : {1.5f, 1.0f}) {
    SCOPED_TRACE(growth);
    stick->setGrowth(growth);
    touches()->touchBegan(0, {300, 200});
    touches()->touchMoved(0, {300 + 180, 200 + 240});  // 300 away
    // The finger is 300 away in both rounds: cut to 150 at growth 1.5 and to 100 at 1.0, with the
    // direction unchanged.
    EXPECT_NEAR(stick->getVelocity(), 100 * growth, 1e-3);
    EXPECT_NEAR(stick->getDirection().x, 0.6f, 1e-5);
    EXPECT_NEAR(stick->getDirection().y, 0.8f, 1e-5);
    touches()->touchMoved(0, {300 + 120, 200});  // inside the grown rim only
    // 120 lies between the two rims: followed exactly at 1.5, cut to 100 at 1.0.
    EXPECT_NEAR(stick->getVelocity(), growth > 1 ? 120 : 100, 1e-3);
    // The finger must lift before the next round, since a stick that is still held refuses a new
    // touch.
    touches()->touchEnded(0, {300 + 120, 200});
    EXPECT_FLOAT_EQ(stick->getThumb()->getScale(), growth);
    EXPECT_FLOAT_EQ(stick->getChildByTag(JoyStick::kBackgroundTag)->getScale(), growth);
  }
}

TEST_F(JoyStickTest, ASecondFingerIsRefusedUntilTheFirstLetsGo) {
  touches()->touchBegan(0, {300, 200});
  touches()->touchBegan(1, {700, 300});
  EXPECT_EQ(stick->getTouchId(), 0);
  EXPECT_EQ(stick->getCenterPoint(), Vec2(300, 200));
  touches()->touchMoved(1, {800, 300});  // not claimed: does not move the thumb's target
  // Finger 0 has not moved since it went down, so any distance here could only come from finger 1.
  EXPECT_EQ(stick->getVelocity(), 0);
  touches()->touchEnded(1, {800, 300});
  // Lifting the refused finger must not release the stick that finger 0 still holds.
  EXPECT_TRUE(stick->getIsTouch());

  touches()->touchEnded(0, {300, 200});
  touches()->touchBegan(2, {500, 250});
  EXPECT_EQ(stick->getTouchId(), 2);
  EXPECT_EQ(stick->getCenterPoint(), Vec2(500, 250));
}

TEST_F(JoyStickTest, TheThumbClosesHalfItsDistanceEachFrame) {
  touches()->touchBegan(0, {300, 200});
  touches()->touchMoved(0, {380, 200});
  env.frames(1);
  // The target is 80 to the right of 300. The first frame covers 40 of it (340), the second half
  // of the remaining 40 (360).
  EXPECT_NEAR(stick->getThumb()->getPosition().x, 340, 1e-3);
  env.frames(1);
  EXPECT_NEAR(stick->getThumb()->getPosition().x, 360, 1e-3);
}

TEST_F(JoyStickTest, SteeringKeysAndTheControllerStickSteerThroughTheJoystick) {
  auto& keys = engine::KeyInput::getInstance();
  struct Case {
    std::vector<const char*> held;
    Vec2 stick;
    Vec2 direction;
  };
  // One over the square root of two: two keys at right angles give a direction of length 1, not
  // 1.41.
  const float d = 0.70710678f;
  const Case cases[] = {
      {{"W"}, {}, {0, 1}},           {{"Left"}, {}, {-1, 0}},  {{"W", "D"}, {}, {d, d}},
      {{"S", "Left"}, {}, {-d, -d}}, {{"A", "D"}, {}, {0, 0}},  // opposite keys cancel
      {{"A", "Left"}, {}, {-1, 0}},  // a letter and its arrow are one direction
      {{}, {0.2f, 0.1f}, {0, 0}},    // inside the dead zone
      {{}, {0, -0.5f}, {0, -1}},     // past it: the stick's direction
      {{"D"}, {0, -1}, {1, 0}},      // keys before the stick
  };
  for (const Case& c : cases) {
    // Keys of the case before are let go first, and the stick is set in every case, even to zero,
    // so no case inherits input from another.
    keys.releaseAll();
    for (const char* k : c.held) keys.keyChanged(k, true);
    keys.setStick(c.stick);
    Vec2 got = stick->getDirection();
    EXPECT_NEAR(got.x, c.direction.x, 1e-5) << c.held.size() << " keys";
    EXPECT_NEAR(got.y, c.direction.y, 1e-5) << c.held.size() << " keys";
    // Keys count as a touch only while they give a direction: A and D held together cancel out and
    // read as not touched.
    EXPECT_EQ(stick->getIsTouch(), c.direction.x != 0 || c.direction.y != 0);
  }
  // A finger on the stick overrides the keys.
  keys.releaseAll();
  keys.keyChanged("W", true);
  touches()->touchBegan(0, {300, 200});
  touches()->touchMoved(0, {350, 200});
  // W alone would give (0, 1); the finger 50 to the right wins with (1, 0).
  EXPECT_EQ(stick->getDirection(), Vec2(1, 0));
}

TEST_F(JoyStickTest, KeysPressTheirButtonsAsAFingerWouldAndOnlyWhileTheyShow) {
  auto& keys = engine::KeyInput::getInstance();
  engine::ui::Button* shoot = addButton("btn_shoot", {1000, 140});
  engine::ui::Button* reload = addButton("btn_reload", {880, 70});
  env.frames(1);

  // Space holds the fire button; the right mouse button as well, released when neither is held.
  EXPECT_TRUE(keys.keyChanged("Space", true));
  EXPECT_EQ(presses, 1);
  keys.keyChanged("Mouse Right", true);
  keys.keyChanged("Space", false);
  // The button is held by two inputs at once, so letting go of Space alone must not release it.
  EXPECT_EQ(releases, 0);
  keys.keyChanged("Mouse Right", false);
  EXPECT_EQ(releases, 1);
  (void)shoot;

  // R taps reload: press and release at once.
  keys.keyChanged("R", true);
  // One press from Space and one from R: the right mouse button, pressed while Space was down,
  // added none.
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(releases, 2);
  keys.keyChanged("R", false);

  // A hidden button takes nothing, and the touch is not sent anywhere else (the stick stays put).
  reload->setVisible(false);
  keys.keyChanged("R", true);
  keys.keyChanged("R", false);
  EXPECT_EQ(presses, 2);
  EXPECT_FALSE(stick->isShown());
  // The tap on the hidden button must not leave a touch open either.
  EXPECT_EQ(touches()->activeTouchCount(), 0u);

  // Keys the match does not use go on to the host.
  EXPECT_FALSE(keys.keyChanged("F5", true));
}

TEST_F(JoyStickTest, RemappedKeysActAtOnceAndTheOldOnesGoToTheHost) {
  auto& keys = engine::KeyInput::getInstance();
  Settings& settings = Settings::getInstance();
  addButton("btn_reload", {880, 70});
  env.frames(1);
  ASSERT_EQ(settings.setKey(MatchAction::Reload, "T"), Settings::Bind::Done);
  ASSERT_EQ(settings.setPadButton(MatchAction::Reload, "Pad b"), Settings::Bind::Done);
  // The return value tells whether the match used the key; once Reload moves to T, R is no longer
  // taken.
  EXPECT_FALSE(keys.keyChanged("R", true));
  keys.keyChanged("R", false);
  EXPECT_FALSE(keys.keyChanged("Pad x", true));
  keys.keyChanged("Pad x", false);
  EXPECT_EQ(presses, 0);
  EXPECT_TRUE(keys.keyChanged("T", true));
  keys.keyChanged("T", false);
  keys.keyChanged("Pad b", true);
  keys.keyChanged("Pad b", false);
  // One press from T and one from the pad button: the key and the pad binding are set separately
  // and both work.
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(releases, 2);

  // Steering follows its binding; the arrows stay.
  ASSERT_EQ(settings.setKey(MatchAction::MoveUp, "I"), Settings::Bind::Done);
  keys.releaseAll();
  keys.keyChanged("W", true);
  // W lost its meaning when MoveUp went to I, so holding it gives no direction.
  EXPECT_EQ(stick->getDirection(), Vec2(0, 0));
  keys.keyChanged("I", true);
  EXPECT_EQ(stick->getDirection(), Vec2(0, 1));
  keys.releaseAll();
  keys.keyChanged("Up", true);
  EXPECT_EQ(stick->getDirection(), Vec2(0, 1));
  keys.releaseAll();
}

TEST_F(JoyStickTest, ToggledFireStartsWithOnePressAndStopsWithTheNext) {
  auto& keys = engine::KeyInput::getInstance();
  addButton("btn_shoot", {1000, 140});
  env.frames(1);
  Settings::getInstance().setFireToggle(true);
  keys.keyChanged("Space", true);
  keys.keyChanged("Space", false);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 0);  // still firing
  // Another input bound to the same button ends the firing: its press brings the release and no
  // second press.
  keys.keyChanged("Mouse Right", true);
  keys.keyChanged("Mouse Right", false);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 1);
}

TEST_F(JoyStickTest, EscapeStopsTheLoopUntilTheQuestionIsAnswered) {
  auto& keys = engine::KeyInput::getInstance();
  engine::Director* director = engine::Director::getInstance();
  // Leaving takes the screen out of the scene, and its parent is still read afterwards, so this
  // reference keeps it alive until the test ends.
  engine::RefPtr<BaseLayer> keep(screen);
  EXPECT_TRUE(keys.keyChanged("Escape", true));
  keys.keyChanged("Escape", false);
  ASSERT_NE(LeaveMatchLayer::showing(), nullptr);
  EXPECT_FALSE(director->isAnimating());
  EXPECT_EQ(screen->getParent(), scene);

  // While it asks, the match's keys do nothing.
  addButton("btn_reload", {880, 70});
  keys.keyChanged("R", true);
  keys.keyChanged("R", false);
  EXPECT_EQ(presses, 0);

  keys.keyChanged("Escape", true);  // stays
  keys.keyChanged("Escape", false);
  EXPECT_EQ(LeaveMatchLayer::showing(), nullptr);
  EXPECT_TRUE(director->isAnimating());
  EXPECT_EQ(screen->getParent(), scene);

  LeaveMatchLayer::ask();
  director->startAnimation();  // the window came back meanwhile: its first frame stops it again
  env.frames(1);
  EXPECT_FALSE(director->isAnimating());
  // Taken before leaving, so that the balance can be compared after it.
  int coins = DataManager::getInstance()->getCoinNum();
  LeaveMatchLayer::showing()->leave();
  EXPECT_TRUE(director->isAnimating());
  EXPECT_NE(scene->getChildByName("MainLayer"), nullptr);
  EXPECT_EQ(screen->getParent(), nullptr);
  EXPECT_EQ(DataManager::getInstance()->getCoinNum(), coins);  // nothing paid
}

}  // namespace
}  // namespace game
