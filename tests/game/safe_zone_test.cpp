// The safe zone: five shrinking circles and then none, the gas puffs' animation, and the gas
// layer that populates only the grid points around the view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/actions/action.h"
#include "engine/base/director.h"
#include "engine/math/random.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/data/DataManager.h"
#include "game/world/GameMap.h"
#include "game/world/GasLayer.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"
#include "tests/support/battle_map_scene.h"

namespace game {
namespace {

class SafeZoneTest : public testing_support::BattleMapScene {};

TEST_F(SafeZoneTest, FiveCirclesShrinkByThirdsToAPointAndASixthChangesNothing) {
  const float w = map->getMapSize().width;
  ASSERT_EQ(w, 6000);
  EXPECT_NEAR(world->getSafeCenterRadius(), 4245, 0.5);  // around the whole map
  engine::random::seed(7);
  const float radii[] = {w / 3, 2 * w / 9, 4 * w / 27, 8 * w / 81, 1};
  engine::Vec2 previous = world->getSafeCenterPoint();
  float previousRadius = w / 2;  // the first circle is drawn inside the inscribed one
  for (float expected : radii) {
    ASSERT_TRUE(world->createSafeCenter());
    EXPECT_NEAR(world->getSafeCenterRadius(), expected, 0.01);
    // Inside the old circle's bounding square, the two-thirds radius away from its sides.
    const float slack = previousRadius - previousRadius * 8 / 12 + 0.01f;
    const engine::Vec2 c = world->getSafeCenterPoint();
    EXPECT_LE(std::fabs(c.x - previous.x), slack);
    EXPECT_LE(std::fabs(c.y - previous.y), slack);
    previous = c;
    previousRadius = world->getSafeCenterRadius();
  }
  EXPECT_FALSE(world->createSafeCenter());
  EXPECT_EQ(world->getSafeCenterRadius(), 1);
  EXPECT_EQ(world->getSafeCenterPoint().x, previous.x);
}

TEST_F(SafeZoneTest, EveryPuffKindRunsForeverFromItsOwnPhase) {
  // k = (int)(r x 3.3): seeds whose first draw gives each kind.
  int found = 0;
  for (unsigned seed = 1; seed < 200 && found != 0xF; ++seed) {
    std::srand(seed);
    const int k = int(double(std::rand()) / 2147483648.0 * 3.3);
    std::srand(seed);
    engine::Action* action = world->getRandomRoundAction();
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->isDone());
    found |= 1 << k;
  }
  EXPECT_EQ(found, 0xF);
}

TEST_F(SafeZoneTest, APuffOfKindOneEndsItsCycleHalfSeen) {
  // Steps (1, 20, 255), (1, 30, 0), (0.3, 5, 0), (1, 12.5, 127): after 2.3 s the puff is at
  // scale 5, unseen; one second later at 12.5 and opacity 127, and then it grows again.
  auto* puff = engine::create<engine::Sprite>();
  scene->addChild(puff);
  puff->runAction(world->getSeqByStatesAndTime(
      {{1, 20, 255}, {1, 30, 0}, {0.3f, 5, 0}, {1, 1 * 7.5f + 5, 1 * 127.5f}}));
  env.frames(60 * 2 + 18);  // 2.3 s
  EXPECT_NEAR(puff->getScale(), 5, 0.3);
  EXPECT_LE(puff->getOpacity(), 5);
  env.frames(60);
  EXPECT_NEAR(puff->getScale(), 12.5, 0.3);
  EXPECT_NEAR(puff->getOpacity(), 127, 3);
  env.frames(30);
  EXPECT_GT(puff->getScale(), 13);
}

TEST_F(SafeZoneTest, TheGasLayerPopulatesTheGridAroundTheView) {
  GasLayer* gas = GasLayer::createGasLayer();
  map->getDynamicLayer()->addChild(gas, 99);
  // View (2600, 1800) at scale 1: left 1900, right 3300, bottom 1400, top 2200.
  gas->updateGasLayer({2600, 1800}, {3000, 3000}, 1000, 1);
  const auto& cells = gas->getLastCells();
  ASSERT_EQ(cells.size(), 12u);  // i 3..6, j 2..4, i outer
  EXPECT_EQ(cells.front().x, 3);
  EXPECT_EQ(cells.front().y, 2);
  EXPECT_EQ(cells[1].y, 3);
  EXPECT_EQ(cells.back().x, 6);
  EXPECT_EQ(cells.back().y, 4);
  EXPECT_EQ(gas->getCell(3, 2).size(), 4u);
  EXPECT_TRUE(gas->getCell(2, 2).empty());

  // (2500, 2000) is 1118 from (3000, 3000): gas; (3000, 2000) is exactly on the edge: clear.
  EXPECT_TRUE(gas->getCell(5, 4).at(0)->isVisible());
  gas->updateGasLayer({2600, 1800}, {3000, 3000}, 1000, 1);
  EXPECT_FALSE(gas->getCell(6, 4).at(0)->isVisible());
  EXPECT_TRUE(gas->getCell(3, 2).at(0)->isVisible());
}

TEST_F(SafeZoneTest, APointComingBackIntoViewGetsFreshPuffs) {
  GasLayer* gas = GasLayer::createGasLayer();
  map->getDynamicLayer()->addChild(gas, 99);
  gas->updateGasLayer({2600, 1800}, {0, 0}, 1, 1);
  engine::RefPtr<engine::Sprite> old = gas->getCell(3, 2).at(0);
  gas->updateGasLayer({2600, 1800}, {0, 0}, 1, 1);  // same range: kept
  EXPECT_EQ(gas->getCell(3, 2).at(0), old.get());
  gas->updateGasLayer({5600, 1800}, {0, 0}, 1, 1);  // away ...
  gas->updateGasLayer({2600, 1800}, {0, 0}, 1, 1);  // ... and back
  EXPECT_NE(gas->getCell(3, 2).at(0), old.get());
  EXPECT_EQ(old->getParent(), nullptr);
  EXPECT_EQ(gas->getChildrenCount() % 4, 0u);
}

TEST_F(SafeZoneTest, AViewNearTheOriginStartsAtIndexZero) {
  GasLayer* gas = GasLayer::createGasLayer();
  map->getDynamicLayer()->addChild(gas, 99);
  gas->updateGasLayer({100, 100}, {3000, 3000}, 10, 1);
  ASSERT_FALSE(gas->getLastCells().empty());
  EXPECT_EQ(gas->getLastCells().front().x, 0);
  EXPECT_EQ(gas->getLastCells().front().y, 0);
  EXPECT_EQ(GasLayer::judgePosByGas({0, 0}, {0, 0}, 10, 500), 0);
  EXPECT_EQ(GasLayer::judgePosByGas({100, 0}, {0, 0}, 10, 500), 2);
  EXPECT_EQ(GasLayer::judgePosByGas({600, 0}, {0, 0}, 10, 500), 1);
}

}  // namespace
}  // namespace game
