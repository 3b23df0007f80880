// Bullets: flight time and impact, hit boxes, the damage and critical rolls in their order, the
// shooter kept alive while its bullets fly, and a flight that allocates nothing.
#include "game/actors/BaseBullet.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/director.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/scene.h"
#include "engine/tilemap/tmx_map.h"
#include "game/actors/BoxSprite.h"
#include "game/actors/CircleBullet.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/LineBullet.h"
#include "game/actors/MissileBullet.h"
#include "game/actors/RoleSprite.h"
#include "game/data/DataManager.h"
#include "game/kit/Random.h"
#include "game/kit/UIUtils.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"
#include "tests/support/count_allocations.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

// Fixture with one standing shooter in a running scene. Tests set the shooter's attributes, fire
// bullets of a chosen class and type, then step the clock through env.
class BulletTest : public ::testing::Test {
 protected:
  // The data is loaded before the role is created, and the manager is emptied so that nothing from
  // an earlier test remains.
  void SetUp() override {
    DataManager::getInstance()->loadData();
    SpriteManager::getInstance()->clearAllData();
    scene = engine::create<engine::Scene>();
    engine::Director::getInstance()->runWithScene(scene);
    shooter = RoleSprite::createRole(1, 1, 1, true);
    shooter->setIsCanMove(false);
    scene->addChild(shooter);
    env.frames(1);
  }
  void TearDown() override { SpriteManager::getInstance()->clearAllData(); }

  // Copies the skin record, changes two attributes and writes it back, so the others keep their
  // values. Call it before fire, because the tests read the rolled attack right after the bullet
  // is created.
  void setShooter(int damage, int crit) {
    SkinInformation s = shooter->getSkinInfo();
    s.att_damage = damage;
    s.att_crit = crit;
    shooter->setSkinInfo(s);
  }
  // Fires along heading 0 from (100, 100), so x minus 100 is the distance flown. Kind picks the
  // class and `type` the bullet record, which need not match.
  template <class Kind>
  Kind* fire(int type, float speed = 600, float range = 300) {
    Kind* b = Kind::createBullet(1, type, shooter, speed, range, 0, {100, 100});
    scene->addChild(b);
    return b;
  }

  // Built with the fixture, so it exists before SetUp uses the singletons and outlives TearDown.
  testing_support::GameEnv env;
  engine::Scene* scene = nullptr;
  RoleSprite* shooter = nullptr;
};

TEST_F(BulletTest, ABulletFliesItsRangeThenPlaysItsImpactAndGoes) {
  LineBullet* b = fire<LineBullet>(2003, 600, 300);
  // The bullet removes itself at the end of its impact, and this reference keeps it readable for
  // the last check.
  engine::RefPtr<BaseBullet> watch(b);
  env.frames(30);  // 0.5 s: still on its way
  EXPECT_FALSE(b->getIsDestroied());
  EXPECT_GT(b->getPositionX(), 380);
  env.frames(3);  // past 0.5 s plus the 0.01 s appearance
  EXPECT_TRUE(b->getIsDestroied());
  // At 600 units a second a frame covers 10 units, and 100 + 300 gives the end at 400.
  EXPECT_NEAR(b->getPositionX(), 400, 10.5);  // within one frame of its full range
  EXPECT_NE(b->getParent(), nullptr);         // the impact plays where it stands
  // The impact lasts 9 * 0.05 = 0.45 s, which is 27 frames at 60 a second, with two to spare.
  env.frames(9 * 3 + 2);                      // nine frames of 0.05 s
  EXPECT_EQ(b->getParent(), nullptr);
}

// Range divided by a speed of 0 gives no usable flight time, so the bullet has to end within a few
// frames at its starting x of 100.
TEST_F(BulletTest, ABulletWithoutSpeedEndsAtOnce) {
  LineBullet* b = fire<LineBullet>(2003, 0, 300);  // a weapon record with no speed
  env.frames(3);
  EXPECT_TRUE(b->getIsDestroied());
  EXPECT_FLOAT_EQ(b->getPositionX(), 100);
}

// The box origin plus half its size must give the bullet's position: a box 10 wide around x = 100
// starts at 95.
TEST_F(BulletTest, HitBoxesAreCentredOnTheBullet) {
  struct Case {
    BaseBullet* bullet;
    float size;
  } cases[] = {{fire<CircleBullet>(2002), 10},
               {fire<LineBullet>(2003), 10},
               {fire<MissileBullet>(2005), 20}};
  for (const Case& c : cases) {
    const engine::Rect r = c.bullet->getCollisionRect();
    EXPECT_FLOAT_EQ(r.size.width, c.size);
    EXPECT_FLOAT_EQ(r.size.height, c.size);
    EXPECT_FLOAT_EQ(r.origin.x + c.size / 2, c.bullet->getPositionX());
    EXPECT_FLOAT_EQ(r.origin.y + c.size / 2, c.bullet->getPositionY());
  }
  CircleBullet* pellet = fire<CircleBullet>(2002);
  env.frames(1);
  EXPECT_EQ(pellet->getLocalZOrder(), 666);
}

// Each row gives the shooter's attributes and the limits of the attack. Damage acts as a
// percentage and a critical hit doubles the result: for 2003, 48 to 53 times 1.2 is 57.6 to 63.6,
// and twice that is 115.2 to 127.2. Damage of -50 halves the 300 to 360 of 2005.
TEST_F(BulletTest, DamageRangesByKindAndAttributes) {
  struct Case {
    int type, damage, crit;
    float low, high;
  } cases[] = {
      {2003, 20, 0, 57.6f, 63.6f}, {2003, 20, 100, 115.2f, 127.2f}, {2002, 0, 0, 100, 120},
      {2005, 0, 0, 300, 360},      {2005, -50, 0, 150, 180},        {2004, 50, 100, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    setShooter(c.damage, c.crit);
    // The attack is random, so fifty bullets are checked against the limits rather than one
    // against a value.
    for (int i = 0; i < 50; ++i) {
      // Every type is fired as a LineBullet, which shows that the attack follows the type number
      // and not the class.
      BaseBullet* b = fire<LineBullet>(c.type);
      EXPECT_GE(b->getAtk(), c.low - 1e-3f);
      EXPECT_LE(b->getAtk(), c.high + 1e-3f);
      if (c.type != 2004) {
        EXPECT_EQ(b->getIsCrit(), c.crit == 100);
      }
    }
  }
}

// Both rolls take from the same random stream, so swapping them would change every result for a
// given seed.
TEST_F(BulletTest, TheCriticalDrawComesBeforeTheDamageDraw) {
  setShooter(0, 50);
  for (unsigned seed : {1u, 7u, 42u, 2026u}) {
    std::srand(seed);
    // The expected values are drawn by hand first: one draw for the critical roll, the next for
    // the damage.
    const int k = int(randomUnit() * 100);
    const double r = randomUnit();
    // Seeding again makes the bullet see the same two draws. With a critical chance of 50, a first
    // draw of 49 is critical and 50 is not.
    std::srand(seed);
    BaseBullet* b = fire<MissileBullet>(2005);
    const double m = 50 > k ? 2 : 1;
    EXPECT_FLOAT_EQ(b->getAtk(), float(m * (300 + 60 * r))) << seed;
    EXPECT_EQ(b->getIsCrit(), 50 > k);
  }
}

// The role leaves the scene while its bullet is in the air. The count must stay above the test's
// own reference until the bullet is gone, and then fall back to exactly that one.
TEST_F(BulletTest, ABulletKeepsItsShooterAliveWhileItFlies) {
  engine::RefPtr<BaseBullet> b = fire<MissileBullet>(2005, 450, 700);
  engine::RefPtr<RoleSprite> watch(shooter);
  shooter->removeFromParent();
  env.frames(1);
  EXPECT_GE(watch->getReferenceCount(), 2u);  // ours and the bullet's
  EXPECT_EQ(b->getRole(), shooter);
  b->destroy();
  // Lets the impact play out, so the bullet has left the scene and b is dropped as the last
  // reference the test holds to it.
  env.frames(9 * 3 + 2);
  b = nullptr;
  env.frames(1);
  EXPECT_EQ(watch->getReferenceCount(), 1u);
}

// A second destroy must not start another impact, so the number of running actions stays the same.
TEST_F(BulletTest, AnEndedBulletEndsOnce) {
  BaseBullet* b = fire<LineBullet>(2003);
  b->destroy();
  const std::size_t running = b->getNumberOfRunningActions();
  b->destroy();
  EXPECT_EQ(b->getNumberOfRunningActions(), running);
}

TEST_F(BulletTest, AFlightAllocatesNothing) {
  // A range of 1000 at speed 100 takes 10 s, so no bullet reaches its impact during the counted
  // half second.
  for (int i = 0; i < 20; ++i) fire<LineBullet>(2003, 100, 1000);
  env.frames(2);  // the flight movements start
  const long before = testing_support::allocationCount();
  env.frames(30);
  EXPECT_EQ(testing_support::allocationCount() - before, 0);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A fight as the player sees it, for looking at: /tmp/actors_fight.png. Several roles with their
// bars, names and badges, bullets of the three kinds in flight and hitting, weapons and equipment
// lying, a box being opened, damage numbers, a missile strike; then the impacts and the blast,
// later the box's ring, and a close look (/tmp/actors_fight_impacts.png, _later.png, _close.png).
TEST(FightScreenshot, SeveralRolesBulletsPickupsAndABox) {
  testing_support::GameEnv env;
  DataManager::getInstance()->loadData();
  testing_support::loadSharedSheets();
  // A fixed seed makes the random choices repeat from run to run, so the pictures can be compared.
  std::srand(7);
  SpriteManager* sm = SpriteManager::getInstance();
  sm->clearAllData();
  engine::Scene* scene = engine::create<engine::Scene>();
  engine::Director::getInstance()->runWithScene(scene);
  GameMap* map = GameMap::createGameMap(2);
  ASSERT_NE(map, nullptr);
  scene->addChild(map);
  map->setMapPos({568, 320});
  RoleSprite* player = sm->initPlayerRole();
  ASSERT_NE(player, nullptr);
  const engine::Vec2 c = player->getPosition();
  const engine::Size size = map->getMapSize();
  // An anchor is a fraction of the size, so dividing the player's position by the map size anchors
  // the map on the player.
  map->getMapTmx()->setAnchorPoint({c.x / size.width, c.y / size.height});
  player->setPositionAndZOrder(c);
  player->pickupWeaponByWeaponInfo(DataManager::getInstance()->getWeaponInformationByWeaponId(1003),
                                   c);
  player->upgrade(1, 2);

  const engine::Vec2 spots[] = {{-330, 150}, {300, 170}, {-250, -200}, {360, -160}, {40, 210}};
  const int weapons[] = {1002, 1003, 1005, 1003, 1002};
  std::vector<RoleSprite*> bots;
  for (int i = 0; i < 5; ++i) {
    RoleSprite* bot = sm->addRole();
    ASSERT_NE(bot, nullptr);
    bot->setPositionAndZOrder(c + spots[i]);
    bot->pickupWeaponByWeaponInfo(
        DataManager::getInstance()->getWeaponInformationByWeaponId(weapons[i]), bot->getPosition());
    // The angle points at the player, and 3.2 is slightly more than half a turn, so each bot faces
    // almost directly away.
    bot->setMoveDirection(engine::Vec2(c - bot->getPosition()).angle() + 3.2f);
    bot->upgrade(1 + i % 4, 1 + i);
    bots.push_back(bot);
  }
  bots[0]->getHurt(260);
  bots[3]->getHurt(420);

  engine::Layer* layer = map->getDynamicLayer();
  // Bullets start 40 above the shooter's position and 60 units along the line to the target, clear
  // of the shooter's own middle.
  auto shoot = [&](RoleSprite* from, RoleSprite* to, int type) {
    const engine::Vec2 d = to->getPosition() - from->getPosition();
    const engine::Vec2 start = from->getPosition() + engine::Vec2(0, 40) + d.normalized() * 60;
    BaseBullet* b = nullptr;
    if (type == 2002) {
      // Three pellets, the outer two turned 10 degrees (0.1745 rad) to either side of the line to
      // the target. They are added here, hence the early return.
      for (float fan : {-0.17453292f, 0.0f, 0.17453292f})
        layer->addChild(CircleBullet::createBullet(from->getRoleId(), type, from, 900, 480,
                                                   UIUtils::rotateDirection(d.angle(), fan),
                                                   start));
      return;
    }
    if (type == 2003)
      b = LineBullet::createBullet(from->getRoleId(), type, from, 1200, d.length(), d.angle(),
                                   start);
    else
      b = MissileBullet::createBullet(from->getRoleId(), type, from, 450, 700, d.angle(), start);
    layer->addChild(b);
  };
  // Everyone is held still before the shots are aimed, so the targets stay where the bullets are
  // sent.
  for (RoleSprite* bot : bots) bot->setIsCanMove(false);
  player->setIsCanMove(false);
  shoot(player, bots[1], 2003);
  shoot(bots[0], player, 2002);
  shoot(bots[2], bots[3], 2005);
  shoot(bots[4], bots[1], 2003);

  for (int i = 0; i < 4; ++i) {
    // The sum gives the ids 1002, 1003, 1005 and 1002, set 130 units apart.
    ItemSprite* gun = ItemSprite::createItemSprite(1002 + (i == 1) + 3 * (i == 2),
                                                   c + engine::Vec2(-420 + 130 * i, -60), 0);
    layer->addChild(gun);
  }
  for (int type = 1; type <= 4; ++type) {
    ItemSprite* equip =
        ItemSprite::createItemSprite(type, c + engine::Vec2(120 + 60 * type, 40), type);
    // Type 3 alone is marked as not valid, so both looks appear side by side.
    equip->setItemValid(type != 3);
    layer->addChild(equip);
  }
  BoxSprite* box = BoxSprite::createBoxSprite(c + engine::Vec2(-120, 60));
  layer->addChild(box);
  box->openBox(bots[4]);
  sm->createOneBoom(c + engine::Vec2(380, -250));
  env.frames(12);
  EXPECT_TRUE(env.saveScreenshot("/tmp/actors_fight.png"));
  env.frames(18);
  EXPECT_TRUE(env.saveScreenshot("/tmp/actors_fight_impacts.png"));
  // 142 frames have run by now, about 2.4 s, and the opening must be more than 40 percent done.
  env.frames(112);
  EXPECT_GT(box->getOpenTimer()->getPercentage(), 40);
  EXPECT_TRUE(env.saveScreenshot("/tmp/actors_fight_later.png"));
  // A close look at the box's ring and the player.
  const engine::Vec2 focus = c + engine::Vec2(-60, 60);
  map->setMapScale(3);
  // The anchor moves from the player to a point between the player and the box, which the enlarged
  // map is then centred on.
  map->getMapTmx()->setAnchorPoint({focus.x / size.width, focus.y / size.height});
  env.frames(1);
  EXPECT_TRUE(env.saveScreenshot("/tmp/actors_fight_close.png"));
  sm->clearAllData();
}

}  // namespace
}  // namespace game
