// The match recap: the log of the player's match (route, kills, hits taken, safe circles, the
// death) as a scripted battle writes it, and the bounds that keep a long match small.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/actors/BaseBullet.h"
#include "game/actors/Defence.h"
#include "game/actors/RoleSprite.h"
#include "game/screens/match/GameLayer.h"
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
  GameLayer* landedBattle(int bots) {
    return testing_support::startBattle(bots);
  }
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
    player->setPosition(start + Vec2(3.0f * i, 0));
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
  player->setPosition(start + Vec2(400, 0));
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
  env.frames(120);  // the end panel shows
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

}  // namespace
}  // namespace game
