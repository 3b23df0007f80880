// A whole match of bots on the battle map: 29 bots and the player land at random points, weapons
// lie spread over the map, the safe circle shrinks stage by stage with its gas, supply boxes drop
// and air strikes fall, on the battle screen's schedule. The test reports how the bots behave
// (deaths to the gas, time stuck against walls, kills) and checks that the match plays out: bots
// fight, the match ends within ten minutes, and no bot stays stuck against a wall for long.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "game/actors/RoleSprite.h"
#include "game/kit/Random.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"
#include "tests/support/battle_world.h"

namespace game {
namespace {

using engine::Vec2;

constexpr float kDt = 1.0f / 60;
constexpr float kBlockedStep = 0.5f;   // units moved in a frame; a free step is about 3
constexpr int kLingerFrames = 180;     // 3 s
constexpr float kLingerDistance = 20;  // ended up less than this from where it was 3 s ago

struct BotRecord {
  engine::RefPtr<RoleSprite> role;
  std::deque<Vec2> trail;  // positions of the last kLingerFrames frames
  bool counted = false;    // its death has been counted
  float blockedRun = 0;    // seconds in a row against a wall
  float longestBlocked = 0;
  bool lingered = false;
};

struct MatchReport {
  int bots = 0;
  int gasDeaths = 0;
  int otherDeaths = 0;
  int survivors = 0;
  int kills = 0;
  int stuckOver3s = 0;  // bots against a wall for more than 3 s in one stretch
  float longestStuck = 0;
  int lingered = 0;  // bots that once stayed within 20 units for 3 s (not opening a box)
  float seconds = 0;
};

// The battle screen's schedule of calm, supply drop, gas warning and gas spreading, with the
// air strike of the warning (15 missiles around a point near the new safe centre).
class MatchDriver {
 public:
  explicit MatchDriver(SpriteManager* world) : world_(world) {
    const Vec2 c = world->getSafeCenterPoint();
    gasCentre_ = c;
    gasRadius_ = world->getRoleMap()->getMapSize().width / 2;
    timer_ = float(15 + 10 * randomUnit());
  }

  void step(float dt) {
    switch (status_) {
      case 0:
        if ((timer_ -= dt) <= 0) enter(1);
        break;
      case 1:
        if ((timer_ -= dt) <= 0) enter(2);
        break;
      case 2:
        if ((countdown_ -= dt) <= 0) enter(3);
        if (timer_ > 0 && (timer_ -= dt) <= 0) startStrike();
        break;
      case 3:
        if (gasRadius_ > world_->getSafeCenterRadius()) {
          gasCentre_ = gasCentre_ + velocity_ * dt;
          gasRadius_ -= 200 * dt;
        } else {
          gasRadius_ = world_->getSafeCenterRadius();
          gasCentre_ = world_->getSafeCenterPoint();
          status_ = 0;
          timer_ = float(15 + 10 * randomUnit());
        }
        break;
    }
    if (missilesLeft_ > 0 && (missileTimer_ -= dt) <= 0) {
      missileTimer_ = 0.2f;
      --missilesLeft_;
      world_->createOneBoom(strikeCentre_ + Vec2(float((2 * randomUnit() - 1) * 800),
                                                 float((2 * randomUnit() - 1) * 800)));
    }
    if (spreading_) world_->updateSafeData(gasCentre_, gasRadius_);
  }

 private:
  void enter(int status) {
    status_ = status;
    if (status == 1) {
      timer_ = float(5 + 5 * randomUnit());
      if (boxWaves_ < 3) world_->createBoxs(10 - 3 * boxWaves_++);
    } else if (status == 2) {
      timer_ = float(10 + 10 * randomUnit());
      if (world_->createSafeCenter()) {
        countdown_ = 20;
        const float shrink = gasRadius_ - world_->getSafeCenterRadius();
        velocity_ = (world_->getSafeCenterPoint() - gasCentre_) * (200 / shrink);
      } else {
        countdown_ = 5;
        timer_ = 55555;
      }
    } else if (status == 3) {
      spreading_ = true;
    }
  }
  void startStrike() {
    const float r = world_->getSafeCenterRadius();
    strikeCentre_ = world_->getSafeCenterPoint() + Vec2(float((2 * randomUnit() - 1) * (r - 800)),
                                                        float((2 * randomUnit() - 1) * (r - 800)));
    missilesLeft_ = 15;
    missileTimer_ = 5 + 3 * float(randomUnit());
  }

  SpriteManager* world_;
  int status_ = 0;
  float timer_ = 0, countdown_ = 0;
  bool spreading_ = false;
  int boxWaves_ = 0;
  Vec2 gasCentre_, velocity_;
  float gasRadius_ = 0;
  Vec2 strikeCentre_;
  int missilesLeft_ = 0;
  float missileTimer_ = 0;
};

MatchReport playMatch(unsigned seed) {
  testing_support::BattleWorld w(2);
  std::srand(seed);
  SpriteManager* world = w.world;
  // The player stands at the map centre and cannot die: the match runs its full course.
  RoleSprite* player = w.addPlayer(world->getBearestPoint(world->getSafeCenterPoint()), 1003);
  player->setInVisible(true);
  std::vector<BotRecord> bots;
  for (int i = 0; i < 29; ++i) {
    RoleSprite* bot = world->addRole();
    bot->setMoveDirection(float(randomUnit() * 2 * engine::kPi));
    bot->setInVisible(true);
    bot->setPositionAndZOrder(world->getRandomPos(true));
    bots.push_back({bot, {}, false, 0, 0, false});
  }
  w.map->createGun();
  MatchDriver driver(world);

  MatchReport report;
  report.bots = int(bots.size());
  const int maxFrames = 60 * 60 * 10;
  int frame = 0;
  for (; frame < maxFrames && world->getRoleNum() > 1; ++frame) {
    player->setCurrHpDelay(float(player->getMaxHp()));
    driver.step(kDt);
    w.env.frames(1);
    for (BotRecord& b : bots) {
      RoleSprite* bot = b.role.get();
      if (!bot->getIsAlive()) {
        if (!b.counted) {
          b.counted = true;
          (bot->getIsInDuQi() ? report.gasDeaths : report.otherDeaths) += 1;
        }
        continue;
      }
      // Against a wall: the movement step lets (almost) nothing through, frame after frame.
      const bool opening = bot->getRoleAIStatus() == 2;
      if (!opening && bot->getMoveDelayPos().length() < kBlockedStep) {
        b.blockedRun += kDt;
        b.longestBlocked = std::max(b.longestBlocked, b.blockedRun);
      } else {
        b.blockedRun = 0;
      }
      // Lingering: walking, but back and forth within a few units for 3 s.
      b.trail.push_back(bot->getPosition());
      if (b.trail.size() > kLingerFrames) b.trail.pop_front();
      if (!opening && b.trail.size() == kLingerFrames &&
          b.trail.front().distance(b.trail.back()) < kLingerDistance) {
        b.lingered = true;
      }
    }
  }
  report.seconds = frame * kDt;
  for (const BotRecord& b : bots) {
    if (b.role->getIsAlive()) ++report.survivors;
    if (b.longestBlocked > 3) ++report.stuckOver3s;
    if (b.lingered) ++report.lingered;
    report.longestStuck = std::max(report.longestStuck, b.longestBlocked);
  }
  for (const RoleRank& r : world->getRoleRanks()) report.kills += r.killNum;
  return report;
}

TEST(BotMatchTest, BotsFightRoamAndTheMatchEnds) {
  const MatchReport r = playMatch(20261224);
  std::printf(
      "bot match: %.0f s, %d bots, %d killed by roles or strikes, %d died in the gas, %d left; "
      "%d kills; %d bots against a wall over 3 s (longest %.1f s); %d lingered 3 s\n",
      r.seconds, r.bots, r.otherDeaths, r.gasDeaths, r.survivors, r.kills, r.stuckOver3s,
      r.longestStuck, r.lingered);
  EXPECT_EQ(r.survivors, 0) << "fights, strikes and at last the gas leave no bot standing";
  EXPECT_GE(r.kills, 5) << "bots meet and fight";
  EXPECT_EQ(r.stuckOver3s, 0);
}

}  // namespace
}  // namespace game
