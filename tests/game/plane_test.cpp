// The plane drop: the parachutist's fall, zoom, clouds and steering near the map's edges (a
// parachutist in the edge band can still steer inward), a bot's glide to its landing point.
#include <gtest/gtest.h>

#include "engine/base/director.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/scene.h"
#include "engine/tilemap/tmx_map.h"
#include "game/data/DataManager.h"
#include "game/kit/SpriteManager.h"
#include "game/screens/match/FlySprite.h"
#include "game/world/GameMap.h"
#include "game/world/ZhangaiRect.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

using engine::Vec2;

class FlySpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataManager::getInstance()->loadData();
    for (const char* sheet : {"plist/ui_bullet.plist", "plist/comm.plist", "map/dynamic.plist"})
      engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    scene = engine::create<engine::Scene>();
    engine::Director::getInstance()->runWithScene(scene);
    SpriteManager::getInstance()->clearAllData();
    map = GameMap::createGameMap(GameMap::kBattleMap);
    ASSERT_NE(map, nullptr);
    scene->addChild(map);
    env.frames(1);
  }
  FlySprite* fly(bool bot, Vec2 at) {
    FlySprite* f = FlySprite::createFlySprite(map, bot);
    f->setPosition(at);
    map->getDynamicLayer()->addChild(f, 99999);
    return f;
  }
  testing_support::GameEnv env;
  engine::Scene* scene = nullptr;
  GameMap* map = nullptr;
};

TEST_F(FlySpriteTest, ThePlayerFallsForTenSecondsZoomingTheMapInAndLands) {
  FlySprite* f = fly(false, {3000, 3000});
  ASSERT_NE(f->getCloudContainer(), nullptr);
  EXPECT_EQ(f->getCloudContainer()->getParent(), map->getDynamicLayer());
  env.frames(300);  // 5 s
  EXPECT_NEAR(f->getHeight(), 50, 0.1);
  EXPECT_NEAR(f->getScale(), 1.3f, 1e-3);
  EXPECT_NEAR(map->getMapScale(), 0.8f / 1.5f, 1e-3);
  EXPECT_TRUE(f->getIsCloudOn());
  EXPECT_GT(f->getCloudContainer()->getChildrenCount(), 0u);

  env.frames(252);  // 9.2 s: the first cloud after height 25 ended them
  EXPECT_FALSE(f->getIsCloudOn());
  EXPECT_EQ(map->getDynamicLayer()->getChildByName("Cloud"), nullptr);

  env.frames(60);
  EXPECT_EQ(f->getHeight(), 0);
  EXPECT_NEAR(f->getScale(), 0.8f, 1e-5);
  EXPECT_NEAR(map->getMapScale(), 0.8f, 1e-5);
  EXPECT_FALSE(engine::Director::getInstance()->getScheduler()->isUpdateScheduled(f));
}

TEST_F(FlySpriteTest, OnlyStepsFurtherIntoTheEdgeBandAreDropped) {
  const engine::Size size = map->getMapSize();
  ASSERT_GT(size.width, 2 * FlySprite::kEdgeBand + 200);
  const float pi = 3.14159265f;
  const float w = size.width, h = size.height, mid = size.height / 2;
  struct Case {
    const char* what;
    Vec2 at;
    float direction;
    bool movesX, movesY;
  };
  const Case cases[] = {
      {"in the middle", {w / 2, mid}, pi / 4, true, true},
      {"inside the left band, steering right", {1200, mid}, 0, true, false},
      {"inside the left band, steering left", {1200, mid}, pi, false, false},
      {"at the left band's edge, steering left", {1357, mid}, pi, false, false},
      {"inside the right band, steering left", {w - 1200, mid}, pi, true, false},
      {"inside the right band, steering right", {w - 1200, mid}, 0, false, false},
      {"inside the bottom band, steering up", {w / 2, 1200}, pi / 2, false, true},
      {"inside the top band, steering up", {w / 2, h - 1200}, pi / 2, false, false},
      {"in a corner, steering out of it diagonally", {1200, 1200}, pi / 4, true, true},
      {"in a corner, steering into it", {1200, 1200}, 5 * pi / 4, false, false},
  };
  for (const Case& c : cases) {
    FlySprite* f = fly(false, c.at);
    f->setIsMove(true);
    f->changeDirection(c.direction);
    f->move(0.1f);
    const Vec2 p = f->getPosition();
    // A step along one axis leaves a rounding residue of sin(pi) on the other.
    EXPECT_EQ(std::abs(p.x - c.at.x) > 0.01f, c.movesX) << c.what;
    EXPECT_EQ(std::abs(p.y - c.at.y) > 0.01f, c.movesY) << c.what;
    if (c.direction == 5 * pi / 4) {
      EXPECT_FALSE(f->getIsMove()) << c.what;
    }
    // The camera is on the parachutist's point before the step.
    Vec2 anchor = map->getMapTmx()->getAnchorPoint();
    EXPECT_NEAR(anchor.x, c.at.x / w, 1e-5) << c.what;
    EXPECT_NEAR(anchor.y, c.at.y / h, 1e-5) << c.what;
    f->removeFromParent();
  }
}

TEST_F(FlySpriteTest, ABotGlidesToItsLandingPointAndLeavesTheCameraAlone) {
  FlySprite* f = fly(true, {});
  const Vec2 target(3000, 2500);
  f->moveToPos(target);
  const Vec2 from = f->getPosition();
  EXPECT_LE(std::abs(from.x - target.x), 1000);
  EXPECT_LE(std::abs(from.y - target.y), 1000);
  EXPECT_EQ(f->getCloudContainer(), nullptr);
  const float scale = map->getMapScale();
  env.frames(int(from.distance(target) / 150 * 60) + 2);
  EXPECT_NEAR(f->getPosition().x, target.x, 1e-2);
  EXPECT_NEAR(f->getPosition().y, target.y, 1e-2);
  EXPECT_EQ(map->getMapScale(), scale);
}

}  // namespace
}  // namespace game
