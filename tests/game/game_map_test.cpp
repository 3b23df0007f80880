// The battle maps: object groups read in file order, obstacles grown by their margin, scenery
// snapped to the tile grid and culled at random intervals, shakes that never drift, the camera
// set-up, a broken map file refused with its name, and on both real maps what blocks a role
// matching what is drawn as solid.
#include "game/world/GameMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/base/director.h"
#include "engine/render/texture.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/tilemap/tmx_map.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/RoleSprite.h"
#include "game/data/DataManager.h"
#include "game/data/Settings.h"
#include "game/world/FXTree.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

// Fixture for tests that need a map in a running scene. The env member is constructed before SetUp
// runs, so the empty scene can be started there. Tests that never build a map use plain TEST with
// an env of their own, or none.
class GameMapTest : public ::testing::Test {
 protected:
  void SetUp() override { scene = env.startEmptyScene(); }
  GameMap* makeMap(int type) {
    // The sprite manager is a singleton that gathers rectangles and weapons as maps are built.
    // Clearing it first lets a test build a second map and still count only that map's objects. A
    // refused map comes back as null and is never added to the scene, so callers assert on the
    // result.
    SpriteManager::getInstance()->clearAllData();
    GameMap* map = GameMap::createGameMap(type);
    if (map) scene->addChild(map);
    return map;
  }
  testing_support::GameEnv env;
  engine::Scene* scene = nullptr;
};

TEST(ZhangaiRectTest, TheGrownRectangleReachesTwentyFiveBeyondEverySide) {
  testing_support::GameEnv env;
  ZhangaiRect* r = ZhangaiRect::createZhangaiRect(ZhangaiRect::kGrass, {100, 200}, {50, 40});
  ASSERT_NE(r, nullptr);
  // The margin moves the origin and adds to both ends of each side: 100 - 25 = 75 and 200 - 25 =
  // 175, then 50 + 2 * 25 = 100 and 40 + 2 * 25 = 90. Position and content size keep the values
  // before growing.
  EXPECT_EQ(r->getRect(), engine::Rect(75, 175, 100, 90));
  EXPECT_EQ(r->getRealRect(), engine::Rect(100, 200, 50, 40));
  EXPECT_EQ(r->getPosition(), engine::Vec2(100, 200));
  EXPECT_EQ(r->getContentSize(), engine::Size(50, 40));
  EXPECT_EQ(r->getFXNode(), nullptr);  // grass enters no tree
  EXPECT_EQ(ZhangaiRect::createZhangaiRect(ZhangaiRect::kObstacle, {0, 0}, {-1, 5}), nullptr);
  // NaN needs its own case because every ordered comparison with it is false, so a plain test for
  // negative values would let it through.
  EXPECT_EQ(ZhangaiRect::createZhangaiRect(ZhangaiRect::kObstacle, {NAN, 0}, {1, 5}), nullptr);
}

TEST_F(GameMapTest, TheBattleMapReadsEveryGroupInFileOrderAndIsAdopted) {
  GameMap* map = makeMap(GameMap::kBattleMap);
  ASSERT_NE(map, nullptr);
  engine::TMXTiledMap* tmx = map->getMapTmx();
  EXPECT_EQ(map->getMapFile(), "map/fight.tmx");
  EXPECT_EQ(map->getMapSize(), engine::Size(6000, 6000));
  EXPECT_EQ(map->getTileWidth(), 60);

  const auto& collision = tmx->getObjectGroup("collision");
  auto obstacles = map->getZhangaiRects();
  // This must stop the test on failure, since the loop below indexes both lists with the same i.
  // The fixed count after it keeps two empty lists from passing as equal.
  ASSERT_EQ(obstacles.size(), collision.size());
  EXPECT_EQ(obstacles.size(), 125u);
  for (std::size_t i = 0; i < obstacles.size(); ++i) {
    const auto& o = collision[i];
    EXPECT_EQ(obstacles[i]->getRealRect(),
              engine::Rect(o.at("x").asFloat(), o.at("y").asFloat(), o.at("width").asFloat(),
                           o.at("height").asFloat()));
    // Obstacles hold a collision tree node, unlike the grass rectangle in the test above.
    EXPECT_NE(obstacles[i]->getFXNode(), nullptr);
  }
  EXPECT_EQ(map->getGrassRects().size(), tmx->getObjectGroup("grass").size());

  // Scenery: snapped down to the tile grid, anchored at its lower-left corner, deeper when lower.
  const auto& dynamic = tmx->getObjectGroup("dynamic");
  const auto& scenery = map->getScenerySprites();
  ASSERT_EQ(scenery.size(), dynamic.size());
  for (std::size_t i = 0; i < scenery.size(); ++i) {
    float x = dynamic[i].at("x").asFloat(), y = dynamic[i].at("y").asFloat();
    engine::Vec2 p = scenery[i]->getPosition();
    // An object at x = 130 lands at floor(130 / 60) * 60 = 120. Multiples of 60 of this size are
    // exact in a float, so plain equality is enough.
    EXPECT_EQ(p, engine::Vec2(std::floor(x / 60) * 60, std::floor(y / 60) * 60)) << i;
    EXPECT_EQ(scenery[i]->getAnchorPoint(), engine::Vec2(0, 0));
    // Snapped heights are multiples of 60, so dividing by 20 leaves no fraction to truncate. A
    // sprite at y = 600 gets 1000 - 30 = 970 and one at y = 0 gets 1000, which draws the lower one
    // in front.
    EXPECT_EQ(scenery[i]->getLocalZOrder(), 1000 + int(-p.y / 20));
    EXPECT_EQ(scenery[i]->getParent(), map->getDynamicLayer());
  }

  EXPECT_EQ(map->getDynamicLayer()->getParent(), tmx);
  EXPECT_EQ(map->getDynamicLayer()->getLocalZOrder(), 50);
  EXPECT_EQ(tmx->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(map->getMapScale(), 0.8f);

  SpriteManager* world = SpriteManager::getInstance();
  EXPECT_EQ(world->getRoleMap(), map);
  EXPECT_EQ(world->getZhangaiRects().size(), 125u);
  EXPECT_EQ(world->getSpawnMinX(), 1350);
  EXPECT_EQ(world->getSpawnMaxY(), 6000 - 1350);
  // The distance from the centre to a corner is 3000 * sqrt(2), about 4242.6, so a radius of 4245
  // takes in the whole map, corners included. The safe circle and the gas ring start out
  // identical.
  EXPECT_FLOAT_EQ(world->getSafeCenterRadius(), 4245);
  EXPECT_EQ(world->getSafeCenterPoint(), engine::Vec2(3000, 3000));
  EXPECT_EQ(world->getGasCenter(), engine::Vec2(3000, 3000));
  EXPECT_FLOAT_EQ(world->getGasRadius(), 4245);
}

TEST_F(GameMapTest, ThePrepareMapHasItsOwnMarginAndBackdrop) {
  GameMap* map = makeMap(GameMap::kPrepareMap);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->getMapFile(), "map/prepare.tmx");
  EXPECT_EQ(map->getMapSize(), engine::Size(2700, 2700));
  SpriteManager* world = SpriteManager::getInstance();
  EXPECT_EQ(world->getSpawnMinY(), 950);
  EXPECT_EQ(world->getSpawnMaxX(), 2700 - 950);
  bool backdrop = false;
  // The backdrop is recognised by its place and type: a sprite at half of 2700 on both axes. The
  // cast keeps a layer or plain node at that point from counting.
  for (engine::Node* child : map->getMapTmx()->getChildren())
    if (child->getPosition() == engine::Vec2(1350, 1350) && dynamic_cast<engine::Sprite*>(child))
      backdrop = true;
  EXPECT_TRUE(backdrop);
}

TEST_F(GameMapTest, WeaponsLieWhereTheMapPutsThem) {
  GameMap* prepare = makeMap(GameMap::kPrepareMap);
  ASSERT_NE(prepare, nullptr);
  SpriteManager* world = SpriteManager::getInstance();
  const auto& guns = prepare->getMapTmx()->getObjectGroup("gun");
  const auto& placed = world->getWeaponItems();
  ASSERT_EQ(placed.size(), guns.size());
  // At least four guns are needed for the cycle of three kinds to wrap: the gun with k = 3 must be
  // a 1002 again.
  ASSERT_GE(guns.size(), 4u);
  const int kinds[3] = {1002, 1003, 1005};
  for (std::size_t k = 0; k < guns.size(); ++k) {
    EXPECT_EQ(placed[k]->getItemType(), kinds[k % 3]) << k;
    float x = guns[k].at("x").asFloat(), y = guns[k].at("y").asFloat();
    EXPECT_EQ(placed[k]->getPosition(),
              engine::Vec2(std::floor(x / 60) * 60, std::floor(y / 60) * 60));
    EXPECT_EQ(placed[k]->getParent(), prepare->getDynamicLayer());
  }

  GameMap* battle = makeMap(GameMap::kBattleMap);
  ASSERT_NE(battle, nullptr);
  // The weapons counted next come from this explicit call; the prepare map's were dropped when
  // makeMap cleared the manager.
  battle->createGun();
  ASSERT_EQ(world->getWeaponItems().size(), 38u);
  for (ItemSprite* gun : world->getWeaponItems()) {
    // The grown rectangles are tested here, not the real ones, so a gun must also keep out of the
    // margin around each obstacle and grass patch.
    for (ZhangaiRect* r : world->getZhangaiRects())
      EXPECT_FALSE(r->getRect().containsPoint(gun->getPosition()));
    for (ZhangaiRect* r : world->getGrassRects())
      EXPECT_FALSE(r->getRect().containsPoint(gun->getPosition()));
  }

  // A thrown weapon slides to where it lands, and the pickup tree finds it there.
  WeaponInformation info = DataManager::getInstance()->getWeaponInformationByWeaponId(1003);
  battle->createWeaponByTwoPoint(info, {1000, 1000}, {5000, 5000});
  // The newest weapon is the last in the list, so this must be read before anything else is
  // placed.
  ItemSprite* thrown = world->getWeaponItems().back();
  env.frames(10);
  EXPECT_EQ(thrown->getPosition(), engine::Vec2(5000, 5000));
  std::vector<fxcollision::FXNode*> found;
  // The query square is centred on the landing point. It finds the weapon only if its tree node
  // moved along with the sprite instead of staying at the throwing point.
  world->getPickupTree()->checkByRect(found, engine::Rect(4990, 4990, 20, 20));
  EXPECT_NE(std::find(found.begin(), found.end(), thrown->getFXNode()), found.end());
}

TEST(GameMapCameraTest, TheViewNeverLeavesTheMapAndFollowsTheFocusInside) {
  const engine::Size map(6000, 6000), screen(1136, 640);
  const engine::Vec2 middle(568, 320);
  struct Case {
    engine::Vec2 focus;
    float scale;
  };
  // Several cases sit right at a limit. At scale 0.8 the half view is 710 by 400 map units, so a
  // focus at x = 709 is one unit too near the left edge and y = 5601 one unit too near the top. At
  // 0.4 the half view is 1420 by 800, so (1356, 1356) is held back in x but not in y.
  const Case cases[] = {
      {{3000, 3000}, 0.8f}, {{0, 0}, 0.8f},       {{6000, 6000}, 0.8f}, {{-500, 3000}, 0.8f},
      {{7000, -300}, 0.8f}, {{300, 5900}, 0.4f},  {{1356, 1356}, 0.4f}, {{5999, 1}, 0.5f},
      {{709, 3000}, 0.8f},  {{3000, 5601}, 0.8f},
  };
  for (const Case& c : cases) {
    const engine::Vec2 a = GameMap::cameraAnchorFor(c.focus, map, middle, screen, c.scale);
    // The map's point under the screen's middle, and the screen's sides in map units.
    const engine::Vec2 centre(a.x * map.width, a.y * map.height);
    const float hw = screen.width / 2 / c.scale, hh = screen.height / 2 / c.scale;
    const std::string at = std::to_string(c.focus.x) + "," + std::to_string(c.focus.y);
    // The tolerance covers float rounding, which grows when the anchor, a fraction of the map, is
    // multiplied back by 6000.
    EXPECT_GE(centre.x - hw, -0.01f) << at;
    EXPECT_LE(centre.x + hw, map.width + 0.01f) << at;
    EXPECT_GE(centre.y - hh, -0.01f) << at;
    EXPECT_LE(centre.y + hh, map.height + 0.01f) << at;
    // Where the whole screen fits, the focus stays in the middle.
    if (c.focus.x - hw >= 0 && c.focus.x + hw <= map.width) {
      EXPECT_NEAR(centre.x, c.focus.x, 0.01f) << at;
    }
    if (c.focus.y - hh >= 0 && c.focus.y + hh <= map.height) {
      EXPECT_NEAR(centre.y, c.focus.y, 0.01f) << at;
    }
  }
  // A map smaller than the screen is centred.
  const engine::Vec2 small = GameMap::cameraAnchorFor({10, 10}, {800, 400}, middle, screen, 1);
  // At scale 1 the 800 by 400 map is narrower and lower than the 1136 by 640 screen, so both axes
  // fall back to the middle and the focus at (10, 10) has no say.
  EXPECT_NEAR(small.x, 0.5f, 1e-5);
  EXPECT_NEAR(small.y, 0.5f, 1e-5);
}

TEST_F(GameMapTest, AZoomKeepsTheCameraInsideTheMap) {
  GameMap* map = makeMap(GameMap::kBattleMap);
  ASSERT_NE(map, nullptr);
  const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
  map->setMapPos({visible.width / 2, visible.height / 2});
  map->setMapScale(0.8f);
  // A focus this near the corner is held back by the map's edges, so the anchor depends on the
  // scale and the zoom below has something to correct.
  map->setCameraFocus({100, 100});
  const engine::Vec2 near = map->getMapTmx()->getAnchorPoint();
  // The focus is not set again after this, so the zoom itself has to work out the anchor anew. For
  // a view 1136 wide, the half width grows from 710 to 1420 map units, which pushes the nearest
  // allowed centre inwards.
  map->setMapScale(0.4f);  // the descent's zoom: more of the map shows, so the camera moves in
  const engine::Vec2 far = map->getMapTmx()->getAnchorPoint();
  EXPECT_GT(far.x, near.x);
  EXPECT_GE(far.x * map->getMapSize().width - visible.width / 2 / 0.4f, -0.01f);
}

TEST_F(GameMapTest, ShakesEndWhereTheFirstBeganEvenWhenOneInterruptsAnother) {
  GameMap* map = makeMap(GameMap::kBattleMap);
  ASSERT_NE(map, nullptr);
  map->setPosition(568, 320);
  map->shakeScreen(30);
  EXPECT_TRUE(map->getIsShake());
  EXPECT_TRUE(map->isShakeRunning());
  // Five frames leave the first shake unfinished, so the second call really interrupts it.
  env.frames(5);
  engine::Vec2 mid = map->getPosition();
  EXPECT_GE(mid.x, 568);  // offsets are never negative
  EXPECT_GE(mid.y, 320);
  EXPECT_LE(mid.x, 568 + 30);
  map->shakeScreen(30);  // restarts from the first shake's origin, not from `mid`
  // The frame limit turns a shake that never ends into a failed check below instead of a hung
  // test.
  for (int i = 0; i < 40 && map->isShakeRunning(); ++i) {
    env.frames(1);
    // Had the second shake started from the displaced position, its offsets would add to the first
    // one's and could pass this bound.
    EXPECT_LE(map->getPosition().x, 568 + 30);
  }
  EXPECT_FALSE(map->isShakeRunning());
  EXPECT_EQ(map->getPosition(), engine::Vec2(568, 320));
}

TEST_F(GameMapTest, TheShakeSettingScalesTheShakeAndAtZeroTheMapStaysStill) {
  GameMap* map = makeMap(GameMap::kBattleMap);
  ASSERT_NE(map, nullptr);
  struct Case {
    int percent;
    float reach;  // the farthest any frame may put the map
  };
  // The reach is the shake's strength times the setting: 30 * 50 / 100 = 15, and 0 at zero
  // percent. The same map serves both cases, so its position is reset before each shake.
  for (const Case c : {Case{0, 0}, Case{50, 15}}) {
    Settings::getInstance().setScreenShake(c.percent);
    map->setPosition(568, 320);
    map->shakeScreen(30);
    float farthest = 0;
    for (int i = 0; i < 40 && map->isShakeRunning(); ++i) {
      env.frames(1);
      farthest = std::max({farthest, map->getPosition().x - 568, map->getPosition().y - 320});
    }
    EXPECT_LE(farthest, c.reach) << c.percent;
    if (c.percent > 0) {
      EXPECT_GT(farthest, 0) << c.percent;
    }
    EXPECT_EQ(map->getPosition(), engine::Vec2(568, 320));
  }
}

TEST_F(GameMapTest, SceneryIsCulledAtIntervalsOfOneToTwoSeconds) {
  GameMap* map = makeMap(GameMap::kBattleMap);
  ASSERT_NE(map, nullptr);
  RoleSprite* player = SpriteManager::getInstance()->initPlayerRole();
  ASSERT_NE(player, nullptr);
  // With the player far from all scenery every pass hides it; showing one sprite again after
  // each frame reveals the frames in which a pass ran.
  player->setPosition(-100000, -100000);
  engine::Sprite* probe = map->getScenerySprites().front();
  std::vector<int> passes;
  // This runs 1200 frames, or 20 seconds at 60 frames a second. With gaps of at most 121 frames
  // that leaves room for at least the eight passes required below.
  for (int frame = 0; frame < 60 * 20; ++frame) {
    env.frames(1);
    if (!probe->isVisible()) passes.push_back(frame);
    // Without this the sprite would stay hidden after the first pass, and every later frame would
    // look like a pass.
    probe->setVisible(true);
  }
  ASSERT_GE(passes.size(), 8u);
  for (std::size_t i = 1; i < passes.size(); ++i) {
    int gap = passes[i] - passes[i - 1];
    EXPECT_GE(gap, 60) << "passes " << passes[i - 1] << " and " << passes[i];
    // Two seconds are 120 frames; the extra one allows for a timer that falls due just after a
    // frame.
    EXPECT_LE(gap, 121);
  }
}

TEST_F(GameMapTest, AMissingOrBrokenMapFileIsRefusedWithItsName) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.file("map"));
  // The battle map is cut off in the middle of its first tag, while the prepare map is not written
  // at all, so one root covers both the broken and the missing file.
  ASSERT_TRUE(testing_support::writeFile(dir.file("map/fight.tmx"), "<map width=\"3\""));
  auto& files = engine::FileUtils::getInstance();
  files.setResourceRoot(dir.path());
  testing_support::CapturedLog log;
  EXPECT_EQ(makeMap(GameMap::kBattleMap), nullptr);
  EXPECT_EQ(makeMap(GameMap::kPrepareMap), nullptr);
  EXPECT_TRUE(log.contains("fight.tmx")) << log.text();
  EXPECT_TRUE(log.contains("prepare.tmx")) << log.text();
  // A map that fails to load must not be left registered as the current one.
  EXPECT_EQ(SpriteManager::getInstance()->getRoleMap(), nullptr);
  // The file utilities are a singleton, so the real root has to be put back before other tests in
  // the same process load resources.
  files.setResourceRoot(testing_support::resourceRoot());
}

// What stops a role is what the map draws as solid, on both maps: every obstacle lies over solid
// art (a trunk, not the grass and shadow beside it; the sea border over the sea), and a house
// blocks its whole body, roof included, so no role walks into it.
TEST_F(GameMapTest, WhatBlocksIsWhatIsDrawnAsSolid) {
  struct Drawn {
    std::string name;
    engine::Sprite* sprite;
    // Solid: nearly opaque; the soft shadows under the scenery are not.
    bool solidAt(engine::Vec2 p) const {
      engine::SpriteFrame* f = sprite->getSpriteFrame();
      const engine::Rect& r = f->getRect();
      // Scenery is anchored at its lower-left corner, so this subtraction gives the offset from
      // that corner. The bounds check after it keeps the pixel index inside the sprite's own
      // frame.
      engine::Vec2 local = p - sprite->getPosition();
      if (local.x < 0 || local.y < 0 || local.x >= r.size.width || local.y >= r.size.height)
        return false;
      // World y runs up while image rows run down, so the row is flipped. In a frame starting at
      // row 100 and 50 high, local y = 0 reads row 149 and local y = 10 reads row 139.
      const int px = int(r.origin.x + local.x), py = int(r.origin.y + r.size.height - 1 - local.y);
      const engine::Texture* t = f->getTexture();
      // Pixels take four bytes each, row after row, and the fourth is alpha. Above 200 of 255
      // counts as solid.
      return t->getPixels()[(std::size_t(py) * t->getPixelsWide() + px) * 4 + 3] > 200;
    }
  };
  for (int type : {GameMap::kBattleMap, GameMap::kPrepareMap}) {
    GameMap* map = makeMap(type);
    ASSERT_NE(map, nullptr);
    const engine::Size size = map->getMapSize();
    const auto& dynamic = map->getMapTmx()->getObjectGroup("dynamic");
    std::vector<Drawn> drawn;
    // Scenery sprites keep the order of the "dynamic" group, so the same index pairs each sprite
    // with its name in the map file.
    for (std::size_t i = 0; i < dynamic.size(); ++i)
      drawn.push_back({dynamic[i].at("name").asString(), map->getScenerySprites().at(i)});
    auto solid = [&](engine::Vec2 p) {
      return std::any_of(drawn.begin(), drawn.end(), [&](const Drawn& d) { return d.solidAt(p); });
    };
    // This uses the rectangle without its margin; the grown one would make ground beside the art
    // count as blocked.
    auto blocked = [&](engine::Vec2 p) {
      for (ZhangaiRect* o : map->getZhangaiRects())
        if (o->getRealRect().containsPoint(p)) return true;
      return false;
    };
    const float step = 4;
    for (ZhangaiRect* o : map->getZhangaiRects()) {
      const engine::Rect r = o->getRealRect();
      const bool seaBorder = r.getMinX() <= 0 || r.getMinY() <= 0 || r.getMaxX() >= size.width ||
                             r.getMaxY() >= size.height;
      // Border obstacles touch or cross the map's edge and lie over the sea, not over scenery
      // sprites, so the test against drawn art leaves them out.
      if (seaBorder) continue;
      int points = 0, over = 0;
      // Samples sit in the middle of 4 by 4 cells. A 40 by 40 obstacle gives 10 * 10 = 100 points,
      // of which at least 90 must be over solid art from any sprite.
      for (float x = r.getMinX() + step / 2; x < r.getMaxX(); x += step)
        for (float y = r.getMinY() + step / 2; y < r.getMaxY(); y += step, ++points)
          over += solid({x, y});
      EXPECT_GE(over, points * 9 / 10) << map->getMapFile() << ": obstacle at " << r.origin.x
                                       << ", " << r.origin.y << " lies over open ground";
    }
    for (const Drawn& d : drawn) {
      if (d.name.find("house") == std::string::npos) continue;
      const engine::Vec2 at = d.sprite->getPosition();
      const engine::Size s = d.sprite->getContentSize();
      int points = 0, covered = 0;
      // Here the check runs the other way, from art to obstacle. Only the house's own solid pixels
      // are counted, so transparent corners and soft shadows may stay open, and several obstacles
      // may cover one house between them.
      for (float x = at.x + step / 2; x < at.x + s.width; x += step)
        for (float y = at.y + step / 2; y < at.y + s.height; y += step)
          if (d.solidAt({x, y})) ++points, covered += blocked({x, y});
      // Of 1000 solid points at least 970 must be blocked, which leaves a little slack for
      // outlines that rectangles cannot follow exactly.
      EXPECT_GE(covered, points * 97 / 100) << map->getMapFile() << ": " << d.name << " at " << at.x
                                            << ", " << at.y << " can be walked into";
    }
  }
}

}  // namespace
}  // namespace game
