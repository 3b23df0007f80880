// A match that nobody draws plays exactly as one painted every frame: headless runs decode
// pictures and rasterise text only when drawn, and that must change no timer, event, completion
// or random draw.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/headless_view.h"
#include "engine/resources/texture_cache.h"
#include "game/actors/RoleSprite.h"
#include "game/kit/SceneManager.h"
#include "game/kit/Trace.h"
#include "game/screens/match/GameLayer.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"
#include "tests/support/battle_world.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

struct MatchRecord {
  std::vector<std::string> trace;
  std::vector<std::string> roles;  // position and health of every role at the end
  int nextRandom = 0;
};

// 29 bots and the player: the descent, the landing and the first fights, `frames` frames long.
MatchRecord playMatch(bool drawEveryFrame, int frames) {
  MatchRecord record;
  engine::TextureCache::getInstance().setDecodeOnFirstUse(!drawEveryFrame);
  {
    testing_support::GameEnv env(320, 180);
    env.bootToLobby();
    trace::setSink([&record](const std::string& line) { record.trace.push_back(line); });
    testing_support::recordPrepareBots(29);
    SceneManager::getInstance()->addLayer(GameLayer::createLayer({0.3f, 0.6f}));
    for (int i = 0; i < frames; ++i) {
      env.frames(1);
      if (drawEveryFrame) env.view()->capture();
    }
    for (RoleSprite* role : SpriteManager::getInstance()->getRoles()) {
      char line[96];
      std::snprintf(line, sizeof line, "%.3f %.3f %d", double(role->getPositionX()),
                    double(role->getPositionY()), role->getCurrHp());
      record.roles.push_back(line);
    }
    record.nextRandom = std::rand();
    trace::setSink(nullptr);
  }
  engine::TextureCache::getInstance().setDecodeOnFirstUse(false);
  return record;
}

TEST(UndrawnMatchTest, PlaysAsTheMatchPaintedEveryFrame) {
  const int frames = 30 * 60;
  const MatchRecord undrawn = playMatch(false, frames);
  const MatchRecord drawn = playMatch(true, frames);
  ASSERT_GT(drawn.trace.size(), 3u);  // the landing and some fights happened
  EXPECT_EQ(undrawn.trace, drawn.trace);
  EXPECT_EQ(undrawn.roles, drawn.roles);
  EXPECT_EQ(undrawn.nextRandom, drawn.nextRandom);
}

}  // namespace
}  // namespace game
