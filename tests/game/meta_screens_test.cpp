// The pre-match choice, the chest screen, the tasks screen and the career record, and the lobby's
// road to every screen: each button and each --screen name opens its screen, which draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/base/director.h"
#include "engine/bridge/host_bridge.h"
#include "engine/platform/headless_view.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "game/actors/InfoTips.h"
#include "game/app/HostCallbacks.h"
#include "game/app/MainScene.h"
#include "game/data/DataManager.h"
#include "game/data/Purchases.h"
#include "game/kit/AdsUtils.h"
#include "game/kit/ReplayOffer.h"
#include "game/kit/SceneManager.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/RankLayer.h"
#include "game/screens/meta/BoxLayer.h"
#include "game/screens/meta/ChooseLayer.h"
#include "game/screens/meta/GunLayer.h"
#include "game/screens/meta/SkinNode.h"
#include "game/screens/meta/TaskLayer.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

// Each test gets its own GameEnv, already in the lobby. The static helpers fetch the singletons on
// each call instead of keeping a pointer, which matters where a test restarts the profile halfway.
class MetaScreensTest : public ::testing::Test {
 protected:
  void SetUp() override { env.bootToLobby(); }
  static DataManager* dm() { return DataManager::getInstance(); }
  static SceneManager* hub() { return SceneManager::getInstance(); }
  template <class T>
  T* open(const char* name) {
    // Gives null when the dialog did not appear under this name or is of another type than T.
    hub()->addDialogByName(name);
    env.frames(20);  // past the pop-in
    return dynamic_cast<T*>(MainScene::g_mainScene->getChildByName(name));
  }
  static bool isOpen(const char* name) {
    return MainScene::g_mainScene->getChildByName(name) != nullptr;
  }
  testing_support::GameEnv env;
};

// ---- Pre-match choice ----------------------------------------------------------------------

TEST_F(MetaScreensTest, TheChoiceOffersFourDistinctUnownedTrialSkins) {
  // The offers are drawn at random, so one draw proves little; the rules are checked over forty.
  for (int round = 0; round < 40; ++round) {
    const std::vector<int> offers = ChooseLayer::drawOffers();
    ASSERT_EQ(offers.size(), 4u);
    // A set drops repeats, so a size of 4 means four different skins.
    EXPECT_EQ(std::set<int>(offers.begin(), offers.end()).size(), 4u);
    for (int id : offers) {
      EXPECT_TRUE(id >= 21 && id <= 34) << id;
      EXPECT_FALSE(dm()->getSkinStatusByIndex(id)) << id;
    }
  }
  // Owning 21 to 30 leaves just four skins of the range, which forces the draw. The result is
  // sorted because the order of the offers isn't fixed.
  for (int id = 21; id <= 30; ++id) dm()->openSkinStatusByIndex(id);
  std::vector<int> offers = ChooseLayer::drawOffers();
  std::sort(offers.begin(), offers.end());
  EXPECT_EQ(offers, (std::vector<int>{31, 32, 33, 34}));
}

TEST_F(MetaScreensTest, ATrialVideoChoosesTheSkinForOneMatchAndBackClearsIt) {
  auto* choose = open<ChooseLayer>("ChooseLayer");
  ASSERT_NE(choose, nullptr);
  // The cards must all exist before getCard and getShownSkins are indexed below.
  ASSERT_TRUE(choose->getIsAllCardsMade());
  EXPECT_EQ(choose->getShownSkins().front(), 4);  // the worn skin first
  EXPECT_EQ(choose->getCard(0)->getStateName(), "useed");

  SkinNode* offer = choose->getCard(3);
  // Cards and shown skins share an index, so entry 3 is the skin on card 3.
  const int trialSkin = choose->getShownSkins()[3];
  engine::ui::Button* ads = offer->getTrialButton();
  // Makes sure that this card's trial button is the one that plays a video before it is pressed.
  ASSERT_EQ(ads->getName(), "ads");
  // A press needs Began and then Ended. Both go straight to the layer's handler, so the button's
  // place on the screen plays no part.
  choose->dealButtonTouch(ads, engine::ui::TouchEventType::Began);
  choose->dealButtonTouch(ads, engine::ui::TouchEventType::Ended);
  stormcircuit_seeSuccess();  // the host reports the video watched
  env.frames(20);
  EXPECT_EQ(dm()->getNowChooseFreeSkinIndex(), trialSkin);
  // The trial skin counts as worn, and the card of the real one falls back from "useed" to "use".
  EXPECT_EQ(dm()->getNowUseSkinIndex(), trialSkin);
  EXPECT_EQ(offer->getStateName(), "useed");
  EXPECT_EQ(choose->getCard(0)->getStateName(), "use");

  ASSERT_TRUE(env.tap("btn_back"));
  EXPECT_FALSE(isOpen("ChooseLayer"));
  // -1 means that no trial is chosen. The worn skin is then 4 again, so the trial never replaced
  // it in the profile.
  EXPECT_EQ(dm()->getNowChooseFreeSkinIndex(), -1);
  EXPECT_EQ(dm()->getNowUseSkinIndex(), 4);
  EXPECT_TRUE(dm()->getFreeSkinByIndex(trialSkin));  // granted until a match uses it
}

// The level's tabs show the profile's level and change it with a tap.
TEST_F(MetaScreensTest, TheChoiceShowsTheLevelAndATabChangesIt) {
  ASSERT_NE(open<ChooseLayer>("ChooseLayer"), nullptr);
  // Which of the two pictures a level's button shows.
  auto tabImage = [](const char* name) -> std::string {
    // A missing tab comes back as text, so the comparison fails with a readable message instead of
    // a null pointer being used.
    auto* tab = UIUtils::seekNodeByName<engine::ui::Button>(MainScene::g_mainScene, name);
    if (!tab) return std::string("no tab ") + name;
    const auto& frames = engine::SpriteFrameCache::getInstance();
    // A button doesn't tell the name of its picture, so its current frame is compared with the two
    // known ones.
    for (const char* picture : {"btn_orange_s.png", "btn_blue_s.png"})
      if (tab->getNormalFrame() == frames.getSpriteFrameByName(picture)) return picture;
    return "another picture";
  };
  EXPECT_EQ(tabImage("btn_level_recruit"), "btn_orange_s.png");  // a new profile's level
  EXPECT_EQ(tabImage("btn_level_veteran"), "btn_blue_s.png");
  ASSERT_TRUE(env.tap("btn_level_veteran"));
  // The tap must change both the stored level and the pictures of the two tabs, the old one as
  // well as the new.
  EXPECT_EQ(dm()->getDifficulty(), Difficulty::Veteran);
  EXPECT_EQ(tabImage("btn_level_veteran"), "btn_orange_s.png");
  EXPECT_EQ(tabImage("btn_level_recruit"), "btn_blue_s.png");
}

// After three matches at Recruit the choice suggests Standard, once for good.
TEST_F(MetaScreensTest, StandardIsSuggestedOnceAfterTheThirdMatch) {
  // Opens the screen afresh for each question, since a suggestion can only appear on opening. The
  // visibility is read before btn_back closes the dialog that owns the line.
  auto suggestionShows = [this] {
    open<ChooseLayer>("ChooseLayer");
    engine::Node* line = UIUtils::seekNodeByName(MainScene::g_mainScene, "img_level_suggest");
    const bool shown = line && line->isVisible();
    EXPECT_TRUE(env.tap("btn_back"));
    env.frames(20);
    return shown;
  };
  for (int match = 1; match <= 2; ++match) {
    // Each call records one finished match.
    dm()->gameOverData(10, 0, 60);
    EXPECT_FALSE(suggestionShows()) << "after match " << match;
  }
  dm()->gameOverData(10, 0, 60);
  EXPECT_TRUE(suggestionShows());
  // No match was played since the line above, so only the earlier showing can be what hides it
  // now.
  EXPECT_FALSE(suggestionShows());
  // Kept in the profile: said once for good, not once per run.
  env.restartProfile();
  // Read from the profile after the restart, so the mark must have been saved.
  EXPECT_TRUE(dm()->getIsStandardSuggested());
}

// ---- Chests ---------------------------------------------------------------------------------

TEST_F(MetaScreensTest, PaidChestsChargeOnlyWhenTheyCanPay) {
  struct {
    // Chest 2 costs 30 gems and chest 3 costs 50, so 29 is one gem short and the next rows pay
    // exactly. Skins opened by a row stay open for later ones, which is why the row that owns 23
    // to 26 comes last.
    int chest, gems;
    std::vector<int> owned;
    bool opens;
    int gemsAfter;
  } cases[] = {
      {2, 29, {}, false, 29},
      {2, 30, {}, true, 0},
      {3, 50, {}, true, 0},
      {2, 100, {23, 24, 25, 26}, false, 100},  // "already owned" charges nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gems);
    // setGemNum adds to the balance, so the old amount is taken off in the same call. After the
    // first row leaves 29, the second adds -29 + 30 = 1 and starts with 30.
    dm()->setGemNum(-dm()->getGemNum() + c.gems);
    for (int id : c.owned) dm()->openSkinStatusByIndex(id);
    auto* box = open<BoxLayer>("BoxLayer");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(env.tap("btn_open_" + std::to_string(c.chest)));
    EXPECT_EQ(isOpen("OpenBoxLayer"), c.opens);
    EXPECT_EQ(dm()->getGemNum(), c.gemsAfter);
    // Runs for each row, including those where no chest opened, so that the next row starts from
    // the lobby.
    hub()->removeLayerByName("OpenBoxLayer");
    hub()->removeLayerByName("BoxLayer");
    env.frames(1);
  }
}

TEST_F(MetaScreensTest, APaidChestGivesAPieceOfTheOnlyUnownedSkin) {
  // Chest 2 holds pieces of skins 23 to 26. Opening three of them leaves 25 as the only possible
  // award, so the random draw has a known result.
  for (int id : {23, 24, 26}) dm()->openSkinStatusByIndex(id);
  EXPECT_EQ(BoxLayer::unownedPieceSkins(2), std::vector<int>{25});
  dm()->setGemNum(30);
  open<BoxLayer>("BoxLayer");
  ASSERT_TRUE(env.tap("btn_open_2"));
  TreasureAward held;
  // The award is on record as held while the chest's dialog is still open. For a piece, awardType
  // is the skin's id and awardNum the number of pieces.
  ASSERT_TRUE(Purchases::heldChest(held));
  EXPECT_EQ(held.boxType, 2);
  EXPECT_EQ(held.awardType, 25);
  EXPECT_EQ(held.awardNum, 1);
}

TEST_F(MetaScreensTest, AChestAwardIsPaidOnceEvenWhenTheRunStopsBeforeItIsTaken) {
  dm()->setGemNum(50);
  // The award reads as chest 3, skin 28, one piece. The price is taken and the award noted in one
  // call: the gems are gone while the piece is not yet counted.
  ASSERT_TRUE(Purchases::chargeChest(50, {3, 28, 1}));
  EXPECT_EQ(dm()->getGemNum(), 0);
  EXPECT_EQ(dm()->getPieceNumBySkinId(28), 0);
  env.restartProfile();  // the run stops with the dialog open
  EXPECT_EQ(dm()->getGemNum(), 0);
  // The next start finds the held award and credits it.
  EXPECT_EQ(dm()->getPieceNumBySkinId(28), 1);
  TreasureAward held;
  EXPECT_FALSE(Purchases::heldChest(held));
  // A second start shows that the note was cleared when it was paid; otherwise the count would
  // rise to 2.
  env.restartProfile();
  EXPECT_EQ(dm()->getPieceNumBySkinId(28), 1);  // paid once

  // Taken normally: credited at once, nothing left for the next start.
  Purchases::holdChest({1, 1, 500});
  Purchases::takeChest({1, 1, 500});
  env.restartProfile();
  // 500 and not 1000: taking the award credits the coins and clears the note, so the start has
  // nothing left to pay.
  EXPECT_EQ(dm()->getCoinNum(), 500);
}

// ---- Tasks ----------------------------------------------------------------------------------

TEST_F(MetaScreensTest, TaskChestsOpenAtEveryThirtyPointsAndTheBarIsFractional) {
  // 35 points: chest 1 is ready, 2..4 look normal but ignore touches.
  for (int i = 0; i < 3; ++i) dm()->completeTask(0);  // 10 points each
  // Three tasks of 10 points give 30, just enough for the first chest; the 35 below is only passed
  // to the formula.
  EXPECT_EQ(dm()->getTaskPoint(), 30);
  // The bar is full at 120 points. 35 / 120 gives 29.17 percent, so the fraction must not be lost
  // to whole-number division.
  EXPECT_FLOAT_EQ(TaskLayer::barPercent(35), 35.0f / 120 * 100);
  EXPECT_NEAR(TaskLayer::barPercent(35), 29.17f, 0.01f);

  auto* tasks = open<TaskLayer>("TaskLayer");
  ASSERT_NE(tasks, nullptr);
  // The profile's 30 points of 120 are a quarter of the bar.
  EXPECT_FLOAT_EQ(tasks->getPointsBar()->getPercent(), 25.0f);
  EXPECT_TRUE(tasks->getChestButton(0)->isTouchEnabled());
  EXPECT_TRUE(tasks->getChestLight(0)->isVisible());
  for (int chest = 1; chest < 4; ++chest) {
    // A chest that isn't ready stays enabled, which keeps its normal look, and only its touches
    // are turned off. Disabled is kept for a chest already opened.
    EXPECT_TRUE(tasks->getChestButton(chest)->isEnabled());
    EXPECT_FALSE(tasks->getChestButton(chest)->isTouchEnabled());
  }
  const int gems = dm()->getGemNum();
  ASSERT_TRUE(env.tap("btn_box_1"));
  // The first chest pays 20 gems. Button names count from 1 and the profile's chests from 0, so
  // btn_box_1 is chest 0.
  EXPECT_EQ(dm()->getGemNum(), gems + 20);
  EXPECT_TRUE(dm()->getIsTaskBoxOpened(0));
  EXPECT_FALSE(tasks->getChestButton(0)->isEnabled());
  ASSERT_TRUE(env.tap("btn_box_1"));  // a second tap pays nothing
  EXPECT_EQ(dm()->getGemNum(), gems + 20);
}

TEST_F(MetaScreensTest, TheLastTaskChestClosesTheCycle) {
  // Marks the first three as opened directly in the profile, without going through the screen, so
  // that only the last is left.
  for (int chest = 0; chest < 3; ++chest) dm()->openTaskBox(chest);
  // 120 points, chests 1..3 open: chest 4 pays 80 and resets the cycle.
  for (int i = 0; i < 12; ++i) dm()->completeTask(0);
  // Twelve tasks of 10 points reach the 120 that the fourth chest needs.
  ASSERT_GE(dm()->getTaskPoint(), 120);
  const int gems = dm()->getGemNum();
  auto* tasks = open<TaskLayer>("TaskLayer");
  ASSERT_TRUE(env.tap("btn_box_4"));
  EXPECT_EQ(dm()->getGemNum(), gems + 80);
  // Opening the last chest sets the points back to 0, and the bar on the open screen must follow
  // at once.
  EXPECT_EQ(dm()->getTaskPoint(), 0);
  EXPECT_FLOAT_EQ(tasks->getPointsBar()->getPercent(), 0);
  for (int chest = 0; chest < 4; ++chest) {
    // The chests are closed again for the next cycle, yet with no points none of them may be
    // touched.
    EXPECT_FALSE(dm()->getIsTaskBoxOpened(chest));
    EXPECT_FALSE(tasks->getChestButton(chest)->isTouchEnabled());
  }
}

TEST_F(MetaScreensTest, AFinishedTaskIsClaimedOnce) {
  // Plays matches and opens boxes until the first task is done, whichever of the two it counts.
  // The limit of 50 keeps an unreachable target from looping forever.
  for (int n = 0; n < 50 && dm()->getTaskJinduByIndex(0) < dm()->getTaskNeedNum(0); ++n) {
    dm()->gameOverData(1, 9, 600);
    dm()->addOpenBoxTimes();
  }
  // Tells a finished task from a loop that merely ran into its limit.
  ASSERT_GE(dm()->getTaskJinduByIndex(0), dm()->getTaskNeedNum(0));
  auto* tasks = open<TaskLayer>("TaskLayer");
  const std::string need = std::to_string(dm()->getTaskNeedNum(0));
  auto* progress =
      dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(tasks, "text_task_jindu_1"));
  ASSERT_NE(progress, nullptr);
  // The last round may carry the progress past the target, but the text must stop at it.
  EXPECT_EQ(progress->getString(), need + "/" + need);  // never past the target
  engine::ui::Button* claim = tasks->getClaimButton(0);
  ASSERT_TRUE(claim->isEnabled());
  EXPECT_EQ(tasks->getClaimLabel(0)->getString(), dm()->getStringByName("text_lingqu"));
  const int gems = dm()->getGemNum(), points = dm()->getTaskPoint();
  // Two complete presses in a row. The second must do nothing, so the points rise by 10 and not by
  // 20.
  tasks->dealButtonTouch(claim, engine::ui::TouchEventType::Began);
  tasks->dealButtonTouch(claim, engine::ui::TouchEventType::Ended);
  tasks->dealButtonTouch(claim, engine::ui::TouchEventType::Began);
  tasks->dealButtonTouch(claim, engine::ui::TouchEventType::Ended);
  EXPECT_GT(dm()->getGemNum(), gems);
  EXPECT_EQ(dm()->getTaskPoint(), points + 10);
  EXPECT_FALSE(claim->isEnabled());
  EXPECT_EQ(tasks->getClaimLabel(0)->getString(), dm()->getStringByName("text_yilingqu"));
}

// ---- Career record --------------------------------------------------------------------------

TEST_F(MetaScreensTest, TheWeaponsPageTellsEachWeaponsDamage) {
  // A weapon with several hits per shot gets a multiplier after its range, here x3, and the others
  // get none. An unknown id gives "-" instead of a range.
  EXPECT_EQ(GunLayer::damageLine("Damage", 1002), "Damage  100-120 x3");
  EXPECT_EQ(GunLayer::damageLine("Damage", 1003), "Damage  48-53");
  EXPECT_EQ(GunLayer::damageLine("Damage", 1005), "Damage  300-360");
  EXPECT_EQ(GunLayer::damageLine("Damage", 9999), "Damage  -");
  SceneManager::getInstance()->addDialog(GunLayer::createLayer());
  env.frames(1);
  auto* line = dynamic_cast<engine::ui::Text*>(
      UIUtils::seekNodeByName(MainScene::g_mainScene, "text_damage_1"));
  ASSERT_NE(line, nullptr);
  // The expected text uses the same function with the translated label, so this checks that the
  // page's first row is weapon 1002 and that its label comes from the texts.
  EXPECT_EQ(
      line->getString(),
      GunLayer::damageLine(DataManager::getInstance()->getStringByName("ui_weapon_damage"), 1002));
}

TEST_F(MetaScreensTest, TheRecordFormatsEachStatistic) {
  struct {
    // The index i picks the format. 4 is a percentage; 5 is stored in hundredths, so 150 shows as
    // 1.50; 6 is a place, where 0 means none yet; 8 is seconds, so 125 becomes 2 * 60 + 5, or
    // 02:05, and a negative time shows as 00:00.
    int i, value;
    const char* shown;
  } cases[] = {{1, 12, "12"},    {4, 25, "25%"},    {4, 0, "0%"},    {5, 150, "1.50"},
               {5, 0, "0.00"},   {6, 3, "#3"},      {6, 0, "-"},     {8, 125, "02:05"},
               {8, 59, "00:59"}, {8, 600, "10:00"}, {8, 0, "00:00"}, {8, -5, "00:00"}};
  for (const auto& c : cases)
    EXPECT_EQ(RankLayer::formatValue(c.i, c.value), c.shown) << c.i << " " << c.value;
}

// "Watch last match" shows only when the host has a replay it can play; then it asks for it.
TEST_F(MetaScreensTest, CareerOffersTheLastMatchOnlyWhenTheHostCanPlayIt) {
  // Counts how often the host is asked; it is set to zero in each round.
  int asked = 0;
  engine::HostBridge::getInstance().registerStaticMethod(
      kHostClass, "watchLastMatch", "()V", [&asked](const engine::HostArgs&) { ++asked; });
  for (const bool watchable : {false, true}) {
    SCOPED_TRACE(watchable);
    // Set before the screen is opened, because each round checks the button on a newly opened
    // screen.
    setLastMatchWatchable(watchable);
    RankLayer* career = open<RankLayer>("RankLayer");
    ASSERT_NE(career, nullptr);
    engine::Node* watch = UIUtils::seekNodeByName(career, "btn_watch");
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->isVisible(), watchable);
    asked = 0;
    // The result isn't checked: in the first round the button is hidden, and what matters is that
    // the host isn't asked.
    env.tap("btn_watch");
    env.frames(2);
    EXPECT_EQ(asked, watchable ? 1 : 0);
    ASSERT_TRUE(env.tap("btn_back"));
    env.frames(30);
  }
  // The flag is global, so it is put back for the tests that follow.
  setLastMatchWatchable(false);
}

// ---- The lobby's road to every screen --------------------------------------------------------

TEST_F(MetaScreensTest, EveryLobbyButtonOpensItsScreen) {
  // Each row names the button to tap, the screen it must open and the button that closes it; the
  // tasks screen uses btn_close, the others btn_back.
  struct {
    const char* button;
    const char* screen;
    const char* close;
  } cases[] = {
      {"btn_start_solo", "ChooseLayer", "btn_back"}, {"btn_skin", "ShopLayer", "btn_back"},
      {"btn_gun", "GunLayer", "btn_back"},           {"btn_friend", "BoxLayer", "btn_back"},
      {"btn_rank", "RankLayer", "btn_back"},         {"btn_task", "TaskLayer", "btn_close"},
      {"btn_settings", "SettingsLayer", "btn_back"}};
  // The lobby's cog sits where a dialog's title ribbon runs: it hides while a dialog shows.
  engine::Node* cog =
      UIUtils::seekNodeByName(MainScene::g_mainScene->getChildByName("MainLayer"), "btn_settings");
  ASSERT_NE(cog, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(env.tap(c.button));
    // Gives the dialog time to finish its movement before anything is checked or tapped, here and
    // after closing.
    env.frames(30);
    EXPECT_TRUE(isOpen(c.screen));
    EXPECT_FALSE(cog->isVisible());
    ASSERT_TRUE(env.tap(c.close));
    env.frames(30);
    EXPECT_FALSE(isOpen(c.screen));
    EXPECT_TRUE(cog->isVisible());
  }
  // The task button slid aside while the tasks showed and is home again.
  engine::Node* task = UIUtils::seekNodeByName(MainScene::g_mainScene, "btn_task");
  env.frames(5);
  // Its x position is above 40 again only when it has slid back into the lobby.
  EXPECT_GT(task->getPositionX(), 40);
}

TEST_F(MetaScreensTest, LobbyNoticesRiseAboveTheCharactersHead) {
  ASSERT_TRUE(env.tap("btn_start_cp"));  // the team mode is not in this game: a notice says so
  InfoTips* tips = hub()->getTipsNode();
  ASSERT_NE(tips, nullptr);
  EXPECT_TRUE(tips->isVisible());
  // The character stands at 170 / 640 of the height, scaled 2.5: its head ends below 0.65.
  const float h = engine::Director::getInstance()->getVisibleSize().height;
  // The limit of 0.7 leaves some room above the head's 0.65.
  EXPECT_GT(tips->getPositionY(), h * 0.7f);
}

TEST_F(MetaScreensTest, EveryScreenByNameDrawsOverTheLobby) {
  // The bare lobby is captured once, and each screen's frame is compared with it.
  const std::vector<uint8_t> lobby = env.view()->capture();
  for (const std::string& name : SceneManager::getDialogNames()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(hub()->addDialogByName(name));
    env.frames(120);
    const std::vector<uint8_t> frame = env.view()->capture();
    ASSERT_EQ(frame.size(), lobby.size());
    std::size_t changed = 0;
    // Steps through the frame one pixel of four bytes at a time and compares just the first byte.
    // A pixel that differs only in its other bytes isn't counted, so the real change is at least
    // this large.
    for (std::size_t i = 0; i < frame.size(); i += 4) changed += frame[i] != lobby[i];
    // size / 4 is the number of pixels and the second division takes a tenth. A frame of 1136 by
    // 640 has 727040 pixels, so more than 72704 must differ.
    EXPECT_GT(changed, frame.size() / 4 / 10) << "less than a tenth of the frame changed";
    // Removed before the next name, so that two screens never add up in one comparison.
    hub()->removeLayerByName(name.c_str());
    env.frames(1);
  }
  // An unknown name is refused with false.
  EXPECT_FALSE(hub()->addDialogByName("NoSuchLayer"));
}

}  // namespace
}  // namespace game
