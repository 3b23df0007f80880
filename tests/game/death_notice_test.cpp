// Why the player died and who hurt whom: the death notice names the killer and the weapon (or
// the gas or the strike) and the end panel keeps the words; damage numbers dealt by the player,
// taken by the player and among bots differ in colour; a hit from a shooter off the screen is
// pointed at from the screen's side.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/director.h"
#include "engine/scene/label.h"
#include "engine/ui/text.h"
#include "game/actors/RoleSprite.h"
#include "game/app/MainScene.h"
#include "game/data/DataManager.h"
#include "game/kit/TextFormat.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/DeathNotice.h"
#include "game/screens/match/GameLayer.h"
#include "game/screens/match/HitDirection.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"
#include "tests/support/battle_world.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

using engine::Vec2;

class DeathNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override { env.bootToLobby(); }
  // A landed battle with `bots` bots.
  GameLayer* landedBattle(int bots) { return testing_support::startBattle(bots); }
  RoleSprite* aBot() {
    for (RoleSprite* r : SpriteManager::getInstance()->getRoles())
      if (r->getIsAI()) return r;
    return nullptr;
  }
  std::string endCause(GameLayer* layer) {
    auto* t =
        dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(layer->getRoot(), "text_endcause"));
    return t && t->isVisible() ? t->getString() : "";
  }
  // The newest damage number on the map.
  engine::Label* lastHurtNumber(GameLayer* layer) {
    engine::Label* last = nullptr;
    for (engine::Node* n : layer->getMap()->getDynamicLayer()->getChildren())
      if (n->getLocalZOrder() == GameMap::kHurtNumZ)
        if (auto* l = dynamic_cast<engine::Label*>(n)) last = l;
    return last;
  }
  testing_support::GameEnv env;
};

TEST_F(DeathNoticeTest, TheWordsNameTheKillerAndTheWeaponOrTheHazard) {
  DataManager* dm = DataManager::getInstance();
  const std::string rocket = dm->getWeaponInformationByWeaponId(1005).name;
  ASSERT_FALSE(rocket.empty());
  const std::string byBullet = deathNoticeText({DeathCause::Bullet, "Zilrour", 1005});
  EXPECT_NE(byBullet.find("Zilrour"), std::string::npos);
  EXPECT_NE(byBullet.find(rocket), std::string::npos);
  EXPECT_EQ(deathNoticeText({DeathCause::Gas, "", 0}), dm->getStringByName("ui_death_gas"));
  EXPECT_EQ(deathNoticeText({DeathCause::Strike, "", 0}), dm->getStringByName("ui_death_strike"));
  EXPECT_NE(dm->getStringByName("ui_death_gas"), dm->getStringByName("ui_death_strike"));
  // A shooter gone from the world, or a weapon not in the table: what is known, and no gap.
  EXPECT_EQ(deathNoticeText({DeathCause::Bullet, "", 1005}),
            formatText(dm->getStringByName("ui_death_by_weapon"), {rocket}));
  EXPECT_EQ(deathNoticeText({DeathCause::Bullet, "Zilrour", 0}),
            formatText(dm->getStringByName("ui_death_by_role"), {"Zilrour"}));
  EXPECT_EQ(deathNoticeText({DeathCause::Bullet, "", 0}), dm->getStringByName("ui_death_shot"));
}

TEST_F(DeathNoticeTest, ADeathShowsTheNoticeAndTheEndPanelKeepsItsWords) {
  struct Case {
    const char* what;
    int hazardTip;  // 0: a bullet from a bot's rocket launcher
  };
  const Case cases[] = {{"bullet", 0}, {"gas", 7}, {"strike", 8}};
  for (const Case& c : cases) {
    GameLayer* layer = landedBattle(3);
    engine::RefPtr<GameLayer> keep(layer);
    RoleSprite* player = layer->getPlayer();
    RoleSprite* bot = aBot();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(bot, nullptr);
    SpriteManager* world = SpriteManager::getInstance();
    PlayerDeath expected;
    if (c.hazardTip == 0) {
      expected = {DeathCause::Bullet, bot->getRoleName(), 1005};
      world->roleDeadByRole(player, bot, 2005);
    } else {
      expected.cause = c.hazardTip == 7 ? DeathCause::Gas : DeathCause::Strike;
      world->roleDeadByHazard(player, c.hazardTip);
    }
    ASSERT_TRUE(layer->getIsGameOver()) << c.what;
    ASSERT_NE(layer->getDeathNotice(), nullptr) << c.what;
    EXPECT_EQ(layer->getDeathNotice()->getText(), deathNoticeText(expected)) << c.what;
    EXPECT_EQ(endCause(layer), "") << c.what;  // the panel is not up yet
    env.frames(70);                            // the player watches on: the banner keeps the words
    EXPECT_EQ(layer->getDeathNotice(), nullptr) << c.what;
    ASSERT_NE(layer->getWatchPanel(), nullptr) << c.what;
    layer->continueToResults();
    EXPECT_EQ(endCause(layer), deathNoticeText(expected)) << c.what;
  }
}

TEST_F(DeathNoticeTest, AWinSaysNothingOfADeath) {
  GameLayer* layer = landedBattle(1);
  RoleSprite* bot = aBot();
  ASSERT_NE(bot, nullptr);
  SpriteManager::getInstance()->roleDeadByRole(bot, layer->getPlayer(), 2003);
  ASSERT_TRUE(layer->getIsGameOver());
  EXPECT_EQ(layer->getDeathNotice(), nullptr);
  env.frames(70);
  EXPECT_TRUE(layer->getEndResult().win);
  EXPECT_EQ(endCause(layer), "");
}

TEST_F(DeathNoticeTest, DamageDealtTakenAndAmongOthersHaveTheirOwnColours) {
  GameLayer* layer = landedBattle(2);
  RoleSprite* player = layer->getPlayer();
  RoleSprite* bot = aBot();
  RoleSprite* other = nullptr;
  for (RoleSprite* r : SpriteManager::getInstance()->getRoles())
    if (r->getIsAI() && r != bot) other = r;
  ASSERT_TRUE(player && bot && other);
  auto colourOfHit = [&](RoleSprite* victim, RoleSprite* from) {
    victim->getHurt(10, from);
    engine::Label* n = lastHurtNumber(layer);
    return n ? n->getTextColor() : engine::Color4B{0, 0, 0, 0};
  };
  const engine::Color4B dealt = colourOfHit(bot, player);
  const engine::Color4B taken = colourOfHit(player, bot);
  const engine::Color4B others = colourOfHit(other, bot);
  auto same = [](engine::Color4B a, engine::Color4B b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
  };
  EXPECT_FALSE(same(dealt, taken));
  EXPECT_FALSE(same(dealt, others));
  EXPECT_FALSE(same(taken, others));
  EXPECT_GT(taken.r, 200);  // damage taken is red
  EXPECT_LT(taken.g, 80);
}

TEST_F(DeathNoticeTest, AHitFromOffTheScreenIsPointedAtFromThatSide) {
  const engine::Size screen(1136, 640);
  struct Case {
    Vec2 source;
    bool shows;
    Vec2 at;
  };
  const float in = HitDirection::kInset;
  const Case cases[] = {
      {{568, 320}, false, {}},
      {{1100, 600}, false, {}},
      {{3000, 320}, true, {1136 - in, 320}},
      {{-500, 320}, true, {in, 320}},
      {{568, 2000}, true, {568, 640 - in}},
      {{568, -90}, true, {568, in}},
  };
  for (const Case& c : cases) {
    Vec2 at;
    float radians = 0;
    ASSERT_EQ(HitDirection::edgePointFor(c.source, screen, in, &at, &radians), c.shows)
        << c.source.x << "," << c.source.y;
    if (!c.shows) continue;
    EXPECT_NEAR(at.x, c.at.x, 0.01f);
    EXPECT_NEAR(at.y, c.at.y, 0.01f);
    const Vec2 d = c.source - Vec2(568, 320);
    EXPECT_NEAR(radians, std::atan2(d.y, d.x), 1e-5);
  }
  // A corner: the point stays on the inset border, on the line to the shooter.
  Vec2 at;
  ASSERT_TRUE(HitDirection::edgePointFor({5000, 5000}, screen, in, &at, nullptr));
  EXPECT_NEAR(at.y, 640 - in, 0.01f);
  EXPECT_LT(at.x, 1136 - in + 0.01f);

  // Through the battle: a bot far off hits the player, and the wedge shows on that side.
  GameLayer* layer = landedBattle(1);
  RoleSprite* player = layer->getPlayer();
  RoleSprite* bot = aBot();
  ASSERT_TRUE(player && bot);
  env.frames(1);
  bot->setPositionAndZOrder(player->getPosition() + Vec2(2500, 0));
  player->getHurt(10, bot);
  EXPECT_EQ(player->getHitsFromRoles(), 1);
  env.frames(1);
  auto* hits = dynamic_cast<HitDirection*>(layer->getChildByName("HitDirection"));
  ASSERT_NE(hits, nullptr);
  ASSERT_TRUE(hits->getWedge()->isVisible());
  const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
  EXPECT_GT(hits->getWedge()->getPositionX(), visible.width / 2);
  env.frames(120);
  EXPECT_FALSE(hits->getWedge()->isVisible());
}

}  // namespace
}  // namespace game
