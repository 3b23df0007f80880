// What the world tells the match screens, heard without any screen: deaths in the order the battle
// screen needs them (the player's death notice before the end of the match), and the player's
// pickups.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/RoleSprite.h"
#include "game/data/WeaponKinds.h"
#include "game/kit/ContentRecords.h"
#include "game/kit/MatchEvents.h"
#include "game/kit/PlayerDeath.h"
#include "game/kit/TipKind.h"
#include "game/world/FXTree.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"
#include "tests/support/battle_world.h"

namespace game {
namespace {

using engine::Vec2;

// Writes each call down as one line.
class Recorder : public MatchEvents {
 public:
  // Recorder flattens each call into one string, so a test can compare the whole sequence, order
  // included, with a single vector comparison.
  void updateSurvivalNum(int count) override { say("survivors " + std::to_string(count)); }
  void updateRank() override { say("rank"); }
  void notePlayerDeath(const PlayerDeath& death) override {
    // A cause that is neither Bullet nor Gas is written as "strike".
    const char* cause = death.cause == DeathCause::Bullet ? "bullet"
                        : death.cause == DeathCause::Gas  ? "gas"
                                                          : "strike";
    say(std::string("death ") + cause + " " + death.killer + " " + std::to_string(death.weaponId));
  }
  void gameOver(bool won) override { say(won ? "over won" : "over lost"); }
  void showTips(int type, const std::string& a, const std::string& b, int n) override {
    // The separators are written even when a or b is empty, so a tip with one name has two spaces
    // before the number, as in "tips 7 name  0".
    say("tips " + std::to_string(type) + " " + a + " " + b + " " + std::to_string(n));
  }
  void refushClipNum() override { say("clip"); }
  void updateAttPanel(int attType) override { say("attribute " + std::to_string(attType)); }
  void showPickupBtn(ItemSprite* item) override {
    say("pickup " + std::to_string(item->getItemType()));
  }
  void hidePickupBtn() override { say("no pickup"); }
  void showUpgrade(const std::vector<AttData>& offers) override {
    say("upgrades " + std::to_string(offers.size()));
  }

  // Public so that a test can clear what was told while it set up its world.
  std::vector<std::string> heard;

 private:
  void say(const std::string& line) { heard.push_back(line); }
};

class MatchEventsTest : public ::testing::Test {
 protected:
  // The world reports through one global listener pointer. The recorder dies with the fixture, so
  // TearDown has to unhook it or the pointer would dangle.
  void SetUp() override { setMatchEvents(&recorder); }
  void TearDown() override { setMatchEvents(nullptr); }
  Recorder recorder;
};

TEST_F(MatchEventsTest, DeathsAreToldInTheOrderTheBattleScreenNeeds) {
  // The names are copied while both roles are alive, so the expected lines can be built after a
  // death without asking the dead role.
  struct Roles {
    RoleSprite* player;
    RoleSprite* bot;
    std::string p, b;  // their names
  };
  // heard is a function rather than a plain list because the names in the expected lines are known
  // only once that case's world exists.
  struct Case {
    const char* what;
    std::function<void(SpriteManager*, const Roles&)> happen;
    std::function<std::vector<std::string>(const Roles&)> heard;
  };
  // A kill is reported with the bullet's kind, which is the weapon id plus kBulletKindOffset. The
  // player's death notice must carry the plain id again, hence the 1005 expected for the rocket.
  const int rocket = 1005 + kBulletKindOffset, rifle = 1003 + kBulletKindOffset;
  const Case cases[] = {
      {"the player shoots a bot",
       [&](SpriteManager* w, const Roles& r) { w->roleDeadByRole(r.bot, r.player, rifle); },
       [](const Roles& r) -> std::vector<std::string> {
         // The killer's name comes before the victim's. Three roles minus one leaves "survivors
         // 2", and a first kill brings no kill-count tip.
         return {"tips 9 " + r.p + " " + r.b + " 0", "rank", "survivors 2"};
       }},
      {"a bot shoots the player",
       [&](SpriteManager* w, const Roles& r) { w->roleDeadByRole(r.player, r.bot, rocket); },
       [](const Roles& r) -> std::vector<std::string> {
         // The notice with cause, killer and weapon must precede "over lost". The player's own
         // death brings no survivors line.
         return {"tips 9 " + r.b + " " + r.p + " 0", "rank", "death bullet " + r.b + " 1005",
                 "over lost"};
       }},
      {"the gas takes the player",
       [](SpriteManager* w, const Roles& r) { w->roleDeadByHazard(r.player, Tip::GasDeath); },
       [](const Roles& r) -> std::vector<std::string> {
         // A hazard has no killer: the killer's name is empty, which gives two spaces, the weapon
         // is 0, and no "rank" follows because nobody gained a kill.
         return {"tips 7 " + r.p + "  0", "death gas  0", "over lost"};
       }},
      {"a strike takes a bot",
       [](SpriteManager* w, const Roles& r) { w->roleDeadByHazard(r.bot, Tip::StrikeDeath); },
       [](const Roles& r) -> std::vector<std::string> {
         return {"tips 8 " + r.b + "  0", "survivors 2"};
       }},
  };
  for (const Case& c : cases) {
    // Each case gets a world of its own, so deaths and kill counts from one row don't reach the
    // next.
    testing_support::BattleWorld w(1);
    Roles r;
    r.player = w.addPlayer({1200, 1200}, 1003);
    r.bot = w.addBot({1300, 1200}, 1005);
    // This third role is the reason a dead bot leaves two survivors.
    w.addBot({1400, 1400}, 0);
    r.p = r.player->getRoleName();
    r.b = r.bot->getRoleName();
    // Drops anything heard while the roles were added, so only the death itself is compared.
    recorder.heard.clear();
    c.happen(w.world, r);
    EXPECT_EQ(recorder.heard, c.heard(r)) << c.what;
  }
}

TEST_F(MatchEventsTest, AKillAfterTheFirstIsCalledOutWithTheKillerCount) {
  testing_support::BattleWorld w(1);
  RoleSprite* player = w.addPlayer({1200, 1200}, 1003);
  RoleSprite* first = w.addBot({1300, 1200}, 0);
  RoleSprite* second = w.addBot({1400, 1200}, 0);
  const std::string p = player->getRoleName(), b = second->getRoleName();
  const int rifle = 1003 + kBulletKindOffset;
  w.world->roleDeadByRole(first, player, rifle);
  // Only the second kill is under test; the first serves to bring the player's count to one.
  recorder.heard.clear();
  w.world->roleDeadByRole(second, player, rifle);
  // Tip 10 carries the killer, an empty second name and the count 2. It comes between the kill
  // line and "rank", and three roles minus two deaths leave one survivor.
  EXPECT_EQ(recorder.heard, (std::vector<std::string>{"tips 9 " + p + " " + b + " 0",
                                                      "tips 10 " + p + "  2", "rank",
                                                      "survivors 1"}));
}

TEST_F(MatchEventsTest, ThePlayerHearsOfTheNearestWeaponAndOfAttributesTaken) {
  testing_support::BattleWorld w(1);
  const Vec2 at = w.freePoint(120);
  RoleSprite* player = w.addPlayer(at, 0);
  player->getFXNode()->update();
  // Items are placed as offsets from the player's point, so the length of each offset is its
  // distance: (90, 0) is 90 away and (0, 30) is 30.
  auto addItem = [&](int kind, Vec2 p, int level) {
    ItemSprite* item = w.world->createItemSprite(kind, p, level);
    w.map->getDynamicLayer()->addChild(item);
    return item;
  };
  // A weapon beyond reach (80) with an item near enough to be looked at: no button.
  addItem(1002, at + Vec2(90, 0), 0);
  addItem(2, at + Vec2(0, 30), 0);  // level 0: nothing to take
  w.world->checkCollision(player, {1, 0});
  // One "no pickup" and no attribute line: the weapon is out of reach and the level 0 item changes
  // nothing.
  EXPECT_EQ(recorder.heard, (std::vector<std::string>{"no pickup"}));

  recorder.heard.clear();
  // Both new weapons are within 80, at 70 and 40. The nearer one is added last here, but it is the
  // distance that decides: 1003 is offered.
  addItem(1005, at + Vec2(-70, 0), 0);
  addItem(1003, at + Vec2(0, -40), 0);
  w.world->checkCollision(player, {1, 0});
  EXPECT_EQ(recorder.heard, (std::vector<std::string>{"pickup 1003"}));

  recorder.heard.clear();
  // The RefPtr holds the item for the rest of the test, whatever taking it does to its place in
  // the layer.
  engine::RefPtr<ItemSprite> keep(addItem(3, at + Vec2(20, 0), 2));
  w.world->checkCollision(player, {1, 0});
  // Attribute kinds count from 1 and the levels from index 0, so kind 3 is read at index 2.
  EXPECT_EQ(player->getAttLv()[2], 2);
  // The attribute is told before the weapon offer, and the offer is made again because 1003 still
  // lies within reach.
  EXPECT_EQ(recorder.heard, (std::vector<std::string>{"attribute 3", "pickup 1003"}));
}

}  // namespace
}  // namespace game
