// After the player's death the match is watched on: the camera follows the killer (or the kill
// leader after the gas or a strike), the keys and the pad switch between the living, a watched
// role's death moves the camera on, and Continue shows the end panel with the result and the
// payout a loss has without watching; a match watched on replays with every hash matching.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/input/key_input.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "game/actors/RoleSprite.h"
#include "game/app/PadFocus.h"
#include "game/data/DataManager.h"
#include "game/kit/SceneManager.h"
#include "game/kit/TipKind.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/GameLayer.h"
#include "game/screens/match/KeyCap.h"
#include "game/screens/match/WatchPanel.h"
#include "game/world/GameMap.h"
#include "game/world/MiniMap.h"
#include "game/world/SpriteManager.h"
#include "game/world/WatchRule.h"
#include "host/autoplay.h"
#include "host/replay.h"
#include "tests/support/battle_world.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

TEST(WatchRuleTest, WhomToWatchFirstNextAndAfterADeath) {
  const std::vector<Watchable> living = {
      {7, "Gale", 1}, {3, "Ash", 2}, {12, "Moss", 2}, {5, "Fen", 0}};
  EXPECT_EQ(killLeader(living), 3);  // two kills each: the lower name index
  EXPECT_EQ(killLeader({}), 0);
  EXPECT_EQ(firstToWatch(living, "Gale"), 7);  // the living killer
  EXPECT_EQ(firstToWatch(living, "Rook"), 3);  // a dead killer: the kill leader
  EXPECT_EQ(firstToWatch(living, ""), 3);      // the gas or a strike: the kill leader
  EXPECT_EQ(firstToWatch({}, "Gale"), 0);

  struct Step {
    int from, step, to;
  };
  const Step steps[] = {{3, +1, 5}, {5, +1, 7}, {12, +1, 3}, {3, -1, 12}, {7, -1, 5},
                        {4, +1, 5}, {4, -1, 3}, {99, +1, 3}, {1, -1, 12}, {7, +2, 12}};
  for (const Step& s : steps)
    EXPECT_EQ(nextToWatch(living, s.from, s.step), s.to) << s.from << " by " << s.step;
  EXPECT_EQ(nextToWatch({{4, "Solo", 0}}, 4, +1), 4);
  EXPECT_EQ(nextToWatch({}, 4, +1), 0);

  EXPECT_EQ(afterDeathOf(living, 6, "Moss"), 12);  // to the killer
  EXPECT_EQ(afterDeathOf(living, 6, "Rook"), 7);   // a killer dead too: the next after 6
  EXPECT_EQ(afterDeathOf(living, 12, ""), 3);      // the gas: round to the first
  EXPECT_EQ(afterDeathOf({}, 12, ""), 0);
}

class WatchAfterLossTest : public ::testing::Test {
 protected:
  void SetUp() override { env.bootToLobby(); }
  void TearDown() override {
    GameLayer::setWatchAfterDeath(true);
    engine::KeyInput::getInstance().releaseAll();
  }
  GameLayer* landedBattle(int bots) {
    testing_support::recordPrepareBots(bots);
    GameLayer* layer = GameLayer::createLayer({0.5f, 0.5f});
    held = layer;
    SceneManager::getInstance()->addLayer(layer);
    SceneManager::getInstance()->startGame();
    env.frames(1);
    return layer;
  }
  // The living bots by name index, lowest first.
  std::vector<RoleSprite*> bots() const {
    std::vector<RoleSprite*> out;
    for (RoleSprite* r : SpriteManager::getInstance()->getRoles())
      if (r->getIsAI() && r->getIsAlive()) out.push_back(r);
    std::sort(out.begin(), out.end(), [](const RoleSprite* a, const RoleSprite* b) {
      return a->getNameIndex() < b->getNameIndex();
    });
    return out;
  }
  static void tapKey(const std::string& key) {
    engine::KeyInput::getInstance().keyChanged(key, true);
    engine::KeyInput::getInstance().keyChanged(key, false);
  }
  bool shown(GameLayer* layer, const char* name) const {
    engine::Node* n = UIUtils::seekNodeByName(layer, name);
    for (; n; n = n->getParent())
      if (!n->isVisible()) return false;
    return UIUtils::seekNodeByName(layer, name) != nullptr;
  }
  std::string text(GameLayer* layer, const char* name) const {
    auto* t = dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(layer->getRoot(), name));
    return t ? t->getString() : "<missing>";
  }
  RoleSprite* watched(GameLayer* layer) const {
    return layer->getWatchPanel() ? layer->getWatchPanel()->getWatched() : nullptr;
  }

  testing_support::GameEnv env;
  engine::RefPtr<GameLayer> held;
};

TEST_F(WatchAfterLossTest, TheCameraFollowsTheKillerOrAfterAHazardTheKillLeader) {
  struct Case {
    const char* what;
    int hazardTip;  // 0: shot by the second bot
  };
  const Case cases[] = {{"bullet", 0}, {"gas", Tip::GasDeath}, {"strike", Tip::StrikeDeath}};
  for (const Case& c : cases) {
    GameLayer* layer = landedBattle(4);
    std::vector<RoleSprite*> living = bots();
    ASSERT_EQ(living.size(), 4u) << c.what;
    living[2]->setKillNum(2);  // the kill leader
    SpriteManager* world = SpriteManager::getInstance();
    RoleSprite* expected = living[2];
    if (c.hazardTip == 0) {
      world->roleDeadByRole(layer->getPlayer(), living[1], 2003);
      expected = living[1];
    } else {
      world->roleDeadByHazard(layer->getPlayer(), c.hazardTip);
    }
    EXPECT_EQ(layer->getWatchPanel(), nullptr) << c.what;  // the death notice first
    env.frames(62);
    ASSERT_NE(layer->getWatchPanel(), nullptr) << c.what;
    EXPECT_EQ(watched(layer), expected) << c.what;
    EXPECT_NE(layer->getWatchPanel()->getBannerText().find(expected->getRoleName()),
              std::string::npos)
        << c.what;
    EXPECT_FALSE(shown(layer, "panel_end")) << c.what;
    EXPECT_FALSE(shown(layer, "btn_shoot")) << c.what;
    EXPECT_TRUE(shown(layer, "btn_watch_continue")) << c.what;
    // The camera glides onto the watched role and stays with it.
    env.frames(60);
    const engine::Vec2 at = expected->getPosition();
    EXPECT_LT(layer->getWatchPanel()->getFocus().distance(at), 5) << c.what;
    EXPECT_FALSE(world->isFarFormPlayer(at)) << c.what;
    // The minimap's dot is where the camera looks too, not on the player's body.
    MiniMap* mini = world->getMinimap();
    ASSERT_NE(mini, nullptr) << c.what;
    const engine::Vec2 dot = mini->getPlayerMarker()->getPosition() * (1 / mini->getMiniScale());
    EXPECT_LT(dot.distance(at), 5) << c.what;
    EXPECT_GT(dot.distance(layer->getPlayer()->getPosition()), 5) << c.what;
  }
}

TEST_F(WatchAfterLossTest, KeysSwitchBetweenTheLivingAndADeathMovesTheCameraOn) {
  GameLayer* layer = landedBattle(5);
  std::vector<RoleSprite*> b = bots();
  ASSERT_EQ(b.size(), 5u);
  SpriteManager* world = SpriteManager::getInstance();
  world->roleDeadByRole(layer->getPlayer(), b[0], 2003);
  env.frames(62);
  ASSERT_EQ(watched(layer), b[0]);

  world->roleDeadByHazard(b[1], Tip::GasDeath);  // the next one in line is gone
  tapKey("X");
  EXPECT_EQ(watched(layer), b[2]);
  tapKey("Z");
  EXPECT_EQ(watched(layer), b[0]);
  tapKey("Pad leftshoulder");  // back round the end
  EXPECT_EQ(watched(layer), b[4]);
  ASSERT_TRUE(env.tap("btn_watch_next"));
  EXPECT_EQ(watched(layer), b[0]);

  // The watched role is shot: to its killer. Then it falls in the gas: to the next living one.
  world->roleDeadByRole(b[0], b[3], 2003);
  env.frames(1);
  EXPECT_EQ(watched(layer), b[3]);
  world->roleDeadByHazard(b[3], Tip::GasDeath);
  env.frames(1);
  EXPECT_EQ(watched(layer), b[4]);
  EXPECT_NE(layer->getWatchPanel()->getBannerText().find(b[4]->getRoleName()), std::string::npos);

  // The last one standing is watched to the end; once nobody is left, the results show.
  world->roleDeadByHazard(b[2], Tip::GasDeath);
  env.frames(1);
  EXPECT_EQ(watched(layer), b[4]);
  EXPECT_FALSE(layer->getEndResult().win);  // the last bot's survival wins the player nothing
  world->roleDeadByHazard(b[4], Tip::GasDeath);
  env.frames(1);
  EXPECT_EQ(layer->getWatchPanel(), nullptr);
  EXPECT_TRUE(shown(layer, "panel_end"));
}

// One lost match on a fresh profile, watched on or not: what it paid and counted.
struct Outcome {
  int coins = 0;
  std::vector<int> statistics;
  EndResult result;
  std::string panelCoins;
};

Outcome loseOnce(bool watch) {
  testing_support::GameEnv env;
  env.bootToLobby();
  GameLayer::setWatchAfterDeath(watch);
  testing_support::recordPrepareBots(6);
  engine::RefPtr<GameLayer> layer(GameLayer::createLayer({0.5f, 0.5f}));
  SceneManager::getInstance()->addLayer(layer.get());
  SceneManager::getInstance()->startGame();
  env.frames(1);
  DataManager* dm = DataManager::getInstance();
  SpriteManager* world = SpriteManager::getInstance();
  RoleSprite* player = layer->getPlayer();
  player->setKillNum(2);
  const int coinsBefore = dm->getCoinNum();
  auto aBot = [world] {
    for (RoleSprite* r : world->getRoles())
      if (r->getIsAI() && r->getIsAlive()) return r;
    return static_cast<RoleSprite*>(nullptr);
  };
  world->roleDeadByRole(player, aBot(), 2003);
  env.frames(62);
  EXPECT_EQ(layer->getWatchPanel() != nullptr, watch);
  auto* panel = UIUtils::seekNodeByName(layer.get(), "panel_end");
  if (watch) {
    // The match runs on, its cycle too, but the player's seconds stand still; a bullet the
    // dead player fired still kills, and pays nothing more.
    const float statusTime = layer->getStatusTime();
    const double seconds = layer->getElapsedTime();
    world->roleDeadByRole(aBot(), player, 2003);
    env.frames(240);
    EXPECT_NE(layer->getStatusTime(), statusTime);
    EXPECT_EQ(layer->getElapsedTime(), seconds);
    EXPECT_FALSE(panel->isVisible());
    engine::KeyInput::getInstance().keyChanged("Return", true);
    engine::KeyInput::getInstance().keyChanged("Return", false);
    EXPECT_EQ(layer->getWatchPanel(), nullptr);
  }
  EXPECT_TRUE(panel->isVisible());
  auto* total = dynamic_cast<engine::ui::Text*>(
      UIUtils::seekNodeByName(layer->getRoot(), "text_end_totalcoinnum"));
  Outcome o{dm->getCoinNum() - coinsBefore, dm->getGameData(), layer->getEndResult(),
            total ? total->getString() : ""};
  env.frames(121);
  EXPECT_TRUE(UIUtils::seekNodeByName(layer.get(), "btn_end_back")->isVisible());
  EXPECT_EQ(dm->getCoinNum() - coinsBefore, o.coins);  // paid once
  GameLayer::setWatchAfterDeath(true);
  return o;
}

TEST(WatchPayoutTest, ContinueShowsTheResultAndPayoutALossHasWithoutWatching) {
  const Outcome plain = loseOnce(false);
  const Outcome watched = loseOnce(true);
  EXPECT_GT(plain.coins, 0);
  EXPECT_EQ(watched.coins, plain.coins);
  EXPECT_EQ(watched.statistics, plain.statistics);
  EXPECT_EQ(watched.result.rank, plain.result.rank);
  EXPECT_EQ(watched.result.kills, 2);
  EXPECT_EQ(watched.result.kills, plain.result.kills);
  EXPECT_EQ(watched.result.survival, plain.result.survival);
  EXPECT_EQ(watched.panelCoins, std::to_string(plain.coins));
  EXPECT_EQ(watched.panelCoins, plain.panelCoins);
}

TEST_F(WatchAfterLossTest, ThePadReachesContinueAndTheCapsShowItsButtons) {
  PadFocus::install();
  GameLayer* layer = landedBattle(3);
  SpriteManager::getInstance()->roleDeadByRole(layer->getPlayer(), bots()[0], 2003);
  env.frames(62);
  ASSERT_NE(layer->getWatchPanel(), nullptr);
  EXPECT_EQ(PadFocus::scope(), layer);

  engine::Node* proceed = UIUtils::seekNodeByName(layer, "btn_watch_continue");
  ASSERT_NE(proceed, nullptr);
  auto* cap = dynamic_cast<KeyCap*>(proceed->getChildByName("KeyCap"));
  ASSERT_NE(cap, nullptr);
  cap->refresh();
  EXPECT_EQ(cap->getText(), "Enter");
  engine::KeyInput::getInstance().setLastDevice(engine::InputDevice::Pad);
  cap->refresh();
  EXPECT_EQ(cap->getText(), "A");

  // The d-pad towards the button, from wherever the focus starts.
  engine::ui::FocusNavigator& pad = engine::ui::FocusNavigator::getInstance();
  auto middle = [](const engine::Node* n) {
    return n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2});
  };
  const engine::Vec2 goal = middle(proceed);
  for (int step = 0; step < 12 && pad.focused() != proceed; ++step) {
    if (!pad.focused()) {
      tapKey("Pad dpdown");
      continue;
    }
    const engine::Vec2 at = middle(pad.focused());
    if (std::abs(goal.y - at.y) > std::abs(goal.x - at.x))
      tapKey(goal.y < at.y ? "Pad dpdown" : "Pad dpup");
    else
      tapKey(goal.x < at.x ? "Pad dpleft" : "Pad dpright");
  }
  ASSERT_EQ(pad.focused(), proceed) << (pad.focused() ? pad.focused()->getName() : "none");
  tapKey("Pad a");
  env.frames(1);
  EXPECT_EQ(layer->getWatchPanel(), nullptr);
  EXPECT_TRUE(shown(layer, "panel_end"));
  engine::KeyInput::getInstance().setLastDevice(engine::InputDevice::Keyboard);
  PadFocus::uninstall();
}

TEST(WatchReplayTest, AMatchThePlayerWatchedOnReplaysWithEveryHashMatching) {
  // Recorded: an idle player loses, then watches, switches and goes on to the results.
  const std::string path = [] {
    testing_support::GameEnv env;
    const std::string file = env.profile.file("watched.replay");
    host::ReplayRecorder recorder(file, "", 1136, 640);
    std::FILE* quiet = std::fopen("/dev/null", "w");
    host::Autoplay pilot(1, quiet, host::Pilot::Idle);
    GameLayer::setWatchAfterDeath(true);  // the pilot turned it off
    env.bootToLobby();
    GameLayer* battle = nullptr;
    for (int frame = 0; frame < 60 * 3600 && recorder.lastWritten().empty(); ++frame) {
      env.frames(1);
      recorder.passDone();
      pilot.afterFrame();
      battle = SceneManager::getInstance()->getGameLayer();
    }
    EXPECT_EQ(recorder.lastWritten(), file);
    EXPECT_TRUE(battle && battle->getIsGameOver() && !battle->getEndResult().win);
    EXPECT_TRUE(battle && battle->getWatchPanel());
    for (const char* key : {"X", "Z", "Return"}) {
      env.frames(30);
      engine::KeyInput::getInstance().keyChanged(key, true);
      engine::KeyInput::getInstance().keyChanged(key, false);
    }
    EXPECT_TRUE(battle && !battle->getWatchPanel());
    std::fclose(quiet);
    SpriteManager::destroyInstance();
    engine::KeyInput::getInstance().releaseAll();
    // Kept beside the test's own folder, which goes with its environment.
    const std::string kept = ::testing::TempDir() + "watched-loss.replay";
    std::rename(file.c_str(), kept.c_str());
    return kept;
  }();

  host::ReplayFile file;
  std::string error;
  ASSERT_TRUE(host::loadReplay(path, file, error)) << error;
  std::remove(path.c_str());
  testing_support::GameEnv env;
  env.bootToLobby();
  std::FILE* quiet = std::fopen("/dev/null", "w");
  host::ReplayPlayer player(file, "watched.replay", nullptr, quiet, quiet);
  player.begin();
  while (player.step() == host::ReplayPlayer::Status::Running) {
  }
  std::fclose(quiet);
  EXPECT_EQ(player.status(), host::ReplayPlayer::Status::Done);
  EXPECT_GT(player.hashesMatched(), 10);
  SpriteManager::destroyInstance();
  engine::KeyInput::getInstance().releaseAll();
}

}  // namespace
}  // namespace game
