// Weapons: cadence for the player and the bots, the clip counted per shot, aiming and mirroring,
// reload starts, and the reload an emptied weapon starts by itself.
#include "game/actors/WeaponSprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/director.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/actors/BaseBullet.h"
#include "game/actors/RoleSprite.h"
#include "game/data/DataManager.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

// Arms a fresh role with a chosen weapon and checks what the weapon does when it is fired, aimed
// or reloaded. SetUp loads the data and runs an empty scene, and armed() then puts a role into
// that scene, lets it pick the weapon up and hands the weapon back. Time passes only through
// env.frames(), so cooldowns and reloads stand still until a test steps them. The sprite registry
// is a singleton shared by the tests, which is why it is emptied both before and after each one.
class WeaponTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataManager::getInstance()->loadData();
    SpriteManager::getInstance()->clearAllData();
    scene = engine::create<engine::Scene>();
    engine::Director::getInstance()->runWithScene(scene);
    env.frames(1);
  }
  void TearDown() override { SpriteManager::getInstance()->clearAllData(); }

  // An armed role standing still; its weapon is returned.
  WeaponSprite* armed(bool bot, int weaponId, int shotsLeft = -1) {
    RoleSprite* r = RoleSprite::createRole(bot ? 1 : 0, 1, 1, bot);
    r->setIsMove(false);
    r->setAttackState(0);
    scene->addChild(r);
    // This is a copy, so lowering the clip changes the weapon handed to this role and not the
    // loaded data. The default of -1 leaves the clip as loaded, while 0 is a real value and gives
    // an empty weapon.
    WeaponInformation w = DataManager::getInstance()->getWeaponInformationByWeaponId(weaponId);
    if (shotsLeft >= 0) w.currclip = shotsLeft;
    r->pickupWeaponByWeaponInfo(w, r->getPosition());
    return r->getWeaponsprite();
  }

  testing_support::GameEnv env;
  engine::Scene* scene = nullptr;
};

TEST_F(WeaponTest, ShotCoolDownOfThePlayerAndOfTheBots) {
  for (int id : {1002, 1003, 1005}) {
    SCOPED_TRACE(id);
    WeaponSprite* mine = armed(false, id);
    const float delay = mine->getWeaponInfo().shootdelay;
    ASSERT_TRUE(mine->isCanAttack());
    mine->attack(0);
    EXPECT_FALSE(mine->isCanAttack());
    EXPECT_FLOAT_EQ(mine->getShootCooldown(), delay);
    // Stops just short of the delay, then steps past it. A delay of 0.5 s would give 29 frames,
    // still shooting, and two more make 31, one beyond the 30 needed. The cast drops a part frame,
    // and the second step covers that too.
    env.frames(int(delay * 60) - 1);
    EXPECT_TRUE(mine->getIsShooting());
    env.frames(2);
    EXPECT_TRUE(mine->isCanAttack());

    // A bot's cooldown varies from shot to shot, so one sample would prove little. Each round arms
    // a new bot, so no cooldown is left over from the round before.
    for (int shot = 0; shot < 20; ++shot) {
      WeaponSprite* theirs = armed(true, id);
      theirs->attack(0);
      EXPECT_GE(theirs->getShootCooldown(), delay + 0.05f - 1e-6f);
      EXPECT_LT(theirs->getShootCooldown(), delay + 0.15f);
    }
  }
}

TEST_F(WeaponTest, TheClipCountsShotsNotBullets) {
  // One shot is left and the shotgun fires three pellets. Counting pellets would take the clip
  // below zero instead of to 0.
  WeaponSprite* shotgun = armed(false, 1002, 1);
  shotgun->attack(0);
  EXPECT_EQ(shotgun->getWeaponInfo().currclip, 0);
  env.frames(60);
  EXPECT_FALSE(shotgun->isCanAttack());

  WeaponInformation unknown = shotgun->getWeaponInfo();
  unknown.weaponid = 1001;
  unknown.currclip = 4;
  shotgun->changeWeaponByWeaponInfo(unknown);
  // Calls shoot() directly, without going through attack(), so the unchanged clip comes from the
  // weapon id and not from a refused attack.
  shotgun->shoot();
  EXPECT_EQ(shotgun->getWeaponInfo().currclip, 4);  // a kind without bullets fires nothing
}

// Through the registry, on a map: the bullets of one shot, their kinds and their directions.
TEST_F(WeaponTest, TheShotgunFansThreePelletsAndTheOthersFireOne) {
  GameMap* map = GameMap::createGameMap(1);
  ASSERT_NE(map, nullptr);
  scene->addChild(map);
  engine::Node* layer = map->getDynamicLayer();
  // Picks the bullets out by type, because the firing role is a child of the same layer. They keep
  // the order of the children, and the headings below are listed in that order.
  auto bulletsOf = [&] {
    std::vector<BaseBullet*> out;
    for (engine::Node* n : layer->getChildren())
      if (auto* b = dynamic_cast<BaseBullet*>(n)) out.push_back(b);
    return out;
  };
  // The fan is ten degrees in radians. Aiming at 0.05, the first pellet would head to about
  // -0.125, and adding a full turn gives about 6.159.
  const float fan = 0.17453292f, twoPi = 2 * engine::kPi;
  struct Case {
    int weapon;
    float aim;
    std::vector<float> headings;
  } cases[] = {
      {1002, 1.0f, {1.0f - fan, 1.0f, 1.0f + fan}},
      {1002, 0.05f, {0.05f - fan + twoPi, 0.05f, 0.05f + fan}},  // wrapped into 0..2 pi
      {1003, 2.0f, {2.0f}},
      {1005, 4.0f, {4.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    // Clears out the last case's bullets and role, which would otherwise be counted with this
    // shot.
    layer->removeAllChildren();
    WeaponSprite* w = armed(false, c.weapon);
    RoleSprite* r = w->getRole();
    r->setMap(map);
    // armed() has put the role under the scene, so it has to leave that parent before it can join
    // the map's layer.
    r->removeFromParent();
    layer->addChild(r);
    w->attack(c.aim);
    const std::vector<BaseBullet*> bullets = bulletsOf();
    // Has to stop the test on a mismatch, since the loop below uses the same index for both lists.
    ASSERT_EQ(bullets.size(), c.headings.size());
    for (std::size_t i = 0; i < bullets.size(); ++i) {
      EXPECT_NEAR(bullets[i]->getRadian(), c.headings[i], 1e-5);
      // A bullet's type is its weapon's id plus 1000, so weapon 1002 fires type 2002.
      EXPECT_EQ(bullets[i]->getBulletType(), c.weapon + 1000);
      EXPECT_EQ(bullets[i]->getRole(), r);
      EXPECT_FLOAT_EQ(bullets[i]->getSpeed(), w->getWeaponInfo().speed);
    }
  }
}

TEST_F(WeaponTest, AimingTurnsTheGunAndMirrorsItWhenAimingLeft) {
  WeaponSprite* w = armed(false, 1003);
  struct Case {
    float radians;
    bool mirrored;
  } cases[] = {{0, false},
               {engine::kPi / 3, false},
               {engine::kPi, true},
               {1.2f * engine::kPi, true},
               {1.9f * engine::kPi, false}};
  // The rotation is the aim in degrees with its sign turned: a third of pi gives -60. The mirror
  // follows the side aimed at, so 1.2 pi (216 degrees) points left and is flipped, while 1.9 pi
  // (342 degrees) points right again and is not.
  for (const Case& c : cases) {
    w->changeDirection(c.radians);
    EXPECT_FLOAT_EQ(w->getRotation(), -c.radians * 180 / engine::kPi);
    EXPECT_EQ(w->getGunSkeleton()->isFlippedY(), c.mirrored) << c.radians;
  }
  w->changeDirection(1);
  // Attacking with kNoDirection has to keep the last aim of 1 and not take the marker itself as an
  // angle.
  w->attack(WeaponSprite::kNoDirection);
  EXPECT_FLOAT_EQ(w->getDirection(), 1);
}

TEST_F(WeaponTest, ReloadStarts) {
  WeaponSprite* full = armed(false, 1003);
  full->reload();
  EXPECT_FALSE(full->getIsReloading());  // the player's full clip needs none
  WeaponSprite* botFull = armed(true, 1003);
  botFull->reload();
  EXPECT_TRUE(botFull->getIsReloading());  // a bot's weapon always starts
  EXPECT_EQ(botFull->getGunSkeleton()->getCurrentAnimationName(1), "reload_1003");
}

TEST_F(WeaponTest, AnEmptiedWeaponReloadsAfterItsLastShot) {
  WeaponSprite* w = armed(false, 1003, 1);
  RoleSprite* r = w->getRole();
  // Fires through the role this time, and the single frame before stopAttack() is enough to spend
  // the one shot in the clip.
  r->attack(0);
  env.frames(1);
  r->stopAttack();
  EXPECT_EQ(w->getWeaponInfo().currclip, 0);
  // The reload does not have to begin on a set frame, so it is polled for. The limit of 120 frames
  // makes a reload that never starts fail the check below instead of looping forever.
  for (int i = 0; i < 120 && !w->getIsReloading(); ++i) env.frames(1);
  ASSERT_TRUE(w->getIsReloading());
  // The two extra frames cover the part frame lost in the cast and the frame on which the reload
  // ends.
  env.frames(int(w->getWeaponInfo().reloaddelay * 60) + 2);
  EXPECT_FALSE(w->getIsReloading());
  EXPECT_EQ(w->getWeaponInfo().currclip, w->getWeaponInfo().clipnum);
}

}  // namespace
}  // namespace game
