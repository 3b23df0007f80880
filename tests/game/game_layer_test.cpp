// The battle screen: the descent, the landing, the four-state match cycle with its supply drops,
// safe circles, strikes and spreading gas, the end panel's coins and the end coming once, and the
// HUD's cooldowns, pickup offer and ranking.
#include "game/screens/match/GameLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/instant.h"
#include "engine/base/director.h"
#include "engine/base/scheduler.h"
#include "engine/tilemap/tmx_map.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "game/actors/BaseBullet.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/RoleSprite.h"
#include "game/actors/WeaponSprite.h"
#include "game/app/MainScene.h"
#include "game/data/DataManager.h"
#include "game/data/Settings.h"
#include "game/kit/SceneManager.h"
#include "game/kit/TipKind.h"
#include "game/kit/Trace.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/FlySprite.h"
#include "game/screens/match/LeaveMatchLayer.h"
#include "game/world/GameMap.h"
#include "game/world/MiniMap.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"
#include "tests/support/battle_world.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60;

class GameLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.bootToLobby();
    trace::setSink([this](const std::string& line) { traceLines.push_back(line); });
  }
  void TearDown() override { trace::setSink(nullptr); }

  // A battle screen showing on the main scene.
  GameLayer* openBattle(int bots, engine::Vec2 start = {0.5f, 0.5f}) {
    testing_support::recordPrepareBots(bots);
    GameLayer* layer = GameLayer::createLayer(start);
    SceneManager::getInstance()->addLayer(layer);
    return layer;
  }
  // A battle screen off the scene: only its own step runs, driven by hand, so the match cycle
  // can be followed without roles moving, shooting or dying.
  GameLayer* detachedBattle() {
    testing_support::recordPrepareBots(0);
    held = GameLayer::createLayer({0.5f, 0.5f});
    held->startGame();
    return held.get();
  }
  // Steps the detached layer until its status changes; returns the seconds it took.
  float runUntilStatusChanges(GameLayer* layer, float limit = 200) {
    const int from = layer->getMatchStatus();
    float t = 0;
    while (layer->getMatchStatus() == from && t < limit) {
      layer->update(kFrame);
      t += kFrame;
    }
    return t;
  }
  int events(const std::string& fragment) const {
    int n = 0;
    for (const std::string& line : traceLines) n += line.find(fragment) != std::string::npos;
    return n;
  }
  std::string text(GameLayer* layer, const char* name) const {
    auto* t = dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(layer->getRoot(), name));
    return t ? t->getString() : "<missing>";
  }
  bool shown(GameLayer* layer, const char* name) const {
    engine::Node* n = UIUtils::seekNodeByName(layer->getRoot(), name);
    return n && n->isVisible();
  }

  testing_support::GameEnv env;
  std::vector<std::string> traceLines;
  engine::RefPtr<GameLayer> held;
};

TEST_F(GameLayerTest, TheDescentStartsAtTheJumpPointAndCannotEndTheMatch) {
  GameLayer* layer = openBattle(3);
  ASSERT_NE(layer->getMap(), nullptr);
  ASSERT_NE(layer->getPlayerFly(), nullptr);
  const engine::Size size = layer->getMap()->getMapSize();
  EXPECT_FLOAT_EQ(layer->getPlayerFly()->getPositionX(), size.width / 2);
  EXPECT_FLOAT_EQ(layer->getPlayerFly()->getPositionY(), size.height / 2);
  EXPECT_FLOAT_EQ(layer->getMap()->getMapTmx()->getAnchorPoint().x, 0.5f);
  EXPECT_TRUE(layer->getIsInFlight());
  EXPECT_EQ(text(layer, "text_peoplenum").find('4') != std::string::npos, true);
  EXPECT_FALSE(shown(layer, "btn_shoot"));

  env.frames(120);  // the state machine idles until the landing
  EXPECT_EQ(layer->getMatchStatus(), GameLayer::kCalm);
  EXPECT_EQ(layer->getStatusTime(), 0);

  // No recorded bot left, no player yet: nothing to win.
  SceneManager::getInstance()->updateSurvivalNum(1);
  EXPECT_FALSE(layer->getIsGameOver());

  SceneManager::getInstance()->startGame();
  EXPECT_FALSE(layer->getIsInFlight());
  ASSERT_NE(layer->getPlayer(), nullptr);
  EXPECT_EQ(SpriteManager::getInstance()->getRoleNum(), 4);
  EXPECT_TRUE(shown(layer, "btn_shoot"));
  EXPECT_TRUE(shown(layer, "panel_rank"));
  EXPECT_FALSE(shown(layer, "btn_reload"));  // until the first weapon
  EXPECT_GE(layer->getStatusTime(), 15);
  EXPECT_LT(layer->getStatusTime(), 25);
  EXPECT_EQ(layer->getGasRadius(), size.width / 2);
  EXPECT_EQ(events("\"phase\": \"descent\""), 1);
  EXPECT_EQ(events("\"phase\": \"battle\""), 1);
}

// The frame order the screen's header states: actions first, then the steps in the order their
// nodes began (screen, map, minimap, the landed roles, the landing's pickups, then a weapon taken
// and a bullet fired later). Each watched step is replaced by one that records its name and then
// runs the node's own update, in the place the scheduler keeps for it.
TEST_F(GameLayerTest, EachFrameStepsItsParticipantsInTheOrderTheyBegan) {
  GameLayer* layer = openBattle(2);
  env.frames(1);
  SceneManager::getInstance()->startGame();
  SpriteManager* world = SpriteManager::getInstance();
  RoleSprite* player = layer->getPlayer();
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(world->getRoleNum(), 3);
  ASSERT_FALSE(world->getWeaponItems().empty());
  player->pickupWeaponByWeaponInfo(DataManager::getInstance()->getWeaponInformationByWeaponId(1003),
                                   player->getPosition());
  ASSERT_NE(player->getWeaponsprite(), nullptr);
  BaseBullet* bullet = world->createBaseBullet(2003, player, 600, 300, 0,
                                               player->getPosition() + engine::Vec2(0, 40));
  ASSERT_NE(bullet, nullptr);

  std::vector<std::string> order;
  engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
  auto watch = [&](engine::Node* node, const std::string& name) {
    ASSERT_TRUE(scheduler->isUpdateScheduled(node)) << name;
    scheduler->scheduleUpdate(node, [node, name, &order](float dt) {
      if (order.empty() || order.back() != name) order.push_back(name);
      node->update(dt);
    });
  };
  // Listed here out of order on purpose: the scheduler's order is what is recorded.
  watch(bullet, "bullet");
  watch(player->getWeaponsprite(), "weapon");
  for (ItemSprite* item : world->getWeaponItems()) watch(item, "pickup");
  for (RoleSprite* role : world->getRoles()) watch(role, role == player ? "player" : "bot");
  watch(layer->getMiniMap(), "minimap");
  watch(layer->getMap(), "map");
  watch(layer, "screen");
  layer->runAction(engine::CallFunc::create([&] { order.push_back("actions"); }));

  env.frames(1);
  const std::vector<std::string> expected = {"actions", "screen", "map",    "minimap", "player",
                                             "bot",     "pickup", "weapon", "bullet"};
  EXPECT_EQ(order, expected);
}

TEST_F(GameLayerTest, OneCycleRunsCalmSupplyWarningAndSpreadingAtTheirPace) {
  GameLayer* layer = detachedBattle();
  SpriteManager* world = SpriteManager::getInstance();
  const float calm = runUntilStatusChanges(layer);
  EXPECT_GE(calm, 15 - kFrame);
  EXPECT_LE(calm, 25 + kFrame);
  EXPECT_EQ(layer->getMatchStatus(), GameLayer::kSupply);
  EXPECT_EQ(layer->getBoxWaveCount(), 1);

  const float supply = runUntilStatusChanges(layer);
  EXPECT_GE(supply, 5 - kFrame);
  EXPECT_LE(supply, 10 + kFrame);
  ASSERT_EQ(layer->getMatchStatus(), GameLayer::kWarning);
  EXPECT_EQ(layer->getGasCountdown(), 20);
  EXPECT_NEAR(world->getSafeCenterRadius(), 2000, 0.01);
  EXPECT_TRUE(shown(layer, "panel_gas"));

  const float warning = runUntilStatusChanges(layer);
  EXPECT_NEAR(warning, 20, 2 * kFrame);
  ASSERT_EQ(layer->getMatchStatus(), GameLayer::kSpreading);
  EXPECT_TRUE(layer->getIsSpreading());

  // The edge shrinks from 3000 to 2000 at 200 a second, from the frame the warning ends, while
  // the centre slides onto the safe one.
  const engine::Vec2 safe = world->getSafeCenterPoint();
  EXPECT_NEAR(layer->getGasRadius(), 3000 - 200 * kFrame, 0.01);
  const float spread = runUntilStatusChanges(layer) + kFrame;
  EXPECT_NEAR(spread, 5, 3 * kFrame);
  EXPECT_EQ(layer->getMatchStatus(), GameLayer::kCalm);
  EXPECT_EQ(layer->getGasRadius(), world->getSafeCenterRadius());
  EXPECT_EQ(layer->getGasCenter().x, safe.x);
  EXPECT_EQ(world->getGasRadius(), layer->getGasRadius());
  EXPECT_FALSE(shown(layer, "panel_gas"));
}

TEST_F(GameLayerTest, TheStrikeFallsFiveToEightSecondsAfterItsWarningEvenAfterTheWarningPhase) {
  GameLayer* layer = detachedBattle();
  runUntilStatusChanges(layer);  // calm
  runUntilStatusChanges(layer);  // supply
  ASSERT_EQ(layer->getMatchStatus(), GameLayer::kWarning);
  float t = 0;
  while (layer->getStrikeWarningTime() <= 0 && layer->getMatchStatus() == GameLayer::kWarning) {
    layer->update(kFrame);
    t += kFrame;
  }
  ASSERT_GT(layer->getStrikeWarningTime(), 0) << "announced after " << t << " s";
  EXPECT_GE(t, 10 - kFrame);
  const float warningLeft = layer->getStrikeWarningTime();
  EXPECT_GE(warningLeft, 5);
  EXPECT_LE(warningLeft, 8);
  float fall = 0;
  while (events("\"event\": \"strike\"") == 0 && fall < 10) {
    layer->update(kFrame);
    fall += kFrame;
  }
  EXPECT_NEAR(fall, warningLeft, 2 * kFrame);
  EXPECT_TRUE(layer->getMiniMap()->getIsStrikeActive());
}

TEST_F(GameLayerTest, BoxesComeInThreeWavesAndThenTheCirclesRunOut) {
  GameLayer* layer = detachedBattle();
  SpriteManager* world = SpriteManager::getInstance();
  for (int cycle = 1; cycle <= 5; ++cycle) {
    runUntilStatusChanges(layer);  // calm -> supply
    ASSERT_EQ(layer->getMatchStatus(), GameLayer::kSupply) << "cycle " << cycle;
    const float supply = runUntilStatusChanges(layer);
    EXPECT_GE(supply, 5 - kFrame);  // a drop without boxes lasts as long
    EXPECT_LE(supply, 10 + kFrame);
    runUntilStatusChanges(layer);  // warning -> spreading
    runUntilStatusChanges(layer);  // spreading -> calm
  }
  EXPECT_EQ(events("\"event\": \"boxes\", \"count\": 10"), 1);
  EXPECT_EQ(events("\"event\": \"boxes\", \"count\": 7"), 1);
  EXPECT_EQ(events("\"event\": \"boxes\", \"count\": 4"), 1);
  EXPECT_EQ(events("\"event\": \"boxes\""), 3);
  EXPECT_EQ(events("\"event\": \"safe\""), 5);
  EXPECT_EQ(world->getSafeCenterRadius(), 1);

  // The sixth warning has no circle: 5 s, no strike, and a spread that ends at once.
  runUntilStatusChanges(layer);
  runUntilStatusChanges(layer);
  const int strikes = events("\"event\": \"strike\"");  // the fifth has fallen by now
  ASSERT_EQ(layer->getMatchStatus(), GameLayer::kWarning);
  EXPECT_EQ(layer->getGasCountdown(), 5);
  EXPECT_EQ(layer->getStatusTime(), 55555);
  EXPECT_NEAR(runUntilStatusChanges(layer), 5, 2 * kFrame);
  EXPECT_EQ(layer->getMatchStatus(), GameLayer::kCalm);  // the spread ended in its first frame
  EXPECT_EQ(events("\"event\": \"status\", \"status\": 3"), 6);
  for (int i = 0; i < 600; ++i) layer->update(kFrame);
  EXPECT_EQ(events("\"event\": \"strike\""), strikes);
}

TEST_F(GameLayerTest, TheEndPanelPaysRankAndKillCoins) {
  struct Case {
    int rank, kills, rankCoins, total;
  };
  for (const Case& c : {Case{1, 3, 290, 440}, Case{13, 0, 170, 170}, Case{30, 0, 0, 0},
                        Case{35, 1, -50, 0}, Case{40, 0, -100, -100}}) {
    const EndCoins coins = GameLayer::getEndCoins(c.rank, c.kills);
    EXPECT_EQ(coins.rank, c.rankCoins) << "rank " << c.rank;
    EXPECT_EQ(coins.kill, 50 * c.kills);
    EXPECT_EQ(coins.total, c.total) << "rank " << c.rank;
  }
}

TEST_F(GameLayerTest, AWinPaysOnceCountsTheDescentAndNothingEndsTheMatchAgain) {
  GameLayer* layer = openBattle(2);
  env.frames(90);  // 1.5 s of descent
  SceneManager::getInstance()->startGame();
  RoleSprite* player = layer->getPlayer();
  ASSERT_NE(player, nullptr);
  player->setKillNum(3);
  env.frames(150);  // 2.5 s on the ground: 4 s in all
  DataManager* dm = DataManager::getInstance();
  const int coinsBefore = dm->getCoinNum();

  SceneManager::getInstance()->updateSurvivalNum(1);
  EXPECT_TRUE(layer->getIsGameOver());
  env.frames(70);
  EXPECT_TRUE(shown(layer, "panel_end"));
  EXPECT_TRUE(shown(layer, "img_eatchicken") || !shown(layer, "btn_open"));
  EXPECT_EQ(text(layer, "text_end_ranknum"), "1");
  EXPECT_EQ(text(layer, "text_end_totalcoinnum"), "440");
  EXPECT_EQ(dm->getCoinNum(), coinsBefore + 440);
  const EndResult& result = layer->getEndResult();
  EXPECT_TRUE(result.win);
  EXPECT_EQ(result.survival, 4);

  // A rocket still in flight, another win report: the panel and the purse stay as they are.
  SceneManager::getInstance()->gameOver(false);
  SceneManager::getInstance()->updateSurvivalNum(0);
  env.frames(200);
  EXPECT_EQ(text(layer, "text_end_ranknum"), "1");
  EXPECT_EQ(dm->getCoinNum(), coinsBefore + 440);
  EXPECT_EQ(events("\"event\": \"end\""), 1);
  EXPECT_TRUE(shown(layer, "btn_end_back"));
}

TEST_F(GameLayerTest, ALossRanksBehindTheLivingAndADeadPlayerCannotWinAfterwards) {
  GameLayer* layer = openBattle(12);
  SceneManager::getInstance()->startGame();
  RoleSprite* player = layer->getPlayer();
  ASSERT_NE(player, nullptr);
  // The player dies as the world reports it: out of the live roles, then the end.
  player->setIsAlive(false);
  engine::RefVector<RoleSprite>& roles =
      const_cast<engine::RefVector<RoleSprite>&>(SpriteManager::getInstance()->getRoles());
  roles.eraseObject(player);
  SceneManager::getInstance()->gameOver(false);
  SceneManager::getInstance()->updateSurvivalNum(1);  // the bots fight on to the last
  env.frames(70);
  layer->continueToResults();
  EXPECT_EQ(text(layer, "text_end_ranknum"), "13");
  EXPECT_EQ(text(layer, "text_end_rankcoinnum"), "170");
  EXPECT_FALSE(layer->getEndResult().win);
  EXPECT_EQ(events("\"event\": \"end\""), 1);
}

TEST_F(GameLayerTest, OnTheEndPanelEscapeGoesBackToTheLobbyAndAsksNothing) {
  GameLayer* layer = openBattle(3);
  engine::RefPtr<GameLayer> keep(layer);
  SceneManager::getInstance()->startGame();
  SceneManager::getInstance()->gameOver(false);
  LeaveMatchLayer::ask();  // before the back button shows: nothing
  EXPECT_EQ(LeaveMatchLayer::showing(), nullptr);
  EXPECT_EQ(layer->getParent(), MainScene::g_mainScene);
  env.frames(70);  // watching the match go on: Escape is Continue's, not a question
  ASSERT_NE(layer->getWatchPanel(), nullptr);
  LeaveMatchLayer::ask();
  EXPECT_EQ(LeaveMatchLayer::showing(), nullptr);
  layer->continueToResults();
  env.frames(130);  // the panel, its reward, then its back button
  ASSERT_TRUE(shown(layer, "btn_end_back"));
  const int coins = DataManager::getInstance()->getCoinNum();
  LeaveMatchLayer::ask();
  EXPECT_EQ(LeaveMatchLayer::showing(), nullptr);  // no "you will get no reward"
  EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
  EXPECT_EQ(layer->getParent(), nullptr);
  EXPECT_NE(MainScene::g_mainScene->getChildByName("MainLayer"), nullptr);
  EXPECT_EQ(DataManager::getInstance()->getCoinNum(), coins);  // paid once, by the panel
}

TEST_F(GameLayerTest, TreatAndTeleportCountDownTheirSeconds) {
  GameLayer* layer = openBattle(1);
  SceneManager::getInstance()->startGame();
  RoleSprite* player = layer->getPlayer();
  ASSERT_NE(player, nullptr);

  layer->useTreat();  // full health: nothing to treat
  EXPECT_FALSE(layer->getIsTreatCooling());
  player->setCurrHp(player->getMaxHp() / 2);
  layer->useTreat();
  EXPECT_EQ(text(layer, "text_treattime"), "20");
  EXPECT_TRUE(shown(layer, "text_treattime"));
  env.frames(1);
  EXPECT_EQ(text(layer, "text_treattime"), "19");
  layer->useTreat();  // no restart while cooling
  EXPECT_LT(layer->getTreatTime(), 20);

  layer->useTeleport();
  const float cooldown = player->getShanXianCDTime();
  EXPECT_EQ(layer->getTeleportTime(), cooldown);
  EXPECT_EQ(text(layer, "text_teleporttime"), std::to_string(int(cooldown)));
  env.frames(1);
  EXPECT_EQ(text(layer, "text_teleporttime"), std::to_string(int(cooldown - kFrame)));
  env.frames(int(cooldown * 60) + 2);
  EXPECT_FALSE(layer->getIsTeleportCooling());
  EXPECT_FALSE(shown(layer, "text_teleporttime"));
  EXPECT_TRUE(layer->getIsTreatCooling());
  env.frames(20 * 60 - int(cooldown * 60));
  EXPECT_FALSE(layer->getIsTreatCooling());
  EXPECT_FALSE(shown(layer, "text_treattime"));
}

TEST_F(GameLayerTest, AnOfferedWeaponIsKeptAliveAndForgottenOnceTaken) {
  GameLayer* layer = openBattle(1);
  SceneManager::getInstance()->startGame();
  RoleSprite* player = layer->getPlayer();
  ASSERT_NE(player, nullptr);
  GameMap* map = layer->getMap();
  const engine::Vec2 at = player->getPosition();
  ItemSprite* first = ItemSprite::createItemSprite(1002, at, 0);
  map->getDynamicLayer()->addChild(first);
  SceneManager::getInstance()->showPickupBtn(first);  // unarmed: taken at once
  EXPECT_EQ(player->getWeaponId(), 1002);
  EXPECT_EQ(layer->getPendingPickup(), nullptr);
  EXPECT_TRUE(shown(layer, "btn_reload"));

  ItemSprite* second = ItemSprite::createItemSprite(1003, at, 0);
  map->getDynamicLayer()->addChild(second);
  SceneManager::getInstance()->showPickupBtn(second);
  EXPECT_EQ(layer->getPendingPickup(), second);
  EXPECT_TRUE(shown(layer, "btn_weapon"));
  ItemSprite* same = ItemSprite::createItemSprite(1003, at, 0);
  SceneManager::getInstance()->showPickupBtn(same);  // same kind: the offer stands
  EXPECT_EQ(layer->getPendingPickup(), second);

  // A bot takes it off the map: the offer goes with it, and the item stayed valid meanwhile.
  const unsigned before = second->getReferenceCount();
  second->removeFromParent();
  EXPECT_EQ(second->getReferenceCount(), before - 1);
  env.frames(1);
  EXPECT_EQ(layer->getPendingPickup(), nullptr);
  EXPECT_FALSE(shown(layer, "btn_weapon"));
  layer->chanageWeapon();
  EXPECT_EQ(player->getWeaponId(), 1002);
}

TEST_F(GameLayerTest, TheRankingShowsAsManyRowsAsThereAreRoles) {
  GameLayer* layer = openBattle(2);
  SceneManager::getInstance()->startGame();
  EXPECT_TRUE(shown(layer, "text_name_3"));
  EXPECT_FALSE(shown(layer, "text_name_4"));
  EXPECT_FALSE(shown(layer, "text_killnum_5"));
  const std::vector<RoleRank> ranks = SpriteManager::getInstance()->getRoleRanks();
  ASSERT_EQ(ranks.size(), 3u);
  EXPECT_EQ(text(layer, "text_name_1"), ranks[0].name);
}

TEST_F(GameLayerTest, LevelFiveReadsMaxInTheOfferAndInTheAttributePanel) {
  GameLayer* layer = openBattle(1);
  SceneManager::getInstance()->startGame();
  RoleSprite* player = layer->getPlayer();
  ASSERT_NE(player, nullptr);
  SceneManager::getInstance()->showUpgrade({{1, 5, 30}, {2, 4, 20}});
  engine::Node* panel = UIUtils::seekNodeByName(layer->getRoot(), "panel_gradeatt");
  ASSERT_TRUE(panel && panel->isVisible());
  auto levelOf = [](engine::Node* root) {
    auto* t = dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(root, "text_attlv"));
    return t ? t->getString() : "<missing>";
  };
  EXPECT_EQ(levelOf(UIUtils::seekNodeByName(panel, "btn_att_1")), "Max");
  const std::string four = levelOf(UIUtils::seekNodeByName(panel, "btn_att_2"));
  EXPECT_NE(four.find('4'), std::string::npos);
  EXPECT_NE(four, "Max");
  EXPECT_FALSE(UIUtils::seekNodeByName(panel, "btn_att_3")->isVisible());
  EXPECT_EQ(layer->getUpgradeChoices()[1], 2);

  // Taking the second offer raises defence one level and shows it in the attribute panel.
  layer->dealButtonTouch(UIUtils::seekNodeByName(panel, "btn_att_2"),
                         engine::ui::TouchEventType::Ended);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(player->getAttLv()[1], 1);
  engine::Node* defence = UIUtils::seekNodeByName(layer->getRoot(), "img_att_2");
  EXPECT_TRUE(defence->isVisible());
  EXPECT_NE(levelOf(defence).find('1'), std::string::npos);
  player->upgrade(1, 5);
  layer->updateAttPanel(1);
  EXPECT_EQ(levelOf(UIUtils::seekNodeByName(layer->getRoot(), "img_att_1")), "Max");
  EXPECT_FALSE(UIUtils::seekNodeByName(layer->getRoot(), "img_att_3")->isVisible());
}

TEST_F(GameLayerTest, TheAttributeLabelsAtTheirWidestStayApart) {
  GameLayer* layer = openBattle(1);
  SceneManager::getInstance()->startGame();
  RoleSprite* player = layer->getPlayer();
  ASSERT_NE(player, nullptr);
  for (int type = 1; type <= 4; ++type) {
    player->upgrade(type, 5);  // the largest numbers
    layer->updateAttPanel(type);
  }
  for (int textSize : {100, 150}) {
    SCOPED_TRACE(textSize);
    Settings::getInstance().setHudTextSize(textSize);
    env.frames(1);
    std::vector<engine::Rect> boxes;
    for (int type = 1; type <= 4; ++type) {
      engine::Node* label = UIUtils::seekNodeByName(
          UIUtils::seekNodeByName(layer->getRoot(), "img_att_" + std::to_string(type)),
          "text_attcontent");
      ASSERT_NE(label, nullptr);
      boxes.push_back(label->getParent()->getNodeToWorldTransform().apply(label->getBoundingBox()));
    }
    for (std::size_t k = 1; k < boxes.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_FALSE(boxes[k - 1].intersectsRect(boxes[k]));
    }
  }
  Settings::getInstance().setHudTextSize(100);
}

// The world box of a node.
engine::Rect worldBox(engine::Node* n) {
  return n->getParent()->getNodeToWorldTransform().apply(n->getBoundingBox());
}

TEST(GameLayerTextSizeTest, TheStreakBannerAndTheTreatCountKeepToTheirRoom) {
  struct Case {
    int width, height, textSize;
  };
  for (const Case& c :
       {Case{1136, 640, 100}, Case{1136, 640, 150}, Case{960, 720, 100}, Case{960, 720, 150}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                 std::to_string(c.textSize));
    testing_support::GameEnv env(c.width, c.height);
    env.bootToLobby();
    testing_support::recordPrepareBots(1);
    GameLayer* layer = GameLayer::createLayer({0.5f, 0.5f});
    SceneManager::getInstance()->addLayer(layer);
    SceneManager::getInstance()->startGame();
    Settings::getInstance().setHudTextSize(c.textSize);
    layer->showTips(Tip::MultiKill, "Chormen21", "", 3);
    auto* count = dynamic_cast<engine::ui::Text*>(
        UIUtils::seekNodeByName(layer->getRoot(), "text_treattime"));
    ASSERT_NE(count, nullptr);
    count->setString("15");
    env.frames(20);  // the banner has popped in and rests

    engine::Node* banner = UIUtils::seekNodeByName(layer->getRoot(), "panel_killtips");
    engine::Node* ranks = UIUtils::seekNodeByName(layer->getRoot(), "panel_rank");
    ASSERT_TRUE(banner && ranks);
    ASSERT_TRUE(banner->isVisible());
    EXPECT_FALSE(worldBox(banner).intersectsRect(worldBox(ranks)));

    // The treat button is a round plate with a rim: the count's corners stay on its face.
    const engine::Rect button = worldBox(count->getParent());
    const engine::Rect shown = worldBox(count);
    const float face = button.size.width / 2 * 0.9f;
    for (float x : {shown.getMinX(), shown.getMaxX()}) {
      for (float y : {shown.getMinY(), shown.getMaxY()}) {
        EXPECT_LE(std::hypot(x - button.getMidX(), y - button.getMidY()), face + 0.01f);
      }
    }
    Settings::getInstance().setHudTextSize(100);
  }
}

}  // namespace
}  // namespace game
