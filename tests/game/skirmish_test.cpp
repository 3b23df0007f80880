// A skirmish end to end: six armed bots and an idle player in the small arena, a fixed seed, a
// minute of frames. Bullets hit, roles die, the survivors are counted, the leaderboard adds up, and
// the same seed plays the same fight again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "game/actors/RoleSprite.h"
#include "game/world/SpriteManager.h"
#include "tests/support/battle_world.h"

namespace game {
namespace {

using engine::Vec2;

struct Outcome {
  int deaths = 0;
  int hurt = 0;         // roles that lost health, dead or alive
  int rolesLeft = 0;    // the registry's live roles
  int rankedKills = 0;  // kills on the leaderboard
  std::string state;    // every role's position and health, for the replay check
};

Outcome skirmish(unsigned seed) {
  testing_support::BattleWorld w(1);
  std::srand(seed);
  const int weapons[] = {1002, 1003, 1005};
  // Retained: a dead bot leaves the scene a second after its death animation.
  std::vector<engine::RefPtr<RoleSprite>> bots;
  const Vec2 centre(1350, 1350);
  // The player comes first, as in a match (bots' names are drawn after it); it stands and
  // never fires, a target like any other.
  bots.push_back(w.addPlayer(w.world->getBearestPoint(centre + Vec2(0, 250)), 1003));
  for (int i = 0; i < 6; ++i) {
    const Vec2 p =
        w.world->getBearestPoint(centre + Vec2(float(i % 3) * 150 - 150, float(i / 3) * 150 - 75));
    RoleSprite* bot = w.addBot(p, weapons[i % 3]);
    bot->setMoveDirection(float(i));
    bots.push_back(bot);
  }
  w.env.frames(60 * 60);

  Outcome o;
  std::ostringstream state;
  for (const auto& bot : bots) {
    if (!bot->getIsAlive()) ++o.deaths;
    if (bot->getCurrHp() < bot->getMaxHp()) ++o.hurt;
    state << bot->getPosition().x << "," << bot->getPosition().y << "," << bot->getCurrHp() << ";";
  }
  o.state = state.str();
  o.rolesLeft = w.world->getRoleNum();
  for (const RoleRank& r : w.world->getRoleRanks()) o.rankedKills += r.killNum;
  return o;
}

TEST(SkirmishTest, SixBotsFightItOutAndTheWorldKeepsCount) {
  const Outcome o = skirmish(7);
  EXPECT_GE(o.hurt, 3) << "bullets found their targets";
  EXPECT_GE(o.deaths, 1);
  EXPECT_EQ(o.rolesLeft, 7 - o.deaths);
  EXPECT_EQ(o.rankedKills, o.deaths) << "every death in this arena is somebody's kill";

  const Outcome again = skirmish(7);
  EXPECT_EQ(again.state, o.state) << "the same seed plays the same fight";
}

}  // namespace
}  // namespace game
