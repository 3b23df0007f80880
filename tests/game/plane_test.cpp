// The plane drop: the eight routes, the start point of the jump, the jump by button, key or
// reaching the edge; the parachutist's fall, zoom, clouds and steering near the map's edges (a
// parachutist in the edge band can still steer inward), a bot's glide to its landing point; the
// texts that ask for a landing spot and then for the jump, and the player's marker.
#include <gtest/gtest.h>

#include "engine/base/director.h"
#include "engine/input/key_input.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/scene.h"
#include "engine/tilemap/tmx_map.h"
#include "game/app/MainScene.h"
#include "game/data/DataManager.h"
#include "game/kit/SceneManager.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/FlySprite.h"
#include "game/screens/match/GameLayer.h"
#include "game/screens/match/PlaneLayer.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

using engine::Vec2;

class FlySpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataManager::getInstance()->loadData();
    testing_support::loadSharedSheets();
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

TEST_F(FlySpriteTest, OnlyThePlayersParachutistWearsTheMarker) {
  EXPECT_NE(fly(false, {3000, 3000})->getChildByName("PlayerMarker"), nullptr);
  EXPECT_EQ(fly(true, {3200, 3000})->getChildByName("PlayerMarker"), nullptr);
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
    // The camera is on the parachutist's point before the step, as far as the map's edges let it.
    const Vec2 anchor = map->getMapTmx()->getAnchorPoint();
    const Vec2 expected = GameMap::cameraAnchorFor(
        c.at, size, map->getMapTmx()->getPosition(),
        engine::Director::getInstance()->getVisibleSize(), map->getMapScale());
    EXPECT_NEAR(anchor.x, expected.x, 1e-5) << c.what;
    EXPECT_NEAR(anchor.y, expected.y, 1e-5) << c.what;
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

TEST(PlaneRouteTest, EightRoutesCrossTheSquareThroughItsMiddle) {
  const float pi = 3.14159265f;
  const Vec2 m(568, 320);
  const float r = 248;
  struct Case {
    int draw;
    Vec2 start;
    float rotation, heading;
  };
  const Case cases[] = {
      {0, {320, 568}, 135, 7 * pi / 4}, {1, {320, 320}, 90, 0},
      {2, {320, 72}, 45, pi / 4},       {3, {568, 568}, 180, 3 * pi / 2},
      {4, {816, 320}, 270, pi},         {5, {568, 72}, 0, pi / 2},
      {6, {816, 568}, 225, 5 * pi / 4}, {7, {816, 72}, 315, 3 * pi / 4},
      {8, {816, 72}, 315, 3 * pi / 4},  // nine draws for eight routes
  };
  for (const Case& c : cases) {
    PlaneLayer::Route route = PlaneLayer::routeFor(c.draw, m, r);
    EXPECT_EQ(route.start, c.start) << c.draw;
    EXPECT_EQ(route.rotation, c.rotation) << c.draw;
    EXPECT_NEAR(route.heading, c.heading, 1e-6) << c.draw;
    // The heading points at the middle, and the picture's nose (up at rotation 0) along it.
    Vec2 towards = m - route.start;
    EXPECT_NEAR(std::atan2(towards.y, towards.x), std::remainder(route.heading, 2 * pi), 1e-5);
    const float noseUp = pi / 2 - route.rotation * pi / 180;
    EXPECT_NEAR(std::remainder(noseUp - route.heading, 2 * pi), 0, 1e-5) << c.draw;
  }
}

TEST(PlaneRouteTest, TheJumpPointMapsToAClampedStartPoint) {
  struct Case {
    Vec2 plane, start;
  };
  const Case cases[] = {
      {{817, 320}, {0.8f, 0.5f}},  // route 1's exit, just past the square
      {{568, 320}, {0.5f, 0.5f}},  // the middle of the picture
      {{300, 72}, {0.2f, 0.2f}},   // low corner: clamped
      {{700, 500}, {0.70625f, 0.78125f}}, {{1000, 700}, {0.8f, 0.8f}},
  };
  for (const Case& c : cases) {
    Vec2 got = PlaneLayer::startPointFor(c.plane);
    EXPECT_NEAR(got.x, c.start.x, 1e-6) << c.plane.x << "," << c.plane.y;
    EXPECT_NEAR(got.y, c.start.y, 1e-6) << c.plane.x << "," << c.plane.y;
  }
  // On a 4:3 screen the fitting moves the picture to (512, 384) and scales it by 1.2: the same
  // points of the picture give the same start points.
  const Vec2 m(512, 384);
  const float r = 248 * 1.2f;
  struct Fitted {
    Vec2 offset;  // from the picture's middle, at scale 1
    Vec2 start;
  };
  const Fitted fitted[] = {
      {{0, 0}, {0.5f, 0.5f}}, {{132, -128}, {0.70625f, 0.3f}}, {{249, 0}, {0.8f, 0.5f}}};
  for (const Fitted& f : fitted) {
    Vec2 got = PlaneLayer::startPointFor(m + f.offset * 1.2f, m, r);
    EXPECT_NEAR(got.x, f.start.x, 1e-5) << f.offset.x << "," << f.offset.y;
    EXPECT_NEAR(got.y, f.start.y, 1e-5) << f.offset.x << "," << f.offset.y;
  }
}

class PlaneLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.bootToLobby();
    scene = MainScene::g_mainScene;
    SceneManager::getInstance()->addLayer(PlaneLayer::createLayer());
    plane = dynamic_cast<PlaneLayer*>(scene->getChildByName("PlaneLayer"));
    ASSERT_NE(plane, nullptr);
    keep = plane;
  }
  void TearDown() override { engine::KeyInput::getInstance().releaseAll(); }
  testing_support::GameEnv env;
  MainScene* scene = nullptr;
  PlaneLayer* plane = nullptr;
  engine::RefPtr<PlaneLayer> keep;
};

TEST_F(PlaneLayerTest, APlaneNeverJumpedFromLandsTheBattleAtItsClampedExit) {
  EXPECT_FALSE(plane->getJumpButton()->isVisible());
  bool jumpShown = false;
  int frames = 0;
  while (!scene->getChildByName("GameLayer") && frames < 60 * 10) {
    env.frames(1);
    ++frames;
    jumpShown = jumpShown || plane->getJumpButton()->isVisible();
  }
  ASSERT_NE(scene->getChildByName("GameLayer"), nullptr);
  EXPECT_TRUE(jumpShown);  // every route passes the middle
  // 496 units (or 701 on a diagonal) at 120 a second.
  EXPECT_GE(frames, int(496.0 / 120 * 60) - 1);
  EXPECT_LE(frames, int(702.0 / 120 * 60) + 2);
  const Vec2 exit = plane->getPlane()->getPosition();
  const Vec2 m = plane->getMapCentre();
  const float r = plane->getHalfRoute();
  EXPECT_TRUE(exit.x < m.x - r || exit.x > m.x + r || exit.y < m.y - r || exit.y > m.y + r);
}

TEST_F(PlaneLayerTest, TheScreenAsksForALandingSpotUntilTheJumpButtonShowsThenForTheJump) {
  engine::Node* pick = UIUtils::seekNodeByName(plane, "text_pickhint");
  engine::Node* jump = UIUtils::seekNodeByName(plane, "text_jumphint");
  ASSERT_NE(pick, nullptr);
  ASSERT_NE(jump, nullptr);
  int framesAsked = 0;
  while (!plane->getIsJumped() && framesAsked < 60 * 10) {
    const bool buttonShows = plane->getJumpButton()->isVisible();
    ASSERT_EQ(pick->isVisible(), !buttonShows) << "frame " << framesAsked;
    ASSERT_EQ(jump->isVisible(), buttonShows) << "frame " << framesAsked;
    env.frames(1);
    ++framesAsked;
  }
  EXPECT_GT(framesAsked, 1);
}

TEST_F(PlaneLayerTest, SpaceJumpsOnceTheButtonShows) {
  auto& keys = engine::KeyInput::getInstance();
  keys.keyChanged("Space", true);  // too early: the button is hidden
  keys.keyChanged("Space", false);
  EXPECT_FALSE(plane->getIsJumped());
  while (!plane->getJumpButton()->isVisible()) env.frames(1);
  const Vec2 at = plane->getPlane()->getPosition();
  keys.keyChanged("Space", true);
  keys.keyChanged("Space", false);
  EXPECT_TRUE(plane->getIsJumped());
  auto* battle = dynamic_cast<GameLayer*>(scene->getChildByName("GameLayer"));
  ASSERT_NE(battle, nullptr);
  // The battle starts with the player's parachute at the jump point's share of the map.
  const Vec2 start = PlaneLayer::startPointFor(at, plane->getMapCentre(), plane->getHalfRoute());
  ASSERT_NE(battle->getPlayerFly(), nullptr);
  const engine::Size size = battle->getMap()->getMapSize();
  EXPECT_NEAR(battle->getPlayerFly()->getPosition().x, start.x * size.width, 1e-2);
  EXPECT_NEAR(battle->getPlayerFly()->getPosition().y, start.y * size.height, 1e-2);
}

}  // namespace
}  // namespace game
