// The gas told apart without colour: stripes cut exactly at the circle, and in a real battle a
// greyscale frame still shows which side of the ring is gas.
#include "game/world/GasPattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/headless_view.h"
#include "engine/scene/scene.h"
#include "engine/tilemap/tmx_map.h"
#include "game/actors/RoleSprite.h"
#include "game/data/Settings.h"
#include "game/screens/match/GameLayer.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"
#include "tests/support/battle_world.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

TEST(GasPattern, StripesAreCutExactlyAtTheCircle) {
  struct Case {
    engine::Vec2 origin;
    float t0, t1;
    int parts;
    float a0, a1, b0, b1;
  };
  // The circle of radius 5 at the origin; lines along +x.
  const Case cases[] = {
      {{-10, 0}, 0, 20, 2, 0, 5, 15, 20},   // through the middle: both ends outside
      {{-10, 10}, 0, 20, 1, 0, 20, 0, 0},   // misses the circle
      {{-10, 5}, 0, 20, 1, 0, 20, 0, 0},    // touches it: all of it outside
      {{-10, 0}, 6, 14, 0, 0, 0, 0, 0},     // wholly inside
      {{-10, 0}, 0, 8, 1, 0, 5, 0, 0},      // ends inside
      {{-10, 0}, 12, 20, 1, 15, 20, 0, 0},  // starts inside
      {{-10, 0}, 5, 5, 0, 0, 0, 0, 0},      // empty
  };
  for (const Case& c : cases) {
    float out[2][2];
    const int n = GasPattern::outsideCircle(c.origin, {1, 0}, c.t0, c.t1, {0, 0}, 5, out);
    ASSERT_EQ(n, c.parts) << c.origin.y << " " << c.t0;
    if (n > 0) {
      EXPECT_NEAR(out[0][0], c.a0, 1e-4);
      EXPECT_NEAR(out[0][1], c.a1, 1e-4);
    }
    if (n > 1) {
      EXPECT_NEAR(out[1][0], c.b0, 1e-4);
      EXPECT_NEAR(out[1][1], c.b1, 1e-4);
    }
  }
}

// The spread of grey levels in a square of the frame (pixels, y down).
float greySpread(const std::vector<uint8_t>& rgba, int frameWidth, int x0, int y0, int side) {
  double sum = 0, squares = 0;
  for (int y = y0; y < y0 + side; ++y)
    for (int x = x0; x < x0 + side; ++x) {
      const uint8_t* p = &rgba[(std::size_t(y) * std::size_t(frameWidth) + std::size_t(x)) * 4];
      const double grey = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
      sum += grey;
      squares += grey * grey;
    }
  const double n = double(side) * side;
  return float(std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n))));
}

class GasPatternBattleTest : public ::testing::Test {
 protected:
  // A battle with a few bots, run until the gas first spreads.
  GameLayer* battleAtTheGasEdge() {
    env.bootToLobby();
    GameLayer* layer = testing_support::startBattle(3);
    // The player is kept alive meanwhile (the bots may shoot it).
    RoleSprite* player = layer->getPlayer();
    for (int i = 0; i < 60 * 80 && player && !layer->getIsSpreading(); ++i) {
      player->setMaxHp(1000000);
      player->setCurrHp(1000000);
      env.frames(1);
    }
    return layer;
  }
  void standOnTheEdge(GameLayer* layer) {
    RoleSprite* player = layer->getPlayer();
    const engine::Vec2 centre = layer->getGasCenter();
    // North-east of the centre, where the first ring is well inside the map: it crosses the
    // screen from the top left to the bottom right, with the gas above it to the right.
    const float r = layer->getGasRadius() * 0.70710678f;
    const engine::Vec2 at = centre + engine::Vec2(r, r);
    player->setPositionAndZOrder(at);
    // The camera as the player's own step moves it.
    const engine::Size size = layer->getMap()->getMapSize();
    layer->getMap()->getMapTmx()->setAnchorPoint({at.x / size.width, at.y / size.height});
    env.frames(2);
  }
  testing_support::GameEnv env{1136, 640};
};

TEST_F(GasPatternBattleTest, AGreyscaleFrameShowsWhichSideIsGas) {
  GameLayer* layer = battleAtTheGasEdge();
  ASSERT_TRUE(layer->getIsSpreading());
  ASSERT_NE(layer->getPlayer(), nullptr);
  ASSERT_NE(layer->getGasPattern(), nullptr);
  standOnTheEdge(layer);
  EXPECT_FALSE(layer->getGasPattern()->isEmpty());
  if (const char* dir = std::getenv("STORMCIRCUIT_TEST_PNG_DIR"))
    env.saveScreenshot(std::string(dir) + "/gas_edge.png");
  // Squares either side of the ring, clear of the HUD, in grey levels: the stripes add texture
  // on the gas side only.
  auto spreads = [&] {
    std::vector<uint8_t> frame = env.view()->capture();
    return std::pair(greySpread(frame, 1136, 70, 240, 100), greySpread(frame, 1136, 600, 140, 110));
  };
  const auto [safeWith, gasWith] = spreads();
  Settings::getInstance().setGasPattern(false);
  env.frames(1);
  EXPECT_TRUE(layer->getGasPattern()->isEmpty());
  const auto [safeWithout, gasWithout] = spreads();
  EXPECT_NEAR(safeWith, safeWithout, 1);
  EXPECT_GT(gasWith, gasWithout + 15) << "with " << gasWith << ", without " << gasWithout;
}

}  // namespace
}  // namespace game
