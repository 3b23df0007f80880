// Pickup items (weapon and equipment looks, thrown weapons, validity) and battle boxes (five
// seconds to open, one opener at a time, interrupted by leaving and by death).
#include <gtest/gtest.h>

#include "engine/audio/audio_engine.h"
#include "engine/base/director.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/scene.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/actors/BoxSprite.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/RoleSprite.h"
#include "game/data/DataManager.h"
#include "game/world/SpriteManager.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

class ItemBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataManager::getInstance()->loadData();
    testing_support::loadSharedSheets();
    SpriteManager::getInstance()->clearAllData();
    scene = engine::create<engine::Scene>();
    engine::Director::getInstance()->runWithScene(scene);
    env.frames(1);
  }
  void TearDown() override { SpriteManager::getInstance()->clearAllData(); }

  static bool shows(engine::ui::ImageView* image, const char* frame) {
    return image->getImageFrame() ==
           engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frame);
  }
  RoleSprite* role(int id, bool bot) {
    RoleSprite* r = RoleSprite::createRole(id, 1, 1, bot);
    r->setIsCanMove(false);
    scene->addChild(r);
    return r;
  }
  BoxSprite* box() {
    BoxSprite* b = BoxSprite::createBoxSprite({300, 300});
    scene->addChild(b);
    return b;
  }
  // What the world does when a role reaches a box.
  static void startOpening(BoxSprite* b, RoleSprite* r) {
    if (r->getNewOpenBox() || b->getIsOpenIng()) return;
    r->setNewOpenBox(b);
    b->openBox(r);
  }

  testing_support::GameEnv env;
  engine::Scene* scene = nullptr;
};

TEST_F(ItemBoxTest, AWeaponLyingOnTheMap) {
  ItemSprite* gun = ItemSprite::createItemSprite(1002, {500, 400}, 0);
  ASSERT_NE(gun, nullptr);
  EXPECT_TRUE(gun->isWeapon());
  EXPECT_EQ(gun->getItemId(), -1);
  EXPECT_TRUE(shows(gun->getItemIcon(), "item_weapon_1002.png"));
  EXPECT_FALSE(gun->getItemLvText()->isVisible());
  EXPECT_GT(gun->getItemLight()->getNumberOfRunningActions(), 0u);  // the light blinks
  const WeaponInformation w = gun->getWeaponInfo();
  EXPECT_EQ(w.weaponid, 1002);
  EXPECT_EQ(w.currclip, w.clipnum);
  EXPECT_EQ(gun->getLocalZOrder(), 1000 - 400 / 20);
  EXPECT_EQ(gun->getItemPos(), engine::Vec2(500, 400));
}

TEST_F(ItemBoxTest, AThrownWeaponKeepsItsShotsLeft) {
  WeaponInformation record = DataManager::getInstance()->getWeaponInformationByWeaponId(1003);
  record.currclip = 2;
  ItemSprite* thrown = ItemSprite::createWeaponItemSpriteByWeaponInfo(record, {10, 20});
  ASSERT_NE(thrown, nullptr);
  EXPECT_EQ(thrown->getItemType(), 1003);
  EXPECT_EQ(thrown->getWeaponInfo().currclip, 2);
  EXPECT_TRUE(shows(thrown->getItemIcon(), "item_weapon_1003.png"));
}

TEST_F(ItemBoxTest, EquipmentLooksValidOnlyWithALevel) {
  struct Case {
    int level;
    bool valid;
    const char* icon;
    bool levelShown;
  } cases[] = {{3, true, "item_equip_2_valid.png", true},
               {3, false, "item_equip_2_invalid.png", false},
               {0, true, "item_equip_2_invalid.png", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ItemSprite* armour = ItemSprite::createItemSprite(2, {0, 0}, c.level);
    EXPECT_FALSE(armour->isWeapon());
    EXPECT_TRUE(shows(armour->getItemIcon(), "item_equip_2_valid.png"));
    armour->setItemValid(c.valid);
    EXPECT_TRUE(shows(armour->getItemIcon(), c.icon));
    EXPECT_EQ(armour->getItemLvText()->isVisible(), c.levelShown);
    if (c.levelShown) {
      EXPECT_NE(armour->getItemLvText()->getString().find('3'), std::string::npos);
    }
  }
}

// Far from the player an item or a box stays hidden check after check, and shows again at the
// first check after the player came near.
TEST_F(ItemBoxTest, FarThingsHideUntilThePlayerComesNear) {
  RoleSprite* player = SpriteManager::getInstance()->initPlayerRole();
  ASSERT_NE(player, nullptr);
  player->setIsCanMove(false);
  scene->addChild(player);
  const engine::Vec2 far = {9000, 9000};
  ItemSprite* gun = ItemSprite::createItemSprite(1003, far, 0);
  BoxSprite* b = BoxSprite::createBoxSprite(far);
  scene->addChild(gun);
  scene->addChild(b);
  for (int second = 1; second <= 9; ++second) {
    env.frames(60);
    if (second >= 3) {
      EXPECT_FALSE(gun->isVisible()) << second;
      EXPECT_FALSE(b->isVisible()) << second;
    }
  }
  player->setPosition(far);
  env.frames(3 * 60 + 2);
  EXPECT_TRUE(gun->isVisible());
  EXPECT_TRUE(b->isVisible());
}

TEST_F(ItemBoxTest, ABoxOpensInFiveSecondsAndLeavingStartsItOver) {
  BoxSprite* b = box();
  RoleSprite* bot = role(1, true);
  startOpening(b, bot);
  EXPECT_TRUE(b->getIsOpenIng());
  EXPECT_EQ(b->getOpenSoundId(), -1);  // a bot opens in silence
  env.frames(294);                     // 4.9 s
  EXPECT_GT(b->getOpenTimer()->getPercentage(), 95);
  bot->setNewOpenBox(nullptr);  // it walked away
  b->stopOpenBox();
  EXPECT_FALSE(b->getIsOpenIng());
  EXPECT_FLOAT_EQ(b->getOpenTimer()->getPercentage(), 0);
  EXPECT_EQ(b->getOpenRole(), bot);  // the last opener is remembered

  engine::RefPtr<BoxSprite> watch(b);
  startOpening(b, bot);
  env.frames(240);  // 4 s of the new attempt
  EXPECT_TRUE(b->getIsOpenIng());
  env.frames(62);
  EXPECT_FALSE(b->getIsOpenIng());
  EXPECT_EQ(bot->getNewOpenBox(), nullptr);
  EXPECT_EQ(bot->getRoleAIStatus(), 3);
  EXPECT_TRUE(bot->getIsCanFindBox());
}

TEST_F(ItemBoxTest, OneOpenerAtATime) {
  BoxSprite* b = box();
  RoleSprite* bot = role(1, true);
  RoleSprite* player = role(0, false);
  startOpening(b, bot);
  startOpening(b, player);
  EXPECT_EQ(b->getOpenRole(), bot);
  EXPECT_EQ(player->getNewOpenBox(), nullptr);
  b->openBox(player);
  EXPECT_EQ(b->getOpenRole(), bot);
}

TEST_F(ItemBoxTest, TheOpenerDyingStopsTheBoxWhichStays) {
  BoxSprite* b = box();
  RoleSprite* player = role(0, false);
  startOpening(b, player);
  const int sound = b->getOpenSoundId();
  EXPECT_NE(sound, -1);  // the player hears the opening
  env.frames(180);
  engine::AudioEngine::getInstance().clearRecordedCalls();
  player->doDead();
  EXPECT_FALSE(b->getIsOpenIng());
  bool stopped = false;
  for (const engine::AudioCall& c : engine::AudioEngine::getInstance().recordedCalls())
    stopped = stopped || (c.op == "stop" && c.id == sound);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(b->getOpenSoundId(), -1);
  EXPECT_FLOAT_EQ(b->getOpenTimer()->getPercentage(), 0);
  env.frames(180);
  EXPECT_EQ(b->getParent(), scene);
}

// A box that an earlier opener walked away from must not cut that role's link to the box it is
// opening now when the first box stops again (for instance when it is removed).
TEST_F(ItemBoxTest, StoppingAnOldBoxLeavesTheOpenersNewBoxAlone) {
  BoxSprite* first = box();
  BoxSprite* second = box();
  RoleSprite* bot = role(1, true);
  startOpening(first, bot);
  bot->setNewOpenBox(nullptr);
  first->stopOpenBox();
  startOpening(second, bot);
  first->stopOpenBox();
  EXPECT_EQ(bot->getNewOpenBox(), second);
  EXPECT_TRUE(second->getIsOpenIng());
}

TEST_F(ItemBoxTest, ABoxGoingAwayClearsItsOpenersLink) {
  RoleSprite* bot = role(1, true);
  {
    BoxSprite* b = box();
    startOpening(b, bot);
    b->removeFromParent();  // cleaned up: the timer stops, nothing retains the box any more
  }
  env.frames(2);
  EXPECT_EQ(bot->getNewOpenBox(), nullptr);
}

}  // namespace
}  // namespace game
