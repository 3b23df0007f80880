// The profile, tasks, statistics and the video-reward flow, over a real settings store.
#include "game/data/DataManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/base/log.h"
#include "engine/platform/device.h"
#include "engine/resources/file_utils.h"
#include "engine/storage/settings_store.h"
#include "game/app/GameApplication.h"
#include "game/app/HostCallbacks.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

using testing_support::GameEnv;

// Plays the saved profile through the DataManager singleton over a real settings store:
// currencies, skins, names, tasks, statistics, video gifts and match payouts. Each test changes
// the profile through its setters or writes keys straight into the store, then calls
// env.restartProfile() so that the profile is read back from what was stored. dm() asks for the
// instance on each call, so no pointer is held across a restart. The tests at the end use a
// GameEnv of their own, because they replay the store's writes or start a fresh profile per case.
class DataManagerTest : public ::testing::Test {
 protected:
  GameEnv env;
  DataManager* dm() { return DataManager::getInstance(); }
  // The slot (0..2) holding a task kind, drawing tasks until one does.
  int slotOfKind(int kind) {
    // Three slots hold three of the five kinds, so the wanted one may be absent. Each failed pass
    // redraws one slot in turn, 0, 1, 2, 0 and so on. A redraw replaces the task in that slot, so
    // an index from an earlier call may be stale after another call.
    for (int tries = 0; tries < 200; ++tries) {
      for (int s = 0; s < 3; ++s)
        if (dm()->getTaskIdByIndex(s) == kind) return s;
      dm()->randomTask(tries % 3);
    }
    // No draw gave the kind in 200 tries; -1 is not a valid slot.
    return -1;
  }
};

TEST_F(DataManagerTest, FirstStart) {
  EXPECT_EQ(dm()->getCoinNum(), 0);
  EXPECT_EQ(dm()->getGemNum(), 0);
  // Skins 1 to 5 start open and 6 to 30 closed; the comparison yields the expected flag for each
  // id.
  for (int id = 1; id <= 30; ++id) EXPECT_EQ(dm()->getSkinStatusByIndex(id), id <= 5) << id;
  EXPECT_EQ(dm()->getNowUseSkinIndex(), 4);
  EXPECT_EQ(dm()->getNameIndex(), 1);
  std::set<int> kinds;
  for (int s = 0; s < 3; ++s) {
    kinds.insert(dm()->getTaskIdByIndex(s));
    EXPECT_EQ(dm()->getTaskJinduByIndex(s), 0);
  }
  // Three different values in the set mean that no two slots share a kind.
  EXPECT_EQ(kinds.size(), 3u);
  // A set is sorted, so its first and last elements bound all three kinds to 1..5.
  EXPECT_TRUE(*kinds.begin() >= 1 && *kinds.rbegin() <= 5);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(dm()->getTaskPercent(k), 1);
  for (int c = 0; c < 4; ++c) EXPECT_FALSE(dm()->getIsTaskBoxOpened(c));
  // The drawn tasks were written through: a restart sees the same ones.
  int first = dm()->getTaskIdByIndex(0);
  env.restartProfile();
  EXPECT_EQ(dm()->getTaskIdByIndex(0), first);
}

TEST_F(DataManagerTest, EveryChangeSurvivesARestart) {
  dm()->setCoinNum(1234);
  dm()->setGemNum(56);
  dm()->openSkinStatusByIndex(12);
  dm()->setNowUseSkinIndex(12);
  dm()->setPieceNumBySkinId(25, 7);
  dm()->setFreeSkinByIndex(33, true);
  // Moves the player from name 1 to name 2, which is the index expected after the restart.
  dm()->getRandomNameIndex();
  dm()->setIsMusic(false);
  dm()->gameOverData(3, 4, 200);
  env.restartProfile();
  EXPECT_EQ(dm()->getCoinNum(), 1234);
  EXPECT_EQ(dm()->getGemNum(), 56);
  EXPECT_TRUE(dm()->getSkinStatusByIndex(12));
  EXPECT_EQ(dm()->getNowUseSkinIndex(), 12);
  EXPECT_EQ(dm()->getPieceNumBySkinId(25), 7);
  EXPECT_TRUE(dm()->getFreeSkinByIndex(33));
  EXPECT_EQ(dm()->getNameIndex(), 2);
  EXPECT_FALSE(dm()->getIsMusic());
  EXPECT_EQ(dm()->getTotalPlayTimes(), 1);
  // The store holds exactly the profile's keys.
  EXPECT_EQ(engine::SettingsStore::getInstance().getIntegerForKey("coinNum", -1), 1234);
}

TEST_F(DataManagerTest, CurrencyRule) {
  dm()->setCoinNum(30);
  // The setters add to the balance: 30 - 100 would be -70, and the balance stops at 0.
  dm()->setCoinNum(-100);
  EXPECT_EQ(dm()->getCoinNum(), 0);
  dm()->setGemNum(20);
  EXPECT_EQ(dm()->getGemNum(), 20);
  dm()->setGemNum(0x7fffffff);  // saturates instead of overflowing
  EXPECT_EQ(dm()->getGemNum(), 0x7fffffff);
  // Pieces: other ids read skin 23's counter and change nothing.
  dm()->setPieceNumBySkinId(23, 2);
  // Skin 5 has no piece counter, so this write is dropped and the read below gives the 2 stored
  // for skin 23.
  dm()->setPieceNumBySkinId(5, 3);
  EXPECT_EQ(dm()->getPieceNumBySkinId(5), 2);
  env.restartProfile();
  EXPECT_EQ(dm()->getCoinNum(), 0);
}

TEST_F(DataManagerTest, TrialChoiceOverridesTheWornSkin) {
  dm()->setNowChooseFreeSkinIndex(25);
  EXPECT_EQ(dm()->getNowUseSkinIndex(), 25);
  // -1 ends the trial, and the worn skin, still 4, shows through again.
  dm()->setNowChooseFreeSkinIndex(-1);
  EXPECT_EQ(dm()->getNowUseSkinIndex(), 4);
}

TEST_F(DataManagerTest, NamesWalkAndBotsNeverShareOne) {
  EXPECT_EQ(dm()->getRandomNameIndex(), 2);
  // From index 2, 897 steps lead to 899; the next gives 900, the last name, and the one after
  // wraps to 1.
  for (int i = 0; i < 897; ++i) dm()->getRandomNameIndex();
  EXPECT_EQ(dm()->getNameIndex(), 899);
  EXPECT_EQ(dm()->getRandomNameIndex(), 900);
  EXPECT_EQ(dm()->getRandomNameIndex(), 1);
  for (int round = 0; round < 20; ++round) {
    // Forgets the names given to bots in the round before, so each round starts with the full
    // choice. The draws are random, hence twenty rounds.
    dm()->clearAINameIndex();
    std::set<int> seen;
    for (int n = 1; n <= 35; ++n) {
      int v = dm()->getRandomAINameIndex(n);
      EXPECT_TRUE(v >= 1 && v <= 900);
      // A bot must not carry the player's name either, not just differ from the other bots.
      EXPECT_NE(v, dm()->getNameIndex());
      seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 35u);
  }
}

// The player's name is theirs: a change of language (as the settings make it: the language code,
// the search paths, the texts read again) leaves it, bots take the new language's names, and a
// name drawn in the new language stays after going back.
TEST_F(DataManagerTest, ThePlayersNameIsKeptAcrossLanguages) {
  auto switchTo = [this](const char* lang) {
    engine::setLanguageCode(lang);
    engine::FileUtils::getInstance().setSearchPaths(GameApplication::searchPathsFor(lang));
    dm()->loadTexts();
  };
  // Start from a known language, so that the texts compared below are English whatever the
  // environment began with.
  switchTo("en");
  const int own = dm()->getNameIndex();
  const int bot = dm()->getRandomAINameIndex(1);
  const std::string english = dm()->getPlayerNameByIndex(own);
  const std::string englishBot = dm()->getPlayerNameByIndex(bot);
  switchTo("zh");
  // The table is Chinese by now, yet the player's index still gives the English text, while the
  // bot's index follows the table.
  EXPECT_EQ(dm()->getPlayerNameByIndex(own), english);
  EXPECT_NE(dm()->getPlayerNameByIndex(bot), englishBot);
  // Drawing moves the player to a new index and fixes its text in the current language. The old
  // index then belongs to the table again and reads as Chinese.
  const std::string chinese = dm()->getPlayerNameByIndex(dm()->getRandomNameIndex());
  EXPECT_NE(chinese, dm()->getPlayerNameByIndex(own));  // another name, drawn in Chinese
  switchTo("en");
  EXPECT_EQ(dm()->getPlayerNameByIndex(dm()->getNameIndex()), chinese);
  env.restartProfile();  // and after a restart
  // The texts are read again after the restart, and the player's index must still give the kept
  // name, not the table's.
  dm()->loadTexts();
  EXPECT_EQ(dm()->getPlayerNameByIndex(dm()->getNameIndex()), chinese);
}

TEST_F(DataManagerTest, CountedTextsSayOneInTheSingular) {
  dm()->loadData();
  struct Case {
    const char* key;
    int n;
    const char* shown;
  } cases[] = {{"text_task_5", 1, "Open 1 chest"},
               {"text_task_5", 3, "Open 3 chests"},
               {"text_task_1", 1, "Get 1 kill in total"},
               {"text_task_3", 1, "Finish once in the top 5"},
               {"text_task_3", 2, "Finish 2 times in the top 5"},
               {"suipianhuode", 1, "Got 1 skin piece!"},
               {"suipianhuode", 4, "Got 4 skin pieces!"},
               {"text_weiwancheng", 1, "Unfinished"}};  // a key with no "_one": as it stands
  // A count of 1 looks for the key with "_one" added, such as text_task_5_one, and falls back to
  // the plain key. Other counts use the plain key with the number filled in.
  for (const Case& c : cases) EXPECT_EQ(dm()->getCountedString(c.key, c.n), c.shown) << c.key;
}

TEST_F(DataManagerTest, ValueTables) {
  // The last row asks for type 9, which has no table: the answer is 0.
  struct {
    int type, level, value;
  } atts[] = {{1, 0, 5},  {1, 1, 10}, {1, 3, 35}, {1, 5, 80}, {2, 0, 0},  {2, 1, 3},
              {2, 5, 45}, {3, 0, 5},  {3, 4, 23}, {4, 0, 5},  {4, 5, 55}, {9, 3, 0}};
  for (auto& a : atts)
    EXPECT_EQ(DataManager::getAttNumByAttType(a.type, a.level), a.value)
        << a.type << "/" << a.level;
  EXPECT_EQ(DataManager::getSkinNameColor(0), (engine::Color3B{0, 191, 255}));
  EXPECT_EQ(DataManager::getSkinNameColor(7), (engine::Color3B{255, 127, 0}));
  EXPECT_EQ(DataManager::getSkinNameColor(9), (engine::Color3B{255, 255, 255}));
}

TEST_F(DataManagerTest, TaskTargetsRewardsAndLevelWrap) {
  int slot = slotOfKind(1);
  ASSERT_GE(slot, 0);
  // A target t lasts for t levels, so its last level is t(t+1)/2: 6 for target 3, 10 for 4, 45 for
  // 9. Most rows sit on such a last level; 37 is the first one past 36 and shows the step from 8
  // to 9.
  struct {
    int level, target, reward;
  } rows[] = {{1, 1, 10},  {3, 2, 10},  {6, 3, 20},  {10, 4, 20}, {15, 5, 30},
              {28, 7, 50}, {36, 8, 70}, {37, 9, 70}, {45, 9, 80}};
  for (auto& row : rows) {
    env.restartProfile();
    engine::SettingsStore::getInstance().setIntegerForKey("taskPercent_1", row.level);
    // The level was written straight into the store, so the profile has to start again to read it.
    // The slot is looked up afresh afterwards.
    env.restartProfile();
    slot = slotOfKind(1);
    EXPECT_EQ(dm()->getTaskNeedNum(slot), row.target) << row.level;
    EXPECT_EQ(dm()->getTaskAwardByIndx(slot), row.reward) << row.level;
  }
  // Level 45 pays 80 gems and wraps to 1, whose target is 1.
  int gems = dm()->getGemNum();
  // The slot still holds the task of the last row, at level 45.
  dm()->completeTask(slot);
  EXPECT_EQ(dm()->getGemNum(), gems + 80);
  EXPECT_EQ(dm()->getTaskPercent(1), 1);
  EXPECT_EQ(dm()->getTaskPoint(), 10);
  // Completing a task draws a new one into the same slot, so the slot is not left empty.
  EXPECT_NE(dm()->getTaskIdByIndex(slot), -1);
}

TEST_F(DataManagerTest, ProgressByKindAfterMatchesAndChests) {
  int killsSlot = slotOfKind(1);
  dm()->gameOverData(8, 7, 60);
  // Kind 1 adds up kills over matches: 7, then 7 + 5 = 12. The arguments of gameOverData are rank,
  // kills and seconds.
  EXPECT_EQ(dm()->getTaskJinduByIndex(killsSlot), 7);
  dm()->gameOverData(8, 5, 60);
  EXPECT_EQ(dm()->getTaskJinduByIndex(killsSlot), 12);

  // Kind 4 keeps the best single match: 5 kills after 7 change nothing, 9 raise it. The slot is
  // asked for again because finding a kind may redraw the others.
  int bestSlot = slotOfKind(4);
  dm()->gameOverData(8, 7, 60);
  dm()->gameOverData(8, 5, 60);
  EXPECT_EQ(dm()->getTaskJinduByIndex(bestSlot), 7);
  dm()->gameOverData(8, 9, 60);
  EXPECT_EQ(dm()->getTaskJinduByIndex(bestSlot), 9);

  // Kind 3 counts finishes in the top five: rank 3 adds one and rank 6 does not. The matches above
  // ended at rank 8 and so did not count.
  int topSlot = slotOfKind(3);
  int before = dm()->getTaskJinduByIndex(topSlot);
  dm()->gameOverData(3, 0, 60);
  EXPECT_EQ(dm()->getTaskJinduByIndex(topSlot), before + 1);
  dm()->gameOverData(6, 0, 60);
  EXPECT_EQ(dm()->getTaskJinduByIndex(topSlot), before + 1);

  int chestSlot = slotOfKind(5);
  dm()->addOpenBoxTimes();
  EXPECT_EQ(dm()->getTaskJinduByIndex(chestSlot), 1);
  // Completing the chest task also clears the counter behind it, so the next such task starts from
  // 0.
  dm()->completeTask(chestSlot);
  EXPECT_EQ(dm()->getOpenBoxTimes(), 0);
}

TEST_F(DataManagerTest, TaskChestCycle) {
  // Each completed task gives 10 points, so four make the 40 at which this cycle ends.
  for (int i = 0; i < 4; ++i) dm()->completeTask(0);
  EXPECT_EQ(dm()->getTaskPoint(), 40);
  // The first three chests, taken out of order, return false and leave the points at 40. The call
  // that returns true ends the cycle: points go back to 0 and all four chests read as closed.
  EXPECT_FALSE(dm()->openTaskBox(0));
  EXPECT_FALSE(dm()->openTaskBox(2));
  EXPECT_FALSE(dm()->openTaskBox(1));
  EXPECT_EQ(dm()->getTaskPoint(), 40);
  EXPECT_TRUE(dm()->openTaskBox(3));
  EXPECT_EQ(dm()->getTaskPoint(), 0);
  for (int c = 0; c < 4; ++c) EXPECT_FALSE(dm()->getIsTaskBoxOpened(c));
}

TEST_F(DataManagerTest, StatisticsAndSummary) {
  // With no match played the averages and ratios must read as 0 rather than divide by zero.
  EXPECT_EQ(dm()->getGameData(), std::vector<int>(8, 0));
  dm()->gameOverData(1, 3, 100);
  EXPECT_EQ(dm()->getGameData()[5], 1);
  EXPECT_EQ(dm()->getGameData()[7], 100);
  dm()->gameOverData(2, 1, 51);
  std::vector<int> s = dm()->getGameData();
  // Two matches, one win, two top-five finishes, 50 percent won. Then 4 kills over 1 lost match,
  // times 100, is 400. The average rank 1.5 shows as 2, the best match has 3 kills, and 151
  // seconds over 2 matches show as 75.
  EXPECT_EQ(s, (std::vector<int>{2, 1, 2, 50, 400, 2, 3, 75}));
  // Every match won: kills per match stand in for kills per lost match (no division by zero).
  env.restartProfile();
  // Just the counters behind entries 3 and 4 are cleared. The others still carry the two matches
  // above, so only these two entries are checked below.
  for (const char* k : {"totalPlayTimes", "winTimes", "totalKillNum"})
    engine::SettingsStore::getInstance().setIntegerForKey(k, 0);
  env.restartProfile();
  dm()->gameOverData(1, 4, 10);
  dm()->gameOverData(1, 2, 10);
  // 4 + 2 = 6 kills with no lost match read as 600, the same figure one lost match would give.
  EXPECT_EQ(dm()->getGameData()[4], 600);
  EXPECT_EQ(dm()->getGameData()[3], 100);
}

// Any 32-bit value can sit under a key of a store edited by hand: none may hang, overflow or
// index out of bounds.
TEST_F(DataManagerTest, ADamagedStoreCannotBreakTasksOrStatistics) {
  auto& store = engine::SettingsStore::getInstance();
  // Kinds run from 1 to 5, so 9 and 0 lie just outside both ends of interest; the restart must
  // replace them with valid, distinct kinds.
  store.setIntegerForKey("taskid_1", 9);
  store.setIntegerForKey("taskid_2", 0);
  // Odd kinds get the largest level and even kinds a negative one, so whichever kinds are drawn
  // meet a bad value.
  for (int kind = 1; kind <= 5; ++kind)
    store.setIntegerForKey("taskPercent_" + std::to_string(kind), kind % 2 ? 0x7fffffff : -3);
  env.restartProfile();
  std::set<int> kinds;
  for (int s = 0; s < 3; ++s) kinds.insert(dm()->getTaskIdByIndex(s));
  ASSERT_EQ(kinds.size(), 3u);
  ASSERT_TRUE(*kinds.begin() >= 1 && *kinds.rbegin() <= 5);
  for (int s = 0; s < 3; ++s) {
    // A level out of range counts as level 1, whose target is 1 and reward 10.
    EXPECT_EQ(dm()->getTaskNeedNum(s), 1) << s;
    EXPECT_EQ(dm()->getTaskAwardByIndx(s), 10) << s;
  }
  dm()->completeTask(0);
  EXPECT_EQ(dm()->getGemNum(), 10);

  struct {
    int played, won, kills;
    std::vector<int> summaryAfterAMatch;  // a 4th place with 2 kills in 30 s
  } rows[] = {
      {0x7fffffff, 0, 0x7fffffff, {0x7fffffff, 0, 1, 0, 100, 1, 2, 0}},
      {-1, 0, 0, {1, 0, 1, 0, 200, 4, 2, 30}},
      {1, 0x7fffffff, 0x7fffffff, {2, 0x7fffffff, 1, 0x7fffffff, 0x7fffffff, 2, 2, 15}},
  };
  for (auto& row : rows) {
    env.restartProfile();
    // Clears what the match of the previous row left, so each summary depends on its own row.
    for (const char* k : {"top5Times", "bestKillNum", "avgRankNum", "avgSurTimes"})
      store.setIntegerForKey(k, 0);
    store.setIntegerForKey("totalPlayTimes", row.played);
    store.setIntegerForKey("winTimes", row.won);
    store.setIntegerForKey("totalKillNum", row.kills);
    env.restartProfile();
    dm()->gameOverData(4, 2, 30);
    // In the first row the match count and kills stay at the 32-bit maximum, giving a ratio of
    // 100, and the average rank does not drop below 1. In the second, -1 matches count as 0, so
    // the summary is that of a first match. In the third, the win rate and kill ratio stop at the
    // maximum, while rank 4 and 30 seconds are halved over 2 matches to 2 and 15.
    EXPECT_EQ(dm()->getGameData(), row.summaryAfterAMatch) << row.played << "/" << row.won;
  }
}

TEST_F(DataManagerTest, VideoGiftFlow) {
  // A coin gift: the host plays the video; the reward arrives with seeSuccess.
  int chestSlot = slotOfKind(5);
  dm()->dealGiftBuy(0);
  ASSERT_EQ(std::count(env.hostCalls.begin(), env.hostCalls.end(), "showVideoStatic"), 1);
  // Asking for the video pays nothing; the coins wait for the host's report of success.
  EXPECT_EQ(dm()->getCoinNum(), 0);
  stormcircuit_seeSuccess();
  env.frames(1);  // posted to the game thread
  EXPECT_EQ(dm()->getCoinNum(), 500);
  EXPECT_EQ(dm()->getTaskJinduByIndex(chestSlot), 1);

  // Asked for while buying: ignored.
  dm()->setIsBuying(true);
  // With a purchase under way the request must not replace the remembered gift type, which stays
  // 0.
  dm()->dealGiftBuy(5);
  EXPECT_EQ(dm()->getNowGiftType(), 0);
  dm()->setIsBuying(false);

  // A later seeSuccess without a new request grants the last type again.
  stormcircuit_seeSuccess();
  env.frames(1);
  EXPECT_EQ(dm()->getCoinNum(), 1000);
  EXPECT_EQ(dm()->getTaskJinduByIndex(chestSlot), 2);
  env.restartProfile();
  EXPECT_EQ(dm()->getCoinNum(), 1000);
}

TEST_F(DataManagerTest, SeeSuccessBeforeAnyRequestOnlyCountsAChest) {
  int chestSlot = slotOfKind(5);
  // No gift type has been asked for, so there is nothing to pay, but the chest counter and its
  // task still move.
  stormcircuit_seeSuccess();
  env.frames(1);
  EXPECT_EQ(dm()->getCoinNum(), 0);
  EXPECT_EQ(dm()->getGemNum(), 0);
  EXPECT_EQ(dm()->getTaskJinduByIndex(chestSlot), 1);
  EXPECT_EQ(dm()->getOpenBoxTimes(), 1);
}

TEST_F(DataManagerTest, ContentTablesAndTexts) {
  dm()->loadData();
  EXPECT_EQ(dm()->getSkinInformations().size(), 34u);
  EXPECT_EQ(dm()->getSkinInformationBySkinId(999).skinid, 34);  // a missing id: the last record
  // The clip count is filled in from clipnum on loading, so weapons start with a full clip.
  for (const auto& w : dm()->getWeaponInformations()) EXPECT_EQ(w.currclip, w.clipnum);
  // Indexes outside 1..900, on either side, give the fallback name; 900 is still a real entry.
  EXPECT_EQ(dm()->getPlayerNameByIndex(0), "Young");
  EXPECT_EQ(dm()->getPlayerNameByIndex(int(1e6)), "Young");
  EXPECT_NE(dm()->getPlayerNameByIndex(900), "Young");
  EXPECT_NE(dm()->getTipsStringByName("tips_9").find("%s"), std::string::npos);
  EXPECT_EQ(dm()->getOpenTimes(), 1);
  // These compare pointers: two names for one skeleton share a single cached object, and an
  // unknown name falls back to that of 100063.
  EXPECT_EQ(dm()->getCachedSkeletonData("box_2"), dm()->getCachedSkeletonData("30003"));
  EXPECT_EQ(dm()->getCachedSkeletonData("nonsense"), dm()->getCachedSkeletonData("100063"));
  EXPECT_NE(dm()->getCachedSkeletonData("player"), nullptr);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// What the payout touches, as the profile reads it back.
struct Payout {
  int coins;
  std::vector<int> stats;
  int progress[3];
  std::vector<MatchSummary> history;
  bool operator==(const Payout& o) const {
    // progress is a plain array, for which == would compare addresses, so its elements are
    // compared one by one.
    return coins == o.coins && stats == o.stats && std::equal(progress, progress + 3, o.progress) &&
           history == o.history;
  }
};
Payout readPayout() {
  DataManager* dm = DataManager::getInstance();
  return {dm->getCoinNum(),
          dm->getGameData(),
          {dm->getTaskJinduByIndex(0), dm->getTaskJinduByIndex(1), dm->getTaskJinduByIndex(2)},
          dm->getMatchHistory()};
}

TEST(PayoutTest, AStopBetweenAnyTwoWritesLeavesTheWholeMatchOrNone) {
  // The end panel pays the coins and counts the match as one change. Each round below puts the
  // touched keys back as they were, replays the change's first k writes (what the file holds
  // after a stop there) and starts again.
  struct Write {
    std::string key;
    int value, old;
    bool isBool;
  };
  GameEnv env;
  DataManager* dm = DataManager::getInstance();
  // Starts from a profile that is not blank, so that a lost or half-made change differs from
  // zeros.
  dm->setCoinNum(100);
  dm->gameOverData(3, 2, 90);  // one match already played
  const Payout before = readPayout();
  auto& store = engine::SettingsStore::getInstance();
  std::vector<Write> writes;
  // Runs before the store takes the value, so the read here still gives the old one. A key not yet
  // present is recorded as 0.
  store.setWriteObserver([&](const std::string& key, int value, bool isBool) {
    writes.push_back({key, value, store.getIntegerForKey(key, 0), isBool});
  });
  dm->payOutMatch(440, 1, 3, 200);
  // Must go before the replays: their own writes would otherwise be appended to the list being
  // walked.
  store.setWriteObserver(nullptr);
  const Payout after = readPayout();
  EXPECT_EQ(after.coins, 540);
  // The earlier gameOverData added nothing to the history; payOutMatch adds the entry, with the
  // difficulty set at that time.
  ASSERT_EQ(after.history.size(), 1u);
  EXPECT_EQ(after.history[0], (MatchSummary{1, 3, 200, getMatchDifficulty()}));
  EXPECT_EQ(after.stats[0], 2);  // matches played
  // If the two states were equal, or the change had few writes, the loop below would prove little.
  ASSERT_FALSE(before == after);
  ASSERT_GT(writes.size(), 10u);

  // Writes a value back with the type it was recorded with, since bools and integers have separate
  // setters.
  auto put = [&](const std::string& key, int value, bool isBool) {
    if (isBool)
      store.setBoolForKey(key, value != 0);
    else
      store.setIntegerForKey(key, value);
  };
  int whole = 0;
  // k = 0 replays nothing and must give the old state; k = writes.size() replays all and must give
  // the new one.
  for (std::size_t k = 0; k <= writes.size(); ++k) {
    SCOPED_TRACE("stopped after write " + std::to_string(k));
    // Undone from the last write to the first, so a key written twice ends at its oldest value.
    // For 0 -> 1 -> 0 the old values are 0 and 1; backwards they put 1, then 0.
    for (auto w = writes.rbegin(); w != writes.rend(); ++w) put(w->key, w->old, w->isBool);
    for (std::size_t i = 0; i < k; ++i) put(writes[i].key, writes[i].value, writes[i].isBool);
    env.restartProfile();
    const Payout now = readPayout();
    EXPECT_TRUE(now == before || now == after) << "coins " << now.coins;
    whole += now == after ? 1 : 0;
    if (k == 0) {
      EXPECT_TRUE(now == before);
    }
    if (k == writes.size()) {
      EXPECT_TRUE(now == after);
    }
    if (k == writes.size() / 2) {
      env.restartProfile();  // a second start changes nothing more
      EXPECT_TRUE(readPayout() == now);
    }
  }
  // The full replay alone accounts for one whole result, so more than one shows that a restart
  // completed a partial replay.
  EXPECT_GT(whole, 1);  // a stop after the journal entry is complete finishes the change
}

// The match `n` of a test's run, distinct in every field.
MatchSummary nthMatch(int n) {
  // For n = 28 this is rank 29, 0 kills, 58 seconds and the second difficulty. The seconds differ
  // for each n, so a misplaced entry shows.
  return {1 + n % 30, n % 7, 30 + n, kDifficulties[n % 3]};
}
void payOut(const MatchSummary& m) {
  // The payout takes no difficulty argument and records the current one, so it has to be set
  // first.
  setMatchDifficulty(m.level);
  DataManager::getInstance()->payOutMatch(100, m.rank, m.kills, m.seconds);
}

TEST(MatchHistoryTest, KeepsTheLastTwentyMatchesOldestFirstAcrossRestarts) {
  GameEnv env;
  std::vector<MatchSummary> played;
  // 47 matches go past the limit of 20 twice, so old entries are replaced more than once.
  for (int n = 1; n <= 47; ++n) {
    payOut(nthMatch(n));
    played.push_back(nthMatch(n));
    // 20 is not a multiple of 6, so the restarts fall at differing positions within the kept
    // twenty.
    if (n % 6 == 0) env.restartProfile();
    const std::size_t kept = std::min<std::size_t>(played.size(), DataManager::kHistoryLength);
    const std::vector<MatchSummary> expected(played.end() - kept, played.end());
    ASSERT_TRUE(DataManager::getInstance()->getMatchHistory() == expected) << "after match " << n;
  }
  env.restartProfile();
  EXPECT_EQ(DataManager::getInstance()->getMatchHistory().size(), 20u);
  // The last twenty of 47 are matches 28 to 47, oldest first.
  EXPECT_EQ(DataManager::getInstance()->getMatchHistory().front(), nthMatch(28));
  // The difficulty is shared by the whole program, so it is put back for the tests that follow.
  setMatchDifficulty(Difficulty::Standard);
}

TEST(MatchHistoryTest, ADamagedValueIsToldOnceAndReadsAsAnEmptyHistory) {
  struct Case {
    const char* key;
    int value;
  };
  // The profile below holds three matches: slots 0..2, a count of 3.
  const Case cases[] = {{"historyCount", -1},   {"historyCount", 40},     {"historyRank_1", 0},
                        {"historyKills_2", -3}, {"historySeconds_0", -1}, {"historyLevel_2", 7},
                        {"historyRank_0", 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
    // A new environment per case, so the damage of one case does not reach the next.
    GameEnv env;
    for (int n = 1; n <= 3; ++n) payOut(nthMatch(n));
    DataManager* dm = DataManager::getInstance();
    const int coins = dm->getCoinNum();
    const std::vector<int> stats = dm->getGameData();
    engine::SettingsStore::getInstance().setIntegerForKey(c.key, c.value);

    std::vector<std::string> told;
    // Set before the restart and kept until the instance has been fetched, so a complaint made at
    // either point is caught.
    engine::setLogSink([&](engine::Msg id, const std::string& text) {
      if (id == engine::Msg::FormatError) told.push_back(text);
    });
    env.restartProfile();
    dm = DataManager::getInstance();
    engine::setLogSink(nullptr);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(c.key), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(engine::SettingsStore::getInstance().filePath()), std::string::npos)
        << told[0];
    // The whole history is dropped for one bad value, while coins and statistics stay as they
    // were.
    EXPECT_TRUE(dm->getMatchHistory().empty());
    EXPECT_EQ(dm->getCoinNum(), coins);
    EXPECT_TRUE(dm->getGameData() == stats);

    // The next match starts the history anew, and the profile reads sound again.
    payOut(nthMatch(9));
    env.restartProfile();
    engine::setLogSink([&](engine::Msg id, const std::string& text) {
      if (id == engine::Msg::FormatError) told.push_back(text);
    });
    dm = DataManager::getInstance();
    engine::setLogSink(nullptr);
    // The list was not cleared, so a count still at 1 means that the second start had no
    // complaint.
    EXPECT_EQ(told.size(), 1u);
    // The three older matches must not come back beside the new one, although their slots had been
    // written before.
    EXPECT_TRUE(dm->getMatchHistory() == std::vector<MatchSummary>{nthMatch(9)});
  }
  setMatchDifficulty(Difficulty::Standard);
}

}  // namespace
}  // namespace game
