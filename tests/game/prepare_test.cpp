// The prepare area: bots join until the room holds 30 roles, the people counter and the waiting
// dots, the five-second countdown to the plane, the way back to the lobby, and an offered weapon
// that a bot takes first (retained, then forgotten with its button); the first match's controls
// list and the player's marker.
#include "game/screens/match/PrepareLayer.h"

#include <gtest/gtest.h>

#include "engine/base/director.h"
#include "engine/input/key_input.h"
#include "engine/input/touch.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/RoleSprite.h"
#include "game/app/MainScene.h"
#include "game/data/DataManager.h"
#include "game/kit/SceneManager.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/KeyHint.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

class PrepareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.bootToLobby();
    scene = MainScene::g_mainScene;
    ASSERT_NE(scene, nullptr);
    SceneManager::getInstance()->addLayer(PrepareLayer::createLayer());
    room = dynamic_cast<PrepareLayer*>(scene->getChildByName("PrepareLayer"));
    ASSERT_NE(room, nullptr);
  }
  std::string text(const char* name) {
    auto* t = dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(room->getRoot(), name));
    return t ? t->getString() : "?";
  }
  bool shown(const char* name) {
    engine::Node* n = UIUtils::seekNodeByName(room->getRoot(), name);
    return n && n->isVisible();
  }
  testing_support::GameEnv env;
  MainScene* scene = nullptr;
  PrepareLayer* room = nullptr;
};

TEST_F(PrepareTest, BotsJoinUntilThirtyRolesThenTheCountdownOpensThePlane) {
  SpriteManager* world = SpriteManager::getInstance();
  const int initial = room->getBotCount();
  EXPECT_GE(initial, 22);
  EXPECT_LE(initial, 26);
  EXPECT_EQ(room->getRoleCount(), std::size_t(initial + 1));
  EXPECT_EQ(text("text_peoplenum"), std::to_string(initial + 1));
  EXPECT_TRUE(world->getIsPrepare());
  // The leaderboard and the records are the bots only; the player's entry went with
  // clearPlayerInfo.
  EXPECT_EQ(world->getPlayerInfo().size(), std::size_t(initial));
  EXPECT_EQ(world->getRoleRanks().size(), std::size_t(initial));
  EXPECT_FALSE(shown("btn_reload"));
  EXPECT_FALSE(shown("btn_treat"));
  EXPECT_FALSE(shown("btn_teleport"));

  int frames = 0;
  int lastCount = initial;
  while (room->getIsWaiting() && frames < 60 * 60) {
    env.frames(1);
    ++frames;
    ASSERT_LE(room->getBotCount(), lastCount + 1);  // one bot at a time
    lastCount = room->getBotCount();
  }
  ASSERT_FALSE(room->getIsWaiting());
  // Joins come 0.5..1 s after the start, then every 1..3 s.
  EXPECT_GE(frames, int(60 * (0.5 + (PrepareLayer::kFullBots - initial - 1) * 1.0)) - 2);
  EXPECT_LE(frames, int(60 * (1.0 + (PrepareLayer::kFullBots - initial - 1) * 3.0)) + 2);
  EXPECT_EQ(room->getBotCount(), PrepareLayer::kFullBots);
  EXPECT_EQ(text("text_peoplenum"), "30");
  EXPECT_EQ(world->getPlayerInfo().size(), std::size_t(PrepareLayer::kFullBots));
  EXPECT_EQ(room->getRoleCount(), 30u);
  EXPECT_EQ(room->getDotStep(), 5);
  EXPECT_TRUE(shown("img_timedown"));
  EXPECT_FALSE(shown("img_wait_1") || shown("img_wait_2") || shown("img_wait_3"));

  // 5, 4, 3, 2, 1 for a second each (sixty frames of 1/60 s add up to a hair under one second,
  // so each step takes the 61st); the plane one second after 1.
  for (int shownDigit = 5; shownDigit >= 1; --shownDigit) {
    EXPECT_EQ(room->getDotStep(), shownDigit);
    env.frames(61);
  }
  EXPECT_NE(scene->getChildByName("PlaneLayer"), nullptr);
  EXPECT_EQ(scene->getChildByName("PrepareLayer"), nullptr);
  // The bots of the room are the bots of the match.
  EXPECT_EQ(world->getPlayerInfo().size(), std::size_t(PrepareLayer::kFullBots));
}

TEST_F(PrepareTest, TheFirstMatchListsTheControlsClearOfTheCrowdAndThePlayerWearsTheMarker) {
  ASSERT_NE(room->getPlayer(), nullptr);
  EXPECT_NE(room->getPlayer()->getChildByName("PlayerMarker"), nullptr);
  KeyHint* hint = room->getKeyHint();
  ASSERT_NE(hint, nullptr);
  env.frames(1);
  // Wherever the crowd stands, the list covers no more roles than the other side would.
  auto coveredBy = [&](const engine::Rect& plate) {
    int n = 0;
    for (const RoleSprite* role : SpriteManager::getInstance()->getRoles()) {
      const engine::Vec2 low = role->convertToWorldSpace({-40, 0});
      const engine::Vec2 high = role->convertToWorldSpace({40, 170});
      n += plate.intersectsRect({low, {high.x - low.x, high.y - low.y}}) ? 1 : 0;
    }
    return n;
  };
  const bool left = hint->getIsOnLeft();
  EXPECT_LE(coveredBy(hint->screenRect(left)), coveredBy(hint->screenRect(!left)));

  // A profile that has played a match is not told again.
  DataManager::getInstance()->gameOverData(10, 0, 60);
  SceneManager::getInstance()->addLayer(PrepareLayer::createLayer());
  room = dynamic_cast<PrepareLayer*>(scene->getChildByName("PrepareLayer"));
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->getKeyHint(), nullptr);
}

// The controls list sits below the exit and music buttons at the top corners whatever the
// window's shape (a 4:3 window places and sizes those buttons otherwise than a wide one).
TEST(PrepareScreenShapes, TheControlsListStaysClearOfTheTopButtons) {
  for (const engine::Size frame : {engine::Size{1136, 640}, engine::Size{2048, 1536},
                                   engine::Size{2160, 1080}, engine::Size{1024, 1024}}) {
    SCOPED_TRACE(std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height)));
    testing_support::GameEnv env(int(frame.width), int(frame.height));
    env.bootToLobby();
    SceneManager::getInstance()->addLayer(PrepareLayer::createLayer());
    auto* room =
        dynamic_cast<PrepareLayer*>(MainScene::g_mainScene->getChildByName("PrepareLayer"));
    ASSERT_NE(room, nullptr);
    env.frames(1);
    KeyHint* hint = room->getKeyHint();
    ASSERT_NE(hint, nullptr);
    for (const char* name : {"btn_exit", "btn_music"}) {
      engine::Node* button = UIUtils::seekNodeByName(room->getRoot(), name);
      ASSERT_NE(button, nullptr);
      const engine::Size size = button->getContentSize();
      const engine::Vec2 low = button->convertToWorldSpace({0, 0});
      const engine::Vec2 high = button->convertToWorldSpace({size.width, size.height});
      const engine::Rect drawn(low, {high.x - low.x, high.y - low.y});
      for (bool left : {true, false}) {
        EXPECT_FALSE(hint->screenRect(left).intersectsRect(drawn))
            << name << (left ? " left" : " right");
      }
    }
  }
}

// The waiting dots and the countdown's digit stand just right of their notice in each language
// (the notices' pictures are narrower in Chinese).
TEST(PrepareCountdown, TheDotsAndTheDigitStandBesideTheirNoticeInBothLanguages) {
  for (const char* lang : {"en", "zh"}) {
    SCOPED_TRACE(lang);
    testing_support::GameEnv env(1136, 640, lang);
    env.bootToLobby();
    SceneManager::getInstance()->addLayer(PrepareLayer::createLayer());
    auto* room =
        dynamic_cast<PrepareLayer*>(MainScene::g_mainScene->getChildByName("PrepareLayer"));
    ASSERT_NE(room, nullptr);
    auto edges = [&](const char* name) {
      engine::Node* n = UIUtils::seekNodeByName(room->getRoot(), name);
      EXPECT_NE(n, nullptr);
      if (!n) return std::pair<float, float>{0, 0};
      const engine::Size size = n->getContentSize();
      return std::pair<float, float>{n->convertToWorldSpace({0, 0}).x,
                                     n->convertToWorldSpace({size.width, 0}).x};
    };
    const float waitingRight = edges("img_timetips").second;
    const float dotLeft = edges("img_wait_1").first;
    EXPECT_GE(dotLeft - waitingRight, 12);
    EXPECT_LE(dotLeft - waitingRight, 36);
    for (int frames = 0; room->getIsWaiting() && frames < 60 * 60; ++frames) env.frames(1);
    ASSERT_FALSE(room->getIsWaiting());
    env.frames(40);  // the digit's pop is over
    const float noticeRight = edges("img_timetips").second;
    const float digitLeft = edges("img_timedown").first;
    EXPECT_GE(digitLeft - noticeRight, 4);
    EXPECT_LE(digitLeft - noticeRight, 24);
  }
}

TEST_F(PrepareTest, TheWaitingDotsCycleEveryFifthOfASecond) {
  std::vector<int> pattern;
  for (int step = 0; step < 5; ++step) {
    env.frames(13);  // just past 0.2 s
    pattern.push_back(int(shown("img_wait_1")) + int(shown("img_wait_2")) +
                      int(shown("img_wait_3")));
  }
  EXPECT_EQ(pattern, (std::vector<int>{1, 2, 3, 0, 1}));
}

TEST_F(PrepareTest, TheExitButtonLeavesForTheLobby) {
  ASSERT_TRUE(env.tap("btn_exit"));
  EXPECT_NE(scene->getChildByName("MainLayer"), nullptr);
  EXPECT_EQ(scene->getChildByName("PrepareLayer"), nullptr);
}

TEST_F(PrepareTest, AnOfferedWeaponThatABotTakesIsForgottenWithItsButton) {
  SpriteManager* world = SpriteManager::getInstance();
  RoleSprite* player = room->getPlayer();
  ASSERT_NE(player, nullptr);
  ASSERT_GE(world->getWeaponItems().size(), 2u);
  ItemSprite* first = world->getWeaponItems().at(0);
  room->showPickupBtn(first);  // unarmed: taken at once, nothing stays pending
  EXPECT_EQ(player->getWeaponId(), first->getItemType());
  EXPECT_EQ(room->getPendingPickup(), nullptr);
  EXPECT_TRUE(shown("btn_reload"));

  ItemSprite* other = nullptr;
  for (std::size_t i = 0; i < world->getWeaponItems().size() && !other; ++i)
    if (world->getWeaponItems().at(i)->getItemType() != player->getWeaponId())
      other = world->getWeaponItems().at(i);
  ASSERT_NE(other, nullptr);
  const int held = player->getWeaponId();
  room->showPickupBtn(other);
  EXPECT_EQ(room->getPendingPickup(), other);
  EXPECT_TRUE(shown("btn_weapon"));

  engine::RefPtr<ItemSprite> watch(other);
  world->removeWeapon(other);  // a bot took it
  env.frames(1);
  EXPECT_EQ(room->getPendingPickup(), nullptr);
  EXPECT_FALSE(shown("btn_weapon"));
  room->chanageWeapon();
  EXPECT_EQ(player->getWeaponId(), held);
}

TEST_F(PrepareTest, TheSteeringKeysWalkThePlayerExactlyAsTheStickWould) {
  RoleSprite* player = room->getPlayer();
  ASSERT_NE(player, nullptr);
  auto& keys = engine::KeyInput::getInstance();
  const engine::Vec2 start = player->getPosition();
  keys.keyChanged("D", true);
  env.frames(30);
  keys.keyChanged("D", false);
  const engine::Vec2 byKeys = player->getPosition() - start;
  env.frames(10);
  EXPECT_GT(byKeys.x, 20);
  EXPECT_NEAR(byKeys.y, 0, 1e-3);
  EXPECT_NEAR(player->getMoveDirection(), 0, 1e-6);

  // The same thirty frames with a finger dragging the stick to the right, from where it stopped.
  const engine::Vec2 stopped = player->getPosition();
  auto* touches = engine::Director::getInstance()->getEventDispatcher();
  touches->touchBegan(7, {300, 200});
  touches->touchMoved(7, {380, 200});
  env.frames(30);
  touches->touchEnded(7, {380, 200});
  const engine::Vec2 byFinger = player->getPosition() - stopped;
  EXPECT_NEAR(byFinger.x, byKeys.x, 1e-3);
  EXPECT_NEAR(byFinger.y, byKeys.y, 1e-3);
}

}  // namespace
}  // namespace game
