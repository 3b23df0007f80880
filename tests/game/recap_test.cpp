// The match recap and the career plots: the log of the player's match (route, kills, hits taken,
// safe circles, the death) as a scripted battle writes it and the bounds that keep a long match
// small; the recap beside the end panel clear of its figures and buttons in any window; the plot
// scale; the career screen's plots or its empty line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/scene/label.h"
#include "engine/ui/text.h"
#include "game/actors/BaseBullet.h"
#include "game/actors/Defence.h"
#include "game/actors/RoleSprite.h"
#include "game/data/DataManager.h"
#include "game/data/Settings.h"
#include "game/kit/SceneManager.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/CareerPlot.h"
#include "game/screens/match/GameLayer.h"
#include "game/screens/match/PlotScale.h"
#include "game/screens/match/RankLayer.h"
#include "game/screens/match/RecapNode.h"
#include "game/world/MatchLog.h"
#include "game/world/SpriteManager.h"
#include "tests/support/battle_world.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

using engine::Vec2;

class RecapTest : public ::testing::Test {
 protected:
  void SetUp() override { env.bootToLobby(); }
  GameLayer* landedBattle(int bots) { return testing_support::startBattle(bots); }
  std::vector<RoleSprite*> bots() {
    std::vector<RoleSprite*> out;
    for (RoleSprite* r : SpriteManager::getInstance()->getRoles())
      if (r->getIsAI()) out.push_back(r);
    return out;
  }
  testing_support::GameEnv env;
};

TEST_F(RecapTest, AScriptedBattleLeavesItsRouteKillsHitsCirclesAndDeathInTheLog) {
  GameLayer* layer = landedBattle(3);
  engine::RefPtr<GameLayer> keep(layer);
  SpriteManager* world = SpriteManager::getInstance();
  RoleSprite* player = layer->getPlayer();
  const std::vector<RoleSprite*> others = bots();
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(others.size(), 3u);
  RoleSprite* victim = others[0];
  RoleSprite* killer = others[1];
  const MatchLog& log = layer->getMatchLog();

  // The whole map is the first circle, from the landing.
  ASSERT_EQ(log.getCircles().size(), 1u);
  EXPECT_EQ(log.getCircles()[0].radius, layer->getGasRadius());
  EXPECT_EQ(log.getCircles()[0].centre, layer->getGasCenter());

  // The player walks east 3 units a frame for 1.5 s: a point every half second on that line.
  const Vec2 start = player->getPosition();
  for (int i = 0; i < 90; ++i) {
    player->setPositionAndZOrder(start + Vec2(3.0f * i, 0));
    env.frames(1);
  }
  const auto& route = log.getRoute();
  ASSERT_GE(route.size(), 3u);
  for (std::size_t i = 0; i < route.size(); ++i) {
    SCOPED_TRACE("route point " + std::to_string(i));
    EXPECT_FLOAT_EQ(route[i].at.y, start.y);
    if (i == 0) continue;
    EXPECT_GT(route[i].at.x, route[i - 1].at.x);
    const float gap = route[i].time - route[i - 1].time;
    EXPECT_GE(gap, MatchLog::kRouteStep - 1e-4f);
    EXPECT_LE(gap, MatchLog::kRouteStep + 1.0f / 60 + 1e-4f);
  }
  EXPECT_NEAR(log.getTime(), layer->getElapsedTime(), 1e-4);

  // One hit of each kind, each with the health it took after defence.
  player->setMaxHp(5000);
  player->setCurrHp(5000);
  const int defence = player->getSkinInfo().att_defense;
  world->roleGetHurt(player, 40);
  BaseBullet* bullet =
      world->createBaseBullet(2003, killer, 600, 300, 0, player->getPosition() + Vec2(0, 40));
  bullet->setAtk(60);
  ASSERT_TRUE(world->checkBulletCollision(bullet));
  world->checkBoom(player->getPosition(), 10);
  const auto& hurts = log.getHurts();
  ASSERT_EQ(hurts.size(), 3u);
  EXPECT_EQ(hurts[0].source, DeathCause::Gas);
  EXPECT_EQ(hurts[0].amount, damageAfterDefence(40, defence));
  EXPECT_EQ(hurts[1].source, DeathCause::Bullet);
  EXPECT_EQ(hurts[1].by, killer->getRoleName());
  EXPECT_EQ(hurts[1].amount, damageAfterDefence(60, defence));
  EXPECT_EQ(hurts[2].source, DeathCause::Strike);
  EXPECT_EQ(5000 - player->getCurrHp(), hurts[0].amount + hurts[1].amount + hurts[2].amount);
  // Hits among bots are not the player's.
  world->roleGetHurt(victim, 10);
  EXPECT_EQ(hurts.size(), 3u);

  // A kill by the player is marked where the victim fell; a kill among bots is not.
  const Vec2 fell = victim->getPosition();
  world->roleDeadByRole(victim, player, 2003);
  world->roleDeadByRole(others[2], killer, 2003);
  ASSERT_EQ(log.getKills().size(), 1u);
  EXPECT_EQ(log.getKills()[0].at, fell);
  EXPECT_EQ(log.getKills()[0].victim, victim->getRoleName());
  EXPECT_EQ(int(log.getKills().size()), player->getKillNum());

  // The announced circle is the registry's new safe circle.
  layer->changeGameStatus(GameLayer::kWarning);
  ASSERT_EQ(log.getCircles().size(), 2u);
  EXPECT_EQ(log.getCircles()[1].centre, world->getSafeCenterPoint());
  EXPECT_EQ(log.getCircles()[1].radius, world->getSafeCenterRadius());
  EXPECT_LT(log.getCircles()[1].radius, log.getCircles()[0].radius);

  // The death: where, when and by whom; the route ends there and the log takes nothing more.
  ASSERT_EQ(log.getDeath(), nullptr);
  player->setPositionAndZOrder(start + Vec2(400, 0));
  world->roleDeadByRole(player, killer, 2005);
  ASSERT_TRUE(layer->getIsGameOver());
  const MatchLog::Death* death = log.getDeath();
  ASSERT_NE(death, nullptr);
  EXPECT_EQ(death->at, start + Vec2(400, 0));
  EXPECT_EQ(death->how.cause, DeathCause::Bullet);
  EXPECT_EQ(death->how.killer, killer->getRoleName());
  EXPECT_EQ(death->how.weaponId, 1005);
  EXPECT_FLOAT_EQ(death->time, log.getTime());
  EXPECT_TRUE(log.isFinished());
  EXPECT_EQ(log.getRoute().back().at, death->at);
  const std::size_t points = log.getRoute().size();
  env.frames(120);  // the player watches the match go on
  layer->continueToResults();
  env.frames(1);
  EXPECT_EQ(log.getRoute().size(), points);
  EXPECT_EQ(log.getHurts().size(), 3u);
}

TEST(MatchLogTest, ALongMatchKeepsTheWholeRouteAtLessDetail) {
  MatchLog log;
  const int frames = 60 * 60 * 30;  // half an hour
  for (int f = 0; f <= frames; ++f) {
    log.advance(f / 60.0);
    log.followPlayer(Vec2(float(f), 0));
  }
  const auto& route = log.getRoute();
  ASSERT_LE(route.size(), MatchLog::kMaxRoutePoints);
  ASSERT_GT(route.size(), MatchLog::kMaxRoutePoints / 2);
  EXPECT_GT(log.getRouteStep(), MatchLog::kRouteStep);
  EXPECT_EQ(route.front().time, 0);
  EXPECT_GT(route.back().time, frames / 60.0f - 2 * log.getRouteStep());
  // Evenly spaced from the start to the end: no stretch of the match lost.
  for (std::size_t i = 1; i < route.size(); ++i)
    ASSERT_LE(route[i].time - route[i - 1].time, log.getRouteStep() + 1.0f / 60 + 1e-3f) << i;
}

TEST(MatchLogTest, HitsOfOneSourceWithinASecondAreOneEntryAndTheListIsBounded) {
  MatchLog log;
  // The gas bites every frame for 2.5 s: three entries, nothing lost of the sum.
  for (int f = 0; f < 150; ++f) {
    log.advance(f / 60.0);
    log.noteHurt(2, DeathCause::Gas, "");
  }
  ASSERT_EQ(log.getHurts().size(), 3u);
  int sum = 0;
  for (const auto& h : log.getHurts()) sum += h.amount;
  EXPECT_EQ(sum, 300);
  // Two shooters in the same second stay apart; a hit that took nothing is no entry.
  log.advance(10);
  log.noteHurt(30, DeathCause::Bullet, "Ann");
  log.noteHurt(20, DeathCause::Bullet, "Bo");
  log.noteHurt(0, DeathCause::Bullet, "Cy");
  ASSERT_EQ(log.getHurts().size(), 5u);
  EXPECT_EQ(log.getHurts()[3].by, "Ann");
  EXPECT_EQ(log.getHurts()[4].by, "Bo");
  for (int i = 0; i < 2000; ++i) {
    log.advance(20 + i * 2.0);
    log.noteHurt(1, DeathCause::Strike, "");
  }
  EXPECT_EQ(log.getHurts().size(), MatchLog::kMaxHurts);
}

// A node's drawn rectangle on the screen.
engine::Rect screenBox(const engine::Node* n) {
  return n->getParent()->getNodeToWorldTransform().apply(n->getBoundingBox());
}

TEST(RecapLayoutTest, TheRecapKeepsClearOfTheEndPanelsFiguresAndButtonsInAnyWindow) {
  struct Case {
    int width, height, interfaceScale;
  };
  const Case cases[] = {
      {1136, 640, 100}, {1280, 720, 100}, {960, 640, 150}, {1024, 768, 150}, {1136, 640, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                 std::to_string(c.interfaceScale) + "%");
    testing_support::GameEnv env(c.width, c.height);
    Settings::getInstance().setInterfaceScale(c.interfaceScale);
    env.bootToLobby();
    ASSERT_FLOAT_EQ(UIUtils::interfaceScale, c.interfaceScale / 100.0f);
    GameLayer* layer = testing_support::startBattle(2);
    ASSERT_NE(layer, nullptr);
    RoleSprite* bot = nullptr;
    for (RoleSprite* r : SpriteManager::getInstance()->getRoles())
      if (r->getIsAI()) bot = r;
    ASSERT_NE(bot, nullptr);
    SpriteManager::getInstance()->roleDeadByRole(layer->getPlayer(), bot, 2005);  // a loss
    env.frames(70);
    layer->continueToResults();
    env.frames(1);

    engine::Node* end = UIUtils::seekNodeByName(layer->getRoot(), "panel_end");
    ASSERT_TRUE(end && end->isVisible());
    auto* recap = dynamic_cast<RecapNode*>(UIUtils::seekNodeByName(end, "RecapNode"));
    ASSERT_NE(recap, nullptr);
    const engine::Rect drawn = recap->getNodeToWorldTransform().apply(
        engine::Rect(0, 0, RecapNode::kWidth, RecapNode::kHeight));
    const engine::Size frame = engine::Director::getInstance()->getVisibleSize();
    EXPECT_GE(drawn.getMinX(), 0);
    EXPECT_GE(drawn.getMinY(), 0);
    EXPECT_LE(drawn.getMaxX(), frame.width);
    EXPECT_LE(drawn.getMaxY(), frame.height);
    // Every figure, text and button of the panel, shown now or later (the chest's button).
    int checked = 0;
    for (engine::Node* child : end->getChildren()) {
      const std::string& name = child->getName();
      if (name.empty() || name == "node_recap" || name == "img_eatchicken") continue;
      const auto* text = dynamic_cast<const engine::ui::Text*>(child);
      if (text && text->getString().empty()) continue;
      EXPECT_FALSE(screenBox(child).intersectsRect(drawn)) << name;
      ++checked;
    }
    EXPECT_GE(checked, 15);
    Settings::getInstance().setInterfaceScale(100);
  }
}

TEST(PlotScaleTest, AxesRoundOutToFriendlyStepsAndValuesLandInTheBox) {
  struct Case {
    float low, high;
    int maxSteps;
    std::vector<float> ticks;
  };
  const Case cases[] = {
      {0, 7, 4, {0, 2, 4, 6, 8}},   // kills
      {0, 0, 4, {0, 1}},            // no kill in any match: still an axis
      {1, 26, 3, {1, 10, 20, 30}},  // ranks, 1 at one end and no 0 tick
      {1, 8, 4, {1, 4, 6, 8}},      // 2 would crowd 1
      {1, 1, 3, {1, 2}},            // only wins
      {0, 120, 4, {0, 50, 100, 150}},
  };
  for (const Case& c : cases) {
    const PlotAxis axis = plotAxis(c.low, c.high, c.maxSteps);
    EXPECT_EQ(axis.ticks, c.ticks) << c.low << ".." << c.high;
    EXPECT_EQ(axis.high, c.ticks.back()) << c.low << ".." << c.high;
    EXPECT_GE(axis.high, c.high);
  }
  const PlotAxis time = timeAxis(169, 4);
  EXPECT_EQ(time.ticks, (std::vector<float>{0, 60, 120, 180}));
  EXPECT_EQ(timeAxis(40, 4).ticks, (std::vector<float>{0, 10, 20, 30, 40}));

  const PlotAxis rank = plotAxis(1, 30, 3);
  EXPECT_FLOAT_EQ(plotPosition(1, rank, 100), 0);
  EXPECT_FLOAT_EQ(plotPosition(30, rank, 100), 100);
  EXPECT_FLOAT_EQ(plotPosition(1, rank, 100, true), 100);  // rank 1 at the top
  EXPECT_FLOAT_EQ(plotPosition(99, rank, 100), 100);       // clamped into the axis
  EXPECT_FLOAT_EQ(plotPosition(-5, rank, 100, true), 100);

  const engine::Rect box(10, 20, 200, 100);
  const std::vector<Vec2> points = plotPoints({0, 4, 8}, plotAxis(0, 8, 4), box);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0], Vec2(10, 20));
  EXPECT_EQ(points[1], Vec2(110, 70));
  EXPECT_EQ(points[2], Vec2(210, 120));
  const std::vector<Vec2> one = plotPoints({3}, plotAxis(1, 5, 4), box, true);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], Vec2(110, 70));
  EXPECT_TRUE(plotPoints({}, rank, box).empty());
}

TEST(CareerPlotsTest, TheCareerScreenPlotsTheHistoryOrSaysThereIsNone) {
  testing_support::GameEnv env;
  env.bootToLobby();
  auto open = [] {
    RankLayer* layer = RankLayer::createLayer();
    SceneManager::getInstance()->addDialog(layer);
    return layer;
  };
  auto emptyLine = [](RankLayer* layer) {
    return UIUtils::seekNodeByName(layer, "text_plot_empty");
  };
  RankLayer* none = open();
  ASSERT_NE(emptyLine(none), nullptr);
  EXPECT_TRUE(emptyLine(none)->isVisible());
  EXPECT_EQ(UIUtils::seekNodeByName(none, "CareerPlot_rank"), nullptr);
  SceneManager::getInstance()->removeLayer(none);

  // A plot's title counts the matches it shows, in words that fit one match too.
  auto titleOf = [](RankLayer* layer, const char* plot) {
    for (engine::Node* child : UIUtils::seekNodeByName(layer, plot)->getChildren())
      if (auto* label = dynamic_cast<engine::Label*>(child)) return label->getString();
    return std::string();
  };
  DataManager::getInstance()->payOutMatch(100, 12, 2, 80);
  RankLayer* one = open();
  EXPECT_EQ(titleOf(one, "CareerPlot_rank"), "Rank in the last match");
  EXPECT_EQ(titleOf(one, "CareerPlot_kills"), "Kills in the last match");
  SceneManager::getInstance()->removeLayer(one);

  DataManager::getInstance()->payOutMatch(100, 3, 5, 200);
  RankLayer* some = open();
  EXPECT_EQ(titleOf(some, "CareerPlot_rank"), "Rank in the last 2 matches");
  EXPECT_FALSE(emptyLine(some)->isVisible());
  for (const char* name : {"CareerPlot_rank", "CareerPlot_kills"}) {
    engine::Node* plot = UIUtils::seekNodeByName(some, name);
    ASSERT_NE(plot, nullptr) << name;
    EXPECT_TRUE(plot->getParent()->isVisible()) << name;
  }
}

}  // namespace
}  // namespace game
