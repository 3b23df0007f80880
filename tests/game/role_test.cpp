// Match roles: attributes from the skin, damage after defence, treatment, upgrades and the badge,
// concealment, reloads that a swap or a death must stop, retained bot targets, and per-frame steps
// that allocate nothing.
#include "game/actors/RoleSprite.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/audio/audio_engine.h"
#include "engine/base/director.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/actors/BoxSprite.h"
#include "game/actors/Defence.h"
#include "game/actors/WeaponSprite.h"
#include "game/data/DataManager.h"
#include "game/world/FXTree.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"
#include "tests/support/count_allocations.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

// Each test gets a small match world of its own: game data and shared sheets are loaded, the
// sprite manager is emptied and given a 6000 by 6000 effects tree, and a fresh scene runs. A test
// makes roles in that scene, changes them through their setters, lets frames or direct update()
// calls pass, and reads the result back from the getters. The data and sprite managers are
// singletons shared by all the tests, so the sprite manager is cleared on both sides of a test.
// Frame counts are in sixtieths of a second.
class RoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataManager::getInstance()->loadData();
    testing_support::loadSharedSheets();
    // The manager outlives a test, so leftovers go before this test's tree is built and before a
    // role can register.
    SpriteManager::getInstance()->clearAllData();
    SpriteManager::getInstance()->initFXTree({6000, 6000});
    scene = engine::create<engine::Scene>();
    engine::Director::getInstance()->runWithScene(scene);
    env.frames(1);
  }
  void TearDown() override { SpriteManager::getInstance()->clearAllData(); }

  // The scene owns the role and steps it each frame; the pointer returned is good only while the
  // role stays in the scene, or while a RefPtr holds it.
  RoleSprite* role(int id, int skin, bool bot) {
    RoleSprite* r = RoleSprite::createRole(id, skin, 1, bot);
    scene->addChild(r);
    return r;
  }
  static bool shows(engine::Sprite* sprite, const char* frame) {
    return sprite->getSpriteFrame() ==
           engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frame);
  }
  // Returned by value, so a test can change currclip in its copy without touching the data table.
  WeaponInformation record(int weaponId) {
    return DataManager::getInstance()->getWeaponInformationByWeaponId(weaponId);
  }

  testing_support::GameEnv env;
  engine::Scene* scene = nullptr;
};

// The expected values repeat the role's own arithmetic, truncation included. A bonus of 25 gives
// 1.25 x 1000 = 1250 health and 1.25 x 200 = 250 speed; a health product with a fraction loses it
// instead of rounding.
TEST_F(RoleTest, HealthAndSpeedFollowTheSkinsBonuses) {
  DataManager* dm = DataManager::getInstance();
  for (int skin = 1; skin <= 34; ++skin) {
    const SkinInformation info = dm->getSkinInformationBySkinId(skin);
    RoleSprite* r = role(1, skin, true);
    SCOPED_TRACE(skin);
    EXPECT_EQ(r->getMaxHp(), int(std::trunc((1 + info.att_hpmax * 0.01) * 1000)));
    EXPECT_EQ(r->getCurrHp(), r->getMaxHp());
    EXPECT_FLOAT_EQ(r->getMoveSpeed(), float((1 + info.att_speed * 0.01) * 200));
  }
}

TEST_F(RoleTest, StartingValuesOfThePlayerAndOfABot) {
  RoleSprite* player = role(0, 1, false);
  RoleSprite* bot = role(1, 1, true);
  EXPECT_FALSE(player->getIsMove());
  EXPECT_EQ(player->getAttackState(), 0);
  EXPECT_FLOAT_EQ(player->getHideTime(), 10);
  EXPECT_TRUE(bot->getIsMove());
  EXPECT_EQ(bot->getAttackState(), 1);
  // The player's time is exactly 10, a bot's anywhere from 10 up to, but not including, 15, so
  // code that waits for a bot must read its getHideTime().
  EXPECT_GE(bot->getHideTime(), 10);
  EXPECT_LT(bot->getHideTime(), 15);
  EXPECT_GE(bot->getFloowerPlayerDelay(), 5);
  EXPECT_LT(bot->getFindBoxDelay(), 25);
  // The player's bar and name show from the start; a bot's bar waits for its first wound.
  EXPECT_TRUE(player->getHpNode()->isVisible());
  EXPECT_FALSE(bot->getHpNode()->isVisible());
  EXPECT_FLOAT_EQ(player->getNameLabel()->getPositionY(), RoleDisplay::kNameOverBarY);
  EXPECT_FLOAT_EQ(bot->getNameLabel()->getPositionY(), RoleDisplay::kNameY);
  EXPECT_EQ(bot->getNameLabel()->getTextColor().r, 255);
  EXPECT_NE(player->getWeaponSign(), nullptr);
  EXPECT_EQ(bot->getWeaponSign(), nullptr);
  ASSERT_NE(player->getFXNode(), nullptr);
  EXPECT_EQ(player->getFXNode()->getFXNodeType(), 4);
  EXPECT_EQ(bot->getFXNode()->getFXNodeId(), 1);
  const engine::Rect box = player->getCollisionRect();
  EXPECT_FLOAT_EQ(box.origin.x, player->getPositionX() - 25);
  EXPECT_FLOAT_EQ(box.size.height, 80);
  // Bullets ask the role tree for bodies by this: the body is the role's own box, moved.
  const engine::Rect own = player->getBoundingBox();
  EXPECT_FLOAT_EQ(box.origin.x, own.origin.x + RoleSprite::kBodyShiftX);
  EXPECT_FLOAT_EQ(box.origin.y, own.origin.y);
  EXPECT_EQ(box.size, own.size);
}

// Made without role(), which passes 1 as the third argument and adds the role to the scene. The
// bar, name, badge and effects node are all null here, so code that also serves such a figure has
// to check them before use.
TEST_F(RoleTest, AShowcaseFigureHasNoMatchDecorations) {
  RoleSprite* r = RoleSprite::createRole(-1, 21, 0, false);
  EXPECT_EQ(r->getHpNode(), nullptr);
  EXPECT_EQ(r->getNameLabel(), nullptr);
  EXPECT_EQ(r->getLevelBg(), nullptr);
  EXPECT_EQ(r->getFXNode(), nullptr);
}

// Defence is a percentage taken off the hit, with the fraction dropped: 7 at defence 30 is 4.9, so
// 4 is lost. A negative defence adds to the hit, exactly 100 stops it, and above 100 a flat 30 is
// lost. The last row hits for 5000 but can take only the 1000 there is.
TEST_F(RoleTest, DamageAfterDefence) {
  struct Case {
    int defence, damage, lost;
  } cases[] = {
      {0, 100, 100},   {30, 100, 70}, {100, 100, 0},   {150, 100, 30},
      {-20, 100, 120}, {30, 7, 4},    {0, 5000, 1000},  // health never goes below 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.defence);
    RoleSprite* r = role(1, 1, true);
    // The record is a copy: the new defence counts only once setSkinInfo() hands it back.
    SkinInformation s = r->getSkinInfo();
    s.att_defense = c.defence;
    r->setSkinInfo(s);
    // Health is pinned at 1000 of 1000 whatever the skin gives, so the bar reads what is left over
    // ten: after losing 4 it stands at 99.6.
    r->setMaxHp(1000);
    r->setCurrHp(1000);
    const bool dead = r->getHurt(c.damage);
    EXPECT_EQ(r->getCurrHp(), 1000 - c.lost);
    EXPECT_EQ(dead, r->getCurrHp() < 1);
    EXPECT_FLOAT_EQ(r->getHpBar()->getPercentage(), (1000 - c.lost) / 10.0f);
    EXPECT_TRUE(r->getHpNode()->isVisible());  // a bot shows its bar when hurt
  }
}

// The rule alone, without a role: a skin's defence comes from a data file, so no value of it may
// overflow the hit.
TEST(DefenceTest, DamageAfterDefenceTruncatesTakesAFlatHitOverAHundredAndStaysInRange) {
  // The order here is damage, defence, lost, unlike the table above. INT_MAX at defence -100 would
  // double and leave the int range, so the loss is held at INT_MAX, and INT_MIN as the defence
  // ends there too. INT_MAX as the defence must still take the flat 30, even from a hit of 1000.
  struct Case {
    int damage, defence, lost;
  } cases[] = {
      {100, 0, 100},   {100, 30, 70},          {7, 30, 4},
      {100, 100, 0},   {100, 150, 30},         {100, -20, 120},
      {INT_MAX, -100, INT_MAX}, {1000000, INT_MIN, INT_MAX}, {1000, INT_MAX, 30},
  };
  for (const Case& c : cases)
    EXPECT_EQ(damageAfterDefence(c.damage, c.defence), c.lost) << c.damage << " " << c.defence;
}

// setCurrHpDelay() adds its argument to the health and holds the sum between 0 and getMaxHp(): 950
// + 300 stops at the maximum, and -5000 stops at 0. After doDead() the same +300 must add nothing,
// or a body would have health again.
TEST_F(RoleTest, HealingIsClampedAndABodyIsNotHealed) {
  RoleSprite* r = role(1, 1, true);
  r->setCurrHp(950);
  r->setCurrHpDelay(300);
  EXPECT_EQ(r->getCurrHp(), r->getMaxHp());
  r->setCurrHpDelay(-5000);
  EXPECT_EQ(r->getCurrHp(), 0);
  r->doDead();
  r->setCurrHpDelay(300);  // a killer's heal arriving at a role that just died
  EXPECT_EQ(r->getCurrHp(), 0);
  EXPECT_TRUE(r->isDead());
}

TEST_F(RoleTest, ATreatmentHealsThreeTimesAtPointEightSecondIntervals) {
  RoleSprite* r = role(0, 1, false);
  r->setIsCanMove(true);
  r->setCurrHp(100);
  r->startRecovery();
  // One heal is 100 raised by the skin's recovery bonus and truncated: a bonus of 25 gives 125.
  const int heal = int(std::trunc((1 + r->getSkinInfo().att_recovery * 0.01) * 100));
  env.frames(47);  // 0.78 s
  EXPECT_EQ(r->getCurrHp(), 100);
  // 49 frames in all, 0.82 s: just past the first heal at 0.8 s.
  env.frames(2);
  EXPECT_EQ(r->getCurrHp(), 100 + heal);
  // 149 frames in all, 2.48 s: past the third heal at 2.4 s, when the treatment must be over.
  env.frames(100);
  EXPECT_EQ(r->getCurrHp(), 100 + 3 * heal);
  EXPECT_FALSE(r->getIsRecovering());
}

// The limit is strict: of 1000 health, 790 starts a treatment within one frame and 800 does not.
TEST_F(RoleTest, ABotTreatsItselfBelowFourFifthsOfItsHealth) {
  for (int percent : {79, 80}) {
    RoleSprite* bot = role(1, 1, true);
    bot->setMaxHp(1000);
    bot->setCurrHp(percent * 10);
    bot->setIsMove(false);
    env.frames(1);
    EXPECT_EQ(bot->getIsRecovering(), percent == 79) << percent;
  }
}

// upgrade() takes an attribute numbered from 1 and a count of levels; getAttLv() is indexed from
// 0, so attribute 3 is at [2]. getLevel() grows only by levels really gained: 4 + 1 + 0 for the
// first attribute and 5 of the 9 asked for the third make 10, and the unknown attribute 7 adds
// none.
TEST_F(RoleTest, UpgradesStopAtLevelFiveAndDriveTheBadge) {
  RoleSprite* r = role(0, 1, false);
  r->upgrade(1, 4);
  EXPECT_EQ(r->getAttLv()[0], 4);
  r->upgrade(1, 1);
  EXPECT_EQ(r->getAttLv()[0], 5);
  EXPECT_EQ(r->getSkinInfo().att_damage, DataManager::getAttNumByAttType(1, 5));
  r->upgrade(1, 1);
  EXPECT_EQ(r->getLevel(), 5);
  r->upgrade(3, 9);  // limited to five levels
  EXPECT_EQ(r->getAttLv()[2], 5);
  // The bonus is the table's number for level 5 alone; those of the levels below are not added up.
  EXPECT_FLOAT_EQ(r->getMoveSpeed(),
                  float((1 + DataManager::getAttNumByAttType(3, 5) * 0.01) * 200));
  r->upgrade(7, 1);  // not an attribute
  EXPECT_EQ(r->getLevel(), 10);

  // Each background covers five levels and the star counts within them. Level 20 gives (20 - 1) /
  // 5 + 1 = 4 and (20 - 1) % 5 + 1 = 5, hence level_star_4_5; level 6 is the first star of the
  // second background.
  struct Badge {
    int level;
    const char *bg, *star;
  } badges[] = {{1, "level_bg_1.png", "level_star_1_1.png"},
                {6, "level_bg_2.png", "level_star_2_1.png"},
                {20, "level_bg_4.png", "level_star_4_5.png"}};
  for (const Badge& b : badges) {
    r->setLevel(b.level);
    r->gradeLevel();
    EXPECT_TRUE(shows(r->getLevelBg(), b.bg)) << b.level;
    EXPECT_TRUE(shows(r->getLevelStar(), b.star)) << b.level;
    EXPECT_TRUE(r->getLevelBg()->isVisible());
  }
}

TEST_F(RoleTest, GrassDuringTheLandingConcealmentIsIgnored) {
  RoleSprite* bot = role(1, 1, true);
  bot->setInVisible(true);
  // Refused while the concealment lasts: the bot is unseen on the next lines because of the
  // concealment, not the grass, and the grass flag must stay false.
  bot->setInGrassStatus(true);
  EXPECT_FALSE(bot->getIsInGrass());
  EXPECT_FALSE(bot->isVisible());
  bot->setInVisible(false);
  bot->setInGrassStatus(true);
  EXPECT_TRUE(bot->getIsInGrass());
  EXPECT_FALSE(bot->isVisible());
  bot->setIsWithPlayer(true);
  // The bot leaves the grass and enters again, so that the mark set just before is in force at the
  // moment of entry.
  bot->setInGrassStatus(false);
  bot->setInGrassStatus(true);
  EXPECT_TRUE(bot->isVisible());  // a marked bot stays visible, dimmed
  EXPECT_EQ(bot->getRoleSkeleton()->getOpacity(), 120);
}

TEST_F(RoleTest, TheConcealmentEndsAndArmsABot) {
  RoleSprite* bot = role(1, 1, true);
  bot->setInVisible(true);
  bot->setIsMove(false);
  // The time differs from bot to bot, so it is read from this one. 12.34 s gives 740 whole frames,
  // and two more cover the fraction cut off.
  env.frames(int(bot->getHideTime() * 60) + 2);
  EXPECT_FALSE(bot->getIsHide());
  EXPECT_TRUE(bot->isVisible());
  ASSERT_NE(bot->getWeaponsprite(), nullptr);
  const int id = bot->getWeaponId();
  EXPECT_TRUE(id == 1002 || id == 1003 || id == 1005) << id;
}

// Without a weapon the role walks 10 faster than getMoveSpeed(): at 200, half a second to the left
// takes it from x 1000 to 895. The drawing order is 1000 less a twentieth of y, here 950, and a
// step straight left leaves it alone. Weapon 1005 then turns the offset into -30.
TEST_F(RoleTest, WalkingMovesByTheSpeedAndFacesTheStep) {
  RoleSprite* r = role(0, 1, false);
  r->setPositionAndZOrder({1000, 1000});
  r->setIsMove(true);
  r->setMoveDirection(engine::kPi);
  r->move(0.5f);
  EXPECT_NEAR(r->getPositionX(), 1000 - (r->getMoveSpeed() + 10) * 0.5f, 1e-3);
  EXPECT_EQ(r->getLocalZOrder(), 1000 - 1000 / 20);
  EXPECT_TRUE(r->getRoleSkeleton()->isFlippedX());
  EXPECT_EQ(r->getRoleStatus(), 2);
  r->pickupWeaponByWeaponInfo(record(1005), r->getPosition());
  EXPECT_FLOAT_EQ(r->getWeaponSpeedOffset(), -30);
}

// The role keeps one WeaponSprite and changes its record, so pointers to it stay good over a swap.
// The clip bar must follow the shots left, not jump to full: 2 shots of a clip of 5 would show 40.
TEST_F(RoleTest, TakingASecondWeaponChangesTheFirstInPlace) {
  RoleSprite* r = role(1, 1, true);
  r->pickupWeaponByWeaponInfo(record(1003), r->getPosition());
  WeaponSprite* weapon = r->getWeaponsprite();
  ASSERT_NE(weapon, nullptr);
  EXPECT_FALSE(r->getIsHide());
  WeaponInformation thrown = record(1002);
  thrown.currclip = 2;
  r->pickupWeaponByWeaponInfo(thrown, r->getPosition());
  EXPECT_EQ(r->getWeaponsprite(), weapon);
  EXPECT_EQ(weapon->getWeaponId(), 1002);
  EXPECT_EQ(weapon->getWeaponInfo().currclip, 2);
  EXPECT_FLOAT_EQ(r->getClipBar()->getPercentage(), 200.0f / thrown.clipnum);
  EXPECT_FLOAT_EQ(r->getWeaponSpeedOffset(), -15);
}

// Here there is no sprite to change yet, so the weapon is made new, and must still start with the
// 4 shots given and not a full clip.
TEST_F(RoleTest, AnUnarmedRoleKeepsTheShotsLeftOfTheWeaponItTakes) {
  RoleSprite* r = role(0, 1, false);
  WeaponInformation thrown = record(1003);
  thrown.currclip = 4;
  r->pickupWeaponByWeaponInfo(thrown, r->getPosition());
  ASSERT_NE(r->getWeaponsprite(), nullptr);
  EXPECT_EQ(r->getWeaponsprite()->getWeaponInfo().currclip, 4);
  EXPECT_FLOAT_EQ(r->getClipBar()->getPercentage(), 400.0f / thrown.clipnum);
}

// A reload must refill the weapon it was started for, and only while its role lives.
TEST_F(RoleTest, ASwapOrADeathStopsARunningReload) {
  const WeaponInformation rifle = record(1003);
  {
    RoleSprite* r = role(0, 1, false);
    WeaponInformation half = rifle;
    half.currclip = 3;
    r->pickupWeaponByWeaponInfo(half, r->getPosition());
    r->reload();
    ASSERT_TRUE(r->getWeaponsprite()->getIsReloading());
    WeaponInformation rockets = record(1005);
    rockets.currclip = 1;
    r->pickupWeaponByWeaponInfo(rockets, r->getPosition());
    EXPECT_FALSE(r->getWeaponsprite()->getIsReloading());
    // Runs ten frames past the time the old reload needed: with a delay of 2 s, 130 frames. A
    // timer that survived the swap would have filled the clip by then.
    env.frames(int(rifle.reloaddelay * 60) + 10);
    EXPECT_EQ(r->getWeaponsprite()->getWeaponInfo().currclip, 1);  // no free refill
  }
  {
    RoleSprite* r = role(0, 1, false);
    WeaponInformation empty = rifle;
    empty.currclip = 0;
    r->pickupWeaponByWeaponInfo(empty, r->getPosition());
    EXPECT_TRUE(r->getWeaponsprite()->getIsReloading());  // an empty gun reloads by itself
    // The reload started by itself on the pickup, and death has to stop it like any other: the
    // clip is still at 0 once the delay has passed.
    r->doDead();
    env.frames(int(rifle.reloaddelay * 60) + 10);
    EXPECT_EQ(r->getWeaponsprite()->getWeaponInfo().currclip, 0);
  }
  {
    RoleSprite* r = role(0, 1, false);
    WeaponInformation half = rifle;
    half.currclip = 3;
    r->pickupWeaponByWeaponInfo(half, r->getPosition());
    r->reload();
    // The counterpart of the two cases above: left alone, the reload does fill the clip within its
    // delay, so their unchanged clips come from the swap and the death.
    env.frames(int(rifle.reloaddelay * 60) + 2);
    EXPECT_EQ(r->getWeaponsprite()->getWeaponInfo().currclip, rifle.clipnum);
    EXPECT_FALSE(r->getWeaponsprite()->getIsReloading());
    EXPECT_FLOAT_EQ(r->getClipBar()->getPercentage(), 100);
  }
}

TEST_F(RoleTest, ABotLetsGoOfATargetThatDied) {
  RoleSprite* bot = role(1, 1, true);
  bot->setIsMove(false);
  // Not added to the scene, so the test's RefPtr and the bot are what keep the target alive.
  engine::RefPtr<RoleSprite> target = RoleSprite::createRole(2, 1, 1, true);
  bot->setTargetRole(target.get());
  bot->setRoleAIStatus(4);
  // The bot has to hold a reference of its own, or its pointer could outlive the target. The
  // retain is undone right after the count is read; the check allows more than 3, as an
  // autorelease pool may hold one too.
  target->retain();
  const int held = int(target->getReferenceCount());
  target->release();
  EXPECT_GE(held, 3);  // ours, the bot's and the one just taken
  target->doDead();
  env.frames(1);
  EXPECT_EQ(bot->getTargetRole(), nullptr);
  EXPECT_EQ(bot->getRoleAIStatus(), 3);
}

// The two bots retain each other, a cycle that reference counting alone never frees, so leaving
// the scene has to drop the targets. Only watchA keeps a readable afterwards, and the final count
// of 1 is its own; b must not be touched after the removal.
TEST_F(RoleTest, TwoBotsAimingAtEachOtherAreFreedWithTheirSceneAndForgetTheMap) {
  RoleSprite* a = role(1, 1, true);
  RoleSprite* b = role(2, 1, true);
  GameMap* map = GameMap::createGameMap(1);
  ASSERT_NE(map, nullptr);
  scene->addChild(map);
  a->setMap(map);  // a role the registry still holds must not reach a map that went
  a->setTargetRole(b);
  b->setTargetRole(a);
  engine::RefPtr<RoleSprite> watchA(a);
  scene->removeAllChildren();
  env.frames(1);  // drains the autorelease pool
  EXPECT_EQ(a->getTargetRole(), nullptr);
  EXPECT_EQ(watchA->getReferenceCount(), 1u);
  EXPECT_EQ(a->getMap(), nullptr);
}

// One second of opening leaves the box unfinished, so it is the death that ends it and clears the
// role's pointer. The effects node stays with the body, marked dead. Drawing order 0 puts the body
// under living roles, which have 700 or more on a map 6000 high (1000 - 6000 / 20).
TEST_F(RoleTest, DeathHidesTheDecorationsAndStopsTheBoxBeingOpened) {
  RoleSprite* r = role(0, 1, false);
  BoxSprite* box = BoxSprite::createBoxSprite({200, 200});
  scene->addChild(box);
  r->setNewOpenBox(box);
  box->openBox(r);
  env.frames(60);
  r->doDead();
  EXPECT_FALSE(box->getIsOpenIng());
  EXPECT_EQ(r->getNewOpenBox(), nullptr);
  EXPECT_FALSE(r->getHpNode()->isVisible());
  EXPECT_FALSE(r->getNameLabel()->isVisible());
  EXPECT_EQ(r->getWeaponSign(), nullptr);
  EXPECT_EQ(r->getLocalZOrder(), 0);
  ASSERT_NE(r->getFXNode(), nullptr);
  EXPECT_TRUE(r->getFXNode()->getIsDead());
  EXPECT_EQ(r->getRoleSkeleton()->getCurrentAnimationName(), "dead");
}

TEST_F(RoleTest, ADeadBotLeavesASecondAfterItsDeathAnimation) {
  RoleSprite* bot = role(1, 1, true);
  engine::RefPtr<RoleSprite> watch(bot);
  bot->doDead();
  // Waits for the removal itself, for at most 10 s, so the length of the animation need not be
  // known here. The RefPtr keeps the bot readable once its parent has let go.
  for (int i = 0; i < 600 && bot->getParent(); ++i) env.frames(1);
  EXPECT_EQ(bot->getParent(), nullptr);
  EXPECT_EQ(bot->getFXNode(), nullptr);
}

// setKillNum() adds to the count. Of the seven kills the first is silent, the second to fifth have
// their own sounds, and the sixth and seventh repeat the fifth's, which makes six. A sound for the
// bot's 3 would show up as an extra entry.
TEST_F(RoleTest, KillStreaksSoundFromTheSecondKillUpToFive) {
  RoleSprite* player = role(0, 1, false);
  RoleSprite* bot = role(1, 1, true);
  auto& audio = engine::AudioEngine::getInstance();
  audio.clearRecordedCalls();
  for (int i = 0; i < 7; ++i) player->setKillNum(1);
  bot->setKillNum(3);  // bots streak in silence
  std::vector<std::string> played;
  for (const engine::AudioCall& c : audio.recordedCalls())
    if (c.op == "play") played.push_back(c.file);
  EXPECT_EQ(played, (std::vector<std::string>{"kill2.mp3", "kill3.mp3", "kill4.mp3", "kill5.mp3",
                                              "kill5.mp3", "kill5.mp3"}));
  EXPECT_EQ(player->getKillNum(), 7);
}

// att_cd is a percentage taken off: 8 is 10 less 20 percent.
TEST_F(RoleTest, TheTeleportCoolDownFollowsTheSkin) {
  RoleSprite* r = role(0, 1, false);
  SkinInformation s = r->getSkinInfo();
  s.att_cd = 20;
  r->setSkinInfo(s);
  EXPECT_FLOAT_EQ(r->getShanXianCDTime(), 8);
}

TEST_F(RoleTest, PerFrameStepsAllocateNothing) {
  RoleSprite* player = role(0, 1, false);
  RoleSprite* bot = role(1, 1, true);
  player->pickupWeaponByWeaponInfo(record(1003), player->getPosition());
  bot->pickupWeaponByWeaponInfo(record(1003), bot->getPosition());
  player->setIsMove(true);
  player->setMoveDirection(0.3f);
  bot->setMoveDirection(2.0f);
  player->setInGrassStatus(false);
  bot->setIsInDuQi(false);
  // Whatever is set up once on the first frames is allocated here, before the count is read. Later
  // the two roles are updated directly, so the count covers their steps and not the rest of the
  // scene.
  env.frames(3);
  const long before = testing_support::allocationCount();
  for (int i = 0; i < 30; ++i) {
    player->update(1 / 60.0f);
    bot->update(1 / 60.0f);
  }
  EXPECT_EQ(testing_support::allocationCount() - before, 0);
}

}  // namespace
}  // namespace game
