// The gas haze, painted at low resolution, looks like the haze painted at full resolution.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/platform/headless_view.h"
#include "engine/scene/scene.h"
#include "game/world/GasLayer.h"
#include "game/world/SpriteManager.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

struct Difference {
  double mean = 0;    // mean absolute difference per channel
  int largest = 0;    // largest difference of any channel
  double shift[3]{};  // difference of the frames' mean R, G and B
};

Difference compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  Difference d;
  const std::size_t pixels = a.size() / 4;
  double sum = 0, meanA[3]{}, meanB[3]{};
  for (std::size_t i = 0; i < pixels; ++i) {
    for (int c = 0; c < 3; ++c) {
      const int x = a[i * 4 + c], y = b[i * 4 + c];
      sum += std::abs(x - y);
      d.largest = std::max(d.largest, std::abs(x - y));
      meanA[c] += x, meanB[c] += y;
    }
  }
  d.mean = sum / (pixels * 3.0);
  for (int c = 0; c < 3; ++c) d.shift[c] = (meanA[c] - meanB[c]) / pixels;
  return d;
}

TEST(GasLayerTest, TheHazeAtLowResolutionLooksLikeTheFullResolutionOne) {
  testing_support::GameEnv env;
  engine::Scene* scene = env.startEmptyScene();
  scene->addChild(engine::create<engine::LayerColor>(engine::Color4B{60, 150, 70, 255}));
  GasLayer* gas = GasLayer::createGasLayer();
  scene->addChild(gas);
  // Every point around the view is in the gas: clouds over most of the frame.
  gas->updateGasLayer({1100, 700}, {9000, 9000}, 10, 1);
  env.frames(40);  // the puffs have grown and faded in
  ASSERT_LT(gas->getResolutionScale(), 1);

  const std::vector<uint8_t> low = env.view()->capture();
  gas->setResolutionScale(1);
  const std::vector<uint8_t> full = env.view()->capture();
  gas->setVisible(false);
  const std::vector<uint8_t> ground = env.view()->capture();

  const Difference haze = compare(full, ground);
  ASSERT_GT(haze.mean, 10) << "no haze to compare";
  const Difference d = compare(low, full);
  EXPECT_LT(d.mean, 1.0) << d.shift[0] << " " << d.shift[1] << " " << d.shift[2] << " max "
                         << d.largest;
  EXPECT_LE(d.largest, 16);  // only at the puffs' hard texel steps, blurred by a pixel
  // Same opacity and colour overall. Painted straight onto the frame, each of the many puffs over
  // a pixel rounds down once; the layer rounds once for all of them: under a level apart.
  for (double shift : d.shift) EXPECT_LT(std::abs(shift), 1.0);
  SpriteManager::destroyInstance();
}

}  // namespace
}  // namespace game
