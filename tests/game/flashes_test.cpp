// Reduced flashing: at most three flashes in any second, and nothing held back with it off.
#include "game/world/Flashes.h"

#include <gtest/gtest.h>

#include "engine/scene/sprite.h"
#include "game/data/Settings.h"
#include "game/world/SpriteManager.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

TEST(FlashLimiter, AtMostThreeInAnySecond) {
  FlashLimiter limiter;
  struct Case {
    double at;
    bool shows;
  };
  const Case cases[] = {
      {0.0, true},   {0.1, true}, {0.2, true}, {0.5, false},  // the fourth within the second
      {0.99, false}, {1.0, true},                             // the first is a second old
      {1.05, false}, {1.1, true}, {1.2, true}, {1.3, false},
      {5.0, true},   {5.0, true}, {5.0, true}, {5.0, false},  // three at one moment, not four
  };
  for (const Case& c : cases) EXPECT_EQ(limiter.allow(c.at), c.shows) << c.at;
}

TEST(Flashes, TheLevelUpFlashHonoursTheSetting) {
  testing_support::GameEnv env;
  env.startEmptyScene();
  SpriteManager* world = SpriteManager::getInstance();
  auto countShown = [&] {
    int shown = 0;
    for (int i = 0; i < 6; ++i) {
      engine::RefPtr<engine::Sprite> flash(world->createFlash({0, 0}));
      if (flash) ++shown;
    }
    return shown;
  };
  EXPECT_EQ(countShown(), 6);
  Settings::getInstance().setReducedFlashing(true);
  EXPECT_EQ(countShown(), 3);
  env.frames(61);  // a second later
  EXPECT_EQ(countShown(), 3);
}

}  // namespace
}  // namespace game
