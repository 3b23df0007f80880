// DataManager: the player's profile, the content tables and the video-reward flow.
//
// The one owner of everything remembered between runs. Every persisted value lives as a member
// (read by everyone) and as one settings-store entry, written through on every change; the store
// is read once, when the singleton is first created. The content tables, the text dictionaries
// and the skeleton cache are filled once by loadData() on the loading screen.
//
//   DataManager* dm = DataManager::getInstance();
//   dm->setCoinNum(+150);                       // floor at 0, persisted at once
//   SkinInformation s = dm->getSkinInformationBySkinId(dm->getNowUseSkinIndex());
//
// Game thread only; no locks.
#pragma once

#include <rapidjson/document.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/geometry.h"
#include "game/data/Difficulty.h"
#include "game/kit/ContentRecords.h"

namespace engine {
class SkeletonData;
}

namespace game {

// One finished match as the career history keeps it.
struct MatchSummary {
  int rank = 0;  // 1 = the win
  int kills = 0;
  int seconds = 0;  // survival, whole seconds since the descent began
  Difficulty level = Difficulty::Standard;
  bool operator==(const MatchSummary& o) const {
    return rank == o.rank && kills == o.kills && seconds == o.seconds && level == o.level;
  }
};

class DataManager : public engine::Ref {
 public:
  static DataManager* getInstance();
  static DataManager* dataManager;

  // ---- Content (filled by loadData) ---------------------------------------------------------
  void loadData();
  // The part of loadData() that depends on the language: the dictionaries, the name list and the
  // tables, read again from the search paths (a language switch).
  void loadTexts();
  void initSkeletonData();
  // The skeletons initSkeletonData reads, in its order (file names without ".json"/".atlas").
  static std::vector<std::string> getSkeletonNames();
  engine::SkeletonData* getCachedSkeletonData(const std::string& name) const;
  std::string getStringByName(const char* key) const;
  std::string getTipsStringByName(const char* key) const;
  // The text of `key` filled with the count n; for n = 1 the text of key + "_one" where there is
  // one (English says "1 chest", "2 chests").
  std::string getCountedString(const char* key, int n) const;
  std::vector<SkinInformation> getSkinInformations() const { return skinInformations_; }
  std::vector<WeaponInformation> getWeaponInformations() const { return weaponInformations_; }
  std::vector<ShopItemInformation> getShopItemInformations() const { return shopItems_; }
  SkinInformation getSkinInformationBySkinId(int skinId) const;
  WeaponInformation getWeaponInformationByWeaponId(int weaponId) const;
  ShopItemInformation getShopItemInformationById(int id) const;
  std::string getPlayerNameByIndex(int index) const;

  // ---- Settings and counters ----------------------------------------------------------------
  bool getIsMusic() const { return isMusic_; }
  void setIsMusic(bool on);
  bool getIsAudio() const { return isAudio_; }
  bool getIsHaveAds() const { return isHaveAds_; }
  // The player has given the app a good review (HaoPing); kept in the profile.
  bool getIsHaoPing() const { return isHaoPing_; }
  void setIsHaoPing(bool on);
  // The player has followed the new-app link (Clik: clicked); kept in the profile.
  bool getIsClikNewApp() const { return isClikNewApp_; }
  void setIsClikNewApp(bool on);
  int getOpenTimes() const { return openTimes_; }
  void addOpenTimes();
  int getLevel() const { return level_; }

  // ---- Difficulty ---------------------------------------------------------------------------
  // The level the next match plays: the run's level when one was given (the command line),
  // otherwise the profile's (Recruit for a new profile).
  Difficulty getDifficulty() const;
  // The player's choice: kept in the profile, and it replaces any run level.
  void setDifficulty(Difficulty d);
  // A level for this run only; the profile keeps its own. Static so that the host can set it
  // before the profile is read (creating the profile early would move its first random draws).
  static void setRunDifficulty(Difficulty d);
  // The suggestion to move on to Standard is made once per profile.
  bool getIsStandardSuggested() const { return isStandardSuggested_; }
  void setIsStandardSuggested();

  // ---- Currencies ---------------------------------------------------------------------------
  int getCoinNum() const { return coinNum_; }
  void setCoinNum(int delta);
  int getGemNum() const { return gemNum_; }
  void setGemNum(int delta);

  // ---- Skins --------------------------------------------------------------------------------
  bool getSkinStatusByIndex(int skinId) const;
  void openSkinStatusByIndex(int skinId);
  int getNowUseSkinIndex() const;
  void setNowUseSkinIndex(int skinId);
  int getPieceNumBySkinId(int skinId) const;
  void setPieceNumBySkinId(int skinId, int delta);
  bool getFreeSkinByIndex(int skinId) const;
  void setFreeSkinByIndex(int skinId, bool granted);
  int getNowChooseFreeSkinIndex() const { return nowChooseFreeSkinIndex_; }
  void setNowChooseFreeSkinIndex(int skinId) { nowChooseFreeSkinIndex_ = skinId; }
  int getNowAdsFreeSkinIndex() const { return nowAdsFreeSkinIndex_; }
  void setNowAdsFreeSkinIndex(int skinId) { nowAdsFreeSkinIndex_ = skinId; }
  static engine::Color3B getSkinNameColor(int skintype);

  // ---- Names --------------------------------------------------------------------------------
  // The player's own name is the one drawn in the language it was drawn in (profile key
  // "nameLanguage", 0 English, 1 Chinese): a change of language leaves it as it is.
  int getNameIndex() const { return nameIndex_; }
  // A replay plays as the recorded player: for this run only, the profile keeps its own.
  void setNameIndexForRun(int index) { nameIndex_ = index; }
  int getRandomNameIndex();
  // Name position of bot n = 1..35.
  int getRandomAINameIndex(int n) const;
  void clearAINameIndex();

  // ---- Battle values ------------------------------------------------------------------------
  static int getAttNumByAttType(int attType, int level);

  // ---- Tasks and statistics (slots 0..2, chests 0..3) ---------------------------------------
  int getTaskPoint() const { return taskPoint_; }
  int getTaskIdByIndex(int slot) const;
  // Progress (Jindu) of the task in the slot, towards getTaskNeedNum(slot).
  int getTaskJinduByIndex(int slot) const;
  bool getIsTaskBoxOpened(int chest) const;
  void randomTask(int slot);
  void completeTask(int slot);
  // Gems the task in the slot (Indx: index) pays when claimed.
  int getTaskAwardByIndx(int slot) const;
  int getTaskNeedNum(int slot) const;
  // True when this opened the last closed chest and the cycle started over.
  bool openTaskBox(int chest);
  void addOpenBoxTimes();
  int getOpenBoxTimes() const { return openBoxTimes_; }
  int getTaskPercent(int kind) const;
  void gameOverData(int place, int kills, int seconds);
  // The end panel's payout of a finished match: the coins (a signed delta, the currency rule)
  // and gameOverData(place, kills, seconds), as one journal change (ProfileJournal.h), so that a
  // stop in the middle never pays the coins without counting the match, or the reverse.
  // The same change appends the match (at the level it was played, getMatchDifficulty()) to the
  // history.
  void payOutMatch(int coins, int place, int kills, int seconds);
  std::vector<int> getGameData() const;
  // The last kHistoryLength matches paid out, the oldest first. Kept in the profile as the keys
  // "historyCount" (matches recorded, kept below 2 x kHistoryLength; its remainder by
  // kHistoryLength is the next slot) and "historyRank_" / "historyKills_" / "historySeconds_" /
  // "historyLevel_" n for the slots n = 0 .. kHistoryLength - 1. A profile without them has an
  // empty history; a value out of range is reported once (naming the store and the key) and the
  // history reads as empty, the rest of the profile as it is; the next match starts it anew.
  static constexpr int kHistoryLength = 20;
  const std::vector<MatchSummary>& getMatchHistory() const { return history_; }
  int getTotalPlayTimes() const { return totalPlayTimes_; }

  // ---- Video rewards ------------------------------------------------------------------------
  void dealGiftBuy(int type);
  void buySuccess(int type);
  virtual bool getIsBuying() const { return isBuying_; }
  virtual void setIsBuying(bool buying) { isBuying_ = buying; }
  virtual int getNowGiftType() const { return nowGiftType_; }
  virtual void setNowGiftType(int type) { nowGiftType_ = type; }
  int getLoadedVideoNum() const { return loadedVideoNum_; }
  void setLoadedVideoNum(int n);
  // The notice that follows a granted gift (run 0.2 s after buySuccess).
  void showRewardNotice(int noticeKind);

  // ---- Saving -------------------------------------------------------------------------------
  // Tells the player once per run, in the tips banner, that progress is not being saved and why
  // (a read-only profile folder, a full disk, no home folder), when the settings store says so.
  // The lobby calls it with `lobbyOpening` when it opens; from then on every write calls it too,
  // so a disk that fills during a match is reported at once. Writes before the lobby (the
  // profile's first draws at start-up) leave the telling to the lobby.
  void tellIfNotSaving(bool lobbyOpening);

  // Drops the instance (tests: the next getInstance() reads the store again).
  static void destroyInstance();

 private:
  DataManager();
  ~DataManager() override;
  void readProfile();
  // The player's name for the running language's lists (after they are read).
  void readOwnName();
  void drawAINames();
  int taskLevelOfSlot(int slot) const;
  void persistTaskSlot(int slot);

  // What recording a match makes of the statistics and the task progress (gameOverData).
  struct MatchRecord {
    bool top5 = false, won = false, newBest = false;
    int top5Times = 0, winTimes = 0, bestKillNum = 0, avgRankNum = 0, avgSurTimes = 0;
    int totalKillNum = 0, totalPlayTimes = 0;
    std::array<int, 3> taskJindu{};
  };
  MatchRecord recordMatch(int place, int kills, int seconds) const;
  void applyMatchRecord(const MatchRecord& record);
  void readHistory();

  // Persisted.
  bool isMusic_ = true, isAudio_ = true, isHaveAds_ = true, isClikNewApp_ = false;
  bool isHaoPing_ = false;
  Difficulty difficulty_ = Difficulty::Recruit;
  bool isStandardSuggested_ = false;
  int level_ = 1, openTimes_ = 0, keepDay_ = 0, coinNum_ = 0, gemNum_ = 0;
  std::map<int, int> daojuNum_;
  std::array<int, 8> pieceNum_{};
  std::array<bool, 14> isHaveFreeSkin_{};
  int top5Times_ = 0, winTimes_ = 0, bestKillNum_ = 0, avgRankNum_ = 0, avgSurTimes_ = 0;
  int totalKillNum_ = 0, totalPlayTimes_ = 0;
  int nowUseSkinIndex_ = 4, nameIndex_ = 1;
  std::array<bool, 30> skinStatus_{};
  int taskPoint_ = 0, openBoxTimes_ = 0;
  std::array<int, 3> taskId_{-1, -1, -1};
  std::array<int, 3> taskJindu_{};
  std::array<bool, 4> isTaskBoxOpened_{};
  std::array<int, 5> taskPercent_{1, 1, 1, 1, 1};
  int historyCount_ = 0;
  std::vector<MatchSummary> history_;  // oldest first

  // Run-time only.
  std::array<int, 35> aiNameIndex_{};
  int loadedVideoNum_ = 1;
  bool isBuying_ = false;
  int nowGiftType_ = -1;
  int nowChooseFreeSkinIndex_ = -1;
  int nowAdsFreeSkinIndex_ = -1;
  bool lobbyOpened_ = false;    // the lobby has shown: notices about saving can be seen
  bool toldNotSaving_ = false;  // the player has been told, once for the run

  // Content.
  std::vector<SkinInformation> skinInformations_;
  std::vector<WeaponInformation> weaponInformations_;
  std::vector<ShopItemInformation> shopItems_;
  std::vector<std::string> playerNames_;
  std::string ownName_;  // the player's name, in the language it was drawn in
  std::unique_ptr<rapidjson::Document> strings_;
  std::unique_ptr<rapidjson::Document> tipsStrings_;
  std::map<std::string, engine::SkeletonData*> skeletons_;  // retained, never released
};

}  // namespace game
