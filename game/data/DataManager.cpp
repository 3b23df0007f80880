/*
 * Holds the player's profile in memory and copies its lasting changes to the settings store, one
 * key at a time. The first getInstance call fills the fields from the store, while loadData
 * separately brings in the texts, tables and skeletons. A setter changes its field and then writes
 * it, and each write checks whether the store is failing to save, so that the player can be told
 * once. Match results are first worked out as a plain record, which payOutMatch puts in a journal
 * before it touches the profile.
 */
#include "game/data/DataManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/base/log.h"
#include "engine/platform/device.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/storage/settings_store.h"
#include "game/data/ProfileJournal.h"
#include "game/data/Purchases.h"
#include "game/kit/AdsUtils.h"
#include "game/kit/Random.h"
#include "game/kit/SceneManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/TextFormat.h"
#include "game/kit/UIUtils.h"

namespace game {
namespace {

engine::SettingsStore& store() {
  return engine::SettingsStore::getInstance();
}

// The numbering in the store depends on the prefix: pieceNum_ and isHaveFreeSkin_ count from 0,
// while skin_, taskid_, taskJindu_, taskPercent_ and isTaskBoxOpened_ count from 1. Changing an
// offset would lose touch with saved profiles.
std::string key(const char* prefix, int n) {
  return prefix + std::to_string(n);
}

bool readBool(const std::string& k, bool fallback) {
  return store().getBoolForKey(k, fallback);
}
int readInt(const std::string& k, int fallback) {
  return store().getIntegerForKey(k, fallback);
}
// After every write: a write that failed may be the first news of a full disk.
void noticeWrite() {
  // Reads the pointer instead of calling getInstance, so a write can't build the profile as a side
  // effect.
  if (DataManager::dataManager && store().unsaved() != engine::SettingsStore::Unsaved::None)
    DataManager::dataManager->tellIfNotSaving(false);
}
void writeBool(const std::string& k, bool v) {
  store().setBoolForKey(k, v);
  noticeWrite();
}
void writeInt(const std::string& k, int v) {
  store().setIntegerForKey(k, v);
  noticeWrite();
}

// The currency rule: old + delta, not below 0. Saturates instead of overflowing 32 bits.
int applyDelta(int old, int delta) {
  // The sum is made in 64 bits, where two ints can't overflow. 30 with a delta of -50 gives 0, and
  // INT_MAX with a delta of 1 stays INT_MAX.
  long long v = static_cast<long long>(old) + delta;
  if (v <= 0) return 0;
  return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

// A ratio of stored counts as an int; a tampered store must not push it out of range.
int saturatedInt(double v) {
  // The negated test also catches NaN, which fails each comparison and would otherwise reach a
  // cast with no defined result.
  if (!(v > INT_MIN)) return INT_MIN;
  return v < INT_MAX ? static_cast<int>(v) : INT_MAX;
}

// Targets by kind level 1..45: the value n occurs n times.
int targetForLevel(int level) {
  // last is the highest level that still has the target n: 1, 3, 6, 10 and so on. For level 4 it
  // goes 1, 3, 6 and stops with n = 3; level 45 gives 9.
  int n = 1, last = 1;
  while (last < level) last += ++n;
  return n;
}

// The run's level from the command line, which outlives any one profile instance.
bool hasRunDifficulty = false;
Difficulty runDifficulty = Difficulty::Standard;

constexpr int kBotNames = 35;
// The "nameLanguage" code of the running language: 1 Chinese, 0 English (every other).
int nameLanguageNow() {
  return engine::getLanguageCode() == "zh" ? 1 : 0;
}

constexpr int kNameCount = 900;

// The history's slots and the bounds of a sound value in each; anything else is damage.
constexpr int kHistoryFields = 4;
const char* const kHistoryPrefixes[kHistoryFields] = {"historyRank_", "historyKills_",
                                                      "historySeconds_", "historyLevel_"};
// Each minimum is above -1, the fallback used by readHistory, so a missing key counts as damage
// too.
constexpr int kHistoryMin[kHistoryFields] = {1, 0, 0, 0};
constexpr int kHistoryMax[kHistoryFields] = {999, 999, INT_MAX, int(std::size(kDifficulties)) - 1};
constexpr const char* kHistoryCount = "historyCount";

std::string storeName() {
  const std::string& path = store().filePath();
  return path.empty() ? "the settings store (in memory)" : path;
}

}  // namespace

DataManager* DataManager::dataManager = nullptr;

DataManager* DataManager::getInstance() {
  if (!dataManager) {
    // The pointer is set before the steps below, because readProfile may draw tasks and write
    // them, and noticeWrite then looks at this pointer. The held chest comes last, when the fields
    // hold the stored values.
    dataManager = new DataManager();
    // A purchase a stop cut in half is finished first, so the profile reads all of it.
    ProfileJournal::replayInterrupted();
    dataManager->readProfile();
    Purchases::creditHeldChest();
  }
  return dataManager;
}

void DataManager::destroyInstance() {
  if (dataManager) dataManager->release();
  dataManager = nullptr;
}

DataManager::DataManager() = default;

DataManager::~DataManager() {
  // Gives back the reference that initSkeletonData took for each cached skeleton.
  for (auto& entry : skeletons_) entry.second->release();
}

void DataManager::readProfile() {
  isMusic_ = readBool("isMusic", true);
  isAudio_ = readBool("isAudio", true);
  level_ = readInt("level", 1);
  // A store without the key reads as Recruit. The code goes through difficultyCode and
  // difficultyOfCode, so the enum's own values are not what is saved.
  difficulty_ = difficultyOfCode(readInt("difficulty", difficultyCode(Difficulty::Recruit)));
  isStandardSuggested_ = readBool("standardSuggested", false);
  isHaveAds_ = readBool("isHaveAds", true);
  openTimes_ = readInt("openTimes", 0);
  loadedVideoNum_ = 1;
  isClikNewApp_ = readBool("isClikNewApp", false);
  keepDay_ = readInt("keepDay", 0);
  coinNum_ = readInt("coinNum", 0);
  gemNum_ = readInt("gemNum", 0);
  daojuNum_[1] = readInt(key("daoju_num_", 1), 1);
  for (int n = 0; n < 8; ++n) pieceNum_[n] = readInt(key("pieceNum_", n), 0);
  for (int n = 0; n < 14; ++n) isHaveFreeSkin_[n] = readBool(key("isHaveFreeSkin_", n), false);
  top5Times_ = readInt("top5Times", 0);
  winTimes_ = readInt("winTimes", 0);
  bestKillNum_ = readInt("bestKillNum", 0);
  avgRankNum_ = readInt("avgRankNum", 0);
  avgSurTimes_ = readInt("avgSurTimes", 0);
  totalKillNum_ = readInt("totalKillNum", 0);
  totalPlayTimes_ = readInt("totalPlayTimes", 0);
  nowUseSkinIndex_ = readInt("nowUseSkinIndex", 4);
  nameIndex_ = readInt("nameIndex", 1);
  // Must follow the read of nameIndex_, since the draw leaves out the player's own index.
  drawAINames();
  // Without stored values, skins 1 to 5 are open and the rest closed. The default skin in use, 4,
  // is one of the open ones.
  for (int n = 1; n <= 30; ++n) skinStatus_[n - 1] = readBool(key("skin_", n), n < 6);
  // This and the three fields below belong to the running session and are not read from the store.
  // -1 means nothing chosen.
  isBuying_ = false;
  nowGiftType_ = -1;
  nowChooseFreeSkinIndex_ = -1;
  nowAdsFreeSkinIndex_ = -1;
  isHaoPing_ = readBool("isHaoPing", false);
  taskPoint_ = readInt("taskPoint", 0);
  openBoxTimes_ = readInt("openBoxTimes", 0);
  for (int slot = 0; slot < 3; ++slot) {
    // In a new profile each slot reads -1, so randomTask fills it and saves the result at once.
    taskId_[slot] = readInt(key("taskid_", slot + 1), -1);
    taskJindu_[slot] = readInt(key("taskJindu_", slot + 1), 0);
    // A kind outside 1..5 (a damaged store) counts as an empty slot.
    if (taskId_[slot] < 1 || taskId_[slot] > 5) randomTask(slot);
  }
  for (int n = 1; n <= 4; ++n)
    isTaskBoxOpened_[n - 1] = readBool(key("isTaskBoxOpened_", n), false);
  for (int n = 1; n <= 5; ++n) {
    const int level = readInt(key("taskPercent_", n), 1);
    // The level must stay within 1 to 45, the range completeTask cycles through; a stored value
    // outside it starts again at 1.
    taskPercent_[n - 1] = level >= 1 && level <= 45 ? level : 1;
  }
  readHistory();
}

// Reads a ring of slots into history_, oldest match first. One value out of range empties the
// whole history, so the list never shows a gap or a half-read match.
void DataManager::readHistory() {
  history_.clear();
  historyCount_ = 0;
  auto damaged = [&](const std::string& k, int value) {
    engine::logMessage(engine::Msg::FormatError,
                       "%s: '%s' holds %d, out of range; the match history reads as empty",
                       storeName().c_str(), k.c_str(), value);
    history_.clear();
    historyCount_ = 0;
  };
  const int count = readInt(kHistoryCount, 0);
  if (count < 0 || count >= 2 * kHistoryLength) return damaged(kHistoryCount, count);
  const int size = std::min(count, kHistoryLength);
  // Once the ring is full, the next slot to be overwritten holds the oldest match. With a length
  // of 20, a count of 27 reads slots 7 to 19 and then 0 to 6; a count of 5 reads slots 0 to 4.
  const int first = count >= kHistoryLength ? count % kHistoryLength : 0;
  for (int i = 0; i < size; ++i) {
    const int slot = (first + i) % kHistoryLength;
    int v[kHistoryFields];
    for (int f = 0; f < kHistoryFields; ++f) {
      const std::string k = key(kHistoryPrefixes[f], slot);
      v[f] = readInt(k, -1);
      if (v[f] < kHistoryMin[f] || v[f] > kHistoryMax[f]) return damaged(k, v[f]);
    }
    history_.push_back({v[0], v[1], v[2], difficultyOfCode(v[3])});
  }
  // Set only after the last slot has passed, so after damage the count stays 0 and the next paid
  // match starts the ring at slot 0.
  historyCount_ = count;
}

// ---- Content --------------------------------------------------------------------------------

void DataManager::loadData() {
  loadTexts();
  initSkeletonData();
  addOpenTimes();
}

void DataManager::loadTexts() {
  strings_ = UIUtils::loadStringJson("strings.json");
  playerNames_ = UIUtils::loadPlayerName();
  // Needs playerNames_ from the line above and nameIndex_ from readProfile.
  readOwnName();
  tipsStrings_ = UIUtils::loadStringJson("tipsStrings.json");
  skinInformations_ = UIUtils::loadSkinInformations();
  weaponInformations_ = UIUtils::loadWeaponInformations();
  shopItems_ = UIUtils::loadShopItemInformations();
}

namespace {
// Scans from the first record, keeping each, until the id matches: the first match wins and a
// missing id yields the last record (an empty table: the all-zero record).
template <class Record, class IdOf>
Record lookUp(const std::vector<Record>& table, int id, IdOf idOf) {
  // Callers that must know whether the id exists have to compare it themselves: with ids 1, 2 and
  // 3, asking for 9 returns the record of 3.
  Record result{};
  for (const Record& r : table) {
    result = r;
    if (idOf(r) == id) break;
  }
  return result;
}

std::string lookUpText(const rapidjson::Document* doc, const char* key) {
  // A missing document gives "error", while a missing key gives an empty text. getCountedString
  // tests for both before it trusts a singular form.
  if (!doc || !doc->IsObject()) {
    UIUtils::logParseError();
    return "error";
  }
  auto it = doc->FindMember(key);
  if (it == doc->MemberEnd() || !it->value.IsString()) return "";
  return std::string(it->value.GetString(), it->value.GetStringLength());
}
}  // namespace

SkinInformation DataManager::getSkinInformationBySkinId(int skinId) const {
  return lookUp(skinInformations_, skinId, [](const SkinInformation& s) { return s.skinid; });
}

WeaponInformation DataManager::getWeaponInformationByWeaponId(int weaponId) const {
  return lookUp(weaponInformations_, weaponId,
                [](const WeaponInformation& w) { return w.weaponid; });
}

ShopItemInformation DataManager::getShopItemInformationById(int id) const {
  return lookUp(shopItems_, id, [](const ShopItemInformation& s) { return s.id; });
}

namespace {
constexpr const char* kSkeletons[] = {
    "player", "gun",    "skeleton", "cloud",  "boomEffect", "upgrade", "missile", "30002",
    "30003",  "30004",  "100045",   "100041", "100052",     "100049",  "100064",  "100068",
    "100069", "100057", "100059",   "100061", "100027",     "100065",  "100070",  "100063",
};
}  // namespace

std::vector<std::string> DataManager::getSkeletonNames() {
  return std::vector<std::string>(std::begin(kSkeletons), std::end(kSkeletons));
}

void DataManager::initSkeletonData() {
  for (const char* name : kSkeletons) {
    // Only loaded skeletons are in the map, so one that failed is tried again on a later call.
    if (skeletons_.count(name)) continue;  // read once for the whole run
    engine::SkeletonData* data = UIUtils::getSkeletonDataByName(name);
    if (!data) continue;
    // The cache holds its own reference until the destructor releases it.
    data->retain();
    skeletons_[name] = data;
  }
}

// The three box names are aliases for numbered skeletons. An unknown or unloaded name falls back
// to "100063", and the result is null if that one is absent too. No reference is added for the
// caller.
engine::SkeletonData* DataManager::getCachedSkeletonData(const std::string& name) const {
  std::string key = name;
  if (name == "box_1")
    key = "30002";
  else if (name == "box_2")
    key = "30003";
  else if (name == "box_3")
    key = "30004";
  auto it = skeletons_.find(key);
  if (it == skeletons_.end()) it = skeletons_.find("100063");
  return it == skeletons_.end() ? nullptr : it->second;
}

std::string DataManager::getStringByName(const char* key) const {
  return lookUpText(strings_.get(), key);
}

std::string DataManager::getCountedString(const char* key, int n) const {
  // For 1 the key with "_one" is tried first, such as "zuanshihuode_one". A language that has no
  // such text uses the plain key.
  if (n == 1) {
    std::string singular = key;
    singular += "_one";
    const std::string one = getStringByName(singular.c_str());
    if (!one.empty() && one != "error") return formatText(one, n);
  }
  return formatText(getStringByName(key), n);
}

std::string DataManager::getTipsStringByName(const char* key) const {
  return lookUpText(tipsStrings_.get(), key);
}

// Indices count from 1. Outside the list the answer is "Young", unless the index is the player's
// own and ownName_ is filled.
std::string DataManager::getPlayerNameByIndex(int index) const {
  // No bot draws the player's index.
  if (index == nameIndex_ && !ownName_.empty()) return ownName_;
  if (index < 1 || index > static_cast<int>(playerNames_.size())) return "Young";
  return playerNames_[index - 1];
}

// Keeps the player's name the same after a change of language. The index alone is not enough, as
// each language has its own list: a name drawn in Chinese is still looked up in the data_zh list
// when the game runs in English.
void DataManager::readOwnName() {
  const int here = nameLanguageNow();
  int drawnIn = readInt("nameLanguage", -1);
  if (drawnIn != 0 && drawnIn != 1) {
    // A profile from before the language was kept: its name is the one it shows now.
    drawnIn = here;
    writeInt("nameLanguage", here);
  }
  std::vector<std::string> other;
  if (drawnIn != here)
    other = UIUtils::loadPlayerName(drawnIn == 1 ? "data_zh/PlayerName.json"
                                                 : "data_en/PlayerName.json");
  const std::vector<std::string>& list = drawnIn == here ? playerNames_ : other;
  // An index beyond the list leaves ownName_ empty, and getPlayerNameByIndex then uses the current
  // language's list.
  ownName_ = nameIndex_ >= 1 && nameIndex_ <= static_cast<int>(list.size()) ? list[nameIndex_ - 1]
                                                                            : std::string();
}

// ---- Saving ---------------------------------------------------------------------------------

void DataManager::tellIfNotSaving(bool lobbyOpening) {
  if (lobbyOpening) lobbyOpened_ = true;
  // The notice waits until the lobby has opened once and is given once per instance. Writes made
  // earlier pass false and end here.
  if (!lobbyOpened_ || toldNotSaving_) return;
  using Unsaved = engine::SettingsStore::Unsaved;
  std::string text;
  const Unsaved why = store().unsaved();
  // Leaves before toldNotSaving_ is set, so a store that works now can still be reported if it
  // fails later.
  if (why == Unsaved::None) return;
  if (store().isPersistent()) {
    // The file is there and the store keeps retrying: nothing is lost while the game runs.
    text = why == Unsaved::DiskFull ? getStringByName("ui_unsaved_full_retry")
                                    : getStringByName("ui_unsaved_retry");
  } else if (why == Unsaved::NoFolder) {
    text = getStringByName("ui_unsaved_nohome");
  } else if (why == Unsaved::ReadOnly) {
    text = getStringByName("ui_unsaved_readonly");
  } else if (why == Unsaved::DiskFull) {
    text = getStringByName("ui_unsaved_diskfull");
  } else {
    text = getStringByName("ui_unsaved_failed");
  }
  // Set before showTips, so a failed write made on the way there can't start a second notice.
  toldNotSaving_ = true;
  SceneManager::getInstance()->showTips(text, false);
}

// ---- Settings -------------------------------------------------------------------------------

void DataManager::setIsMusic(bool on) {
  // The field must change before the call to SoundManager, which asks this object for the switch
  // before it starts music for the first time.
  isMusic_ = on;
  writeBool("isMusic", on);
  if (on)
    SoundManager::getInstance()->resumeGameBgMusic();
  else
    SoundManager::getInstance()->pauseGameBgMusic();
}

void DataManager::setIsHaoPing(bool on) {
  isHaoPing_ = on;
  writeBool("isHaoPing", on);
}

Difficulty DataManager::getDifficulty() const {
  return hasRunDifficulty ? runDifficulty : difficulty_;
}

// Saves the choice and ends the command line's override, which would otherwise keep hiding it in
// getDifficulty.
void DataManager::setDifficulty(Difficulty d) {
  difficulty_ = d;
  hasRunDifficulty = false;
  writeInt("difficulty", difficultyCode(d));
}

// Not written to the store, so the saved difficulty comes back in the next run.
void DataManager::setRunDifficulty(Difficulty d) {
  runDifficulty = d;
  hasRunDifficulty = true;
}

void DataManager::setIsStandardSuggested() {
  isStandardSuggested_ = true;
  writeBool("standardSuggested", true);
}

void DataManager::setIsClikNewApp(bool on) {
  isClikNewApp_ = on;
  writeBool("isClikNewApp", on);
}

void DataManager::addOpenTimes() {
  openTimes_ = applyDelta(openTimes_, 1);
  writeInt("openTimes", openTimes_);
}

// ---- Currencies -----------------------------------------------------------------------------

void DataManager::setCoinNum(int delta) {
  // The argument is a change, not a new total. A cost above the balance is not refused: 150 coins
  // with -200 become 0, so the price has to be checked before the call.
  coinNum_ = applyDelta(coinNum_, delta);
  writeInt("coinNum", coinNum_);
}

void DataManager::setGemNum(int delta) {
  gemNum_ = applyDelta(gemNum_, delta);
  writeInt("gemNum", gemNum_);
}

// ---- Skins ----------------------------------------------------------------------------------

bool DataManager::getSkinStatusByIndex(int skinId) const {
  return skinId >= 1 && skinId <= 30 && skinStatus_[skinId - 1];
}

void DataManager::openSkinStatusByIndex(int skinId) {
  if (skinId < 1 || skinId > 30) return;
  skinStatus_[skinId - 1] = true;
  writeBool(key("skin_", skinId), true);
}

int DataManager::getNowUseSkinIndex() const {
  // A free skin chosen for now goes before the saved one. Setting nowChooseFreeSkinIndex_ back to
  // -1 brings the saved skin back without a write.
  return nowChooseFreeSkinIndex_ != -1 ? nowChooseFreeSkinIndex_ : nowUseSkinIndex_;
}

void DataManager::setNowUseSkinIndex(int skinId) {
  nowUseSkinIndex_ = skinId;
  writeInt("nowUseSkinIndex", skinId);
}

int DataManager::getPieceNumBySkinId(int skinId) const {
  return skinId >= 23 && skinId <= 30 ? pieceNum_[skinId - 23] : pieceNum_[0];
}

// Takes a change, as the currencies do. Skins 23 to 30 use slots 0 to 7, both in memory and in the
// store keys; other ids are ignored.
void DataManager::setPieceNumBySkinId(int skinId, int delta) {
  if (skinId < 23 || skinId > 30) return;
  pieceNum_[skinId - 23] = applyDelta(pieceNum_[skinId - 23], delta);
  writeInt(key("pieceNum_", skinId - 23), pieceNum_[skinId - 23]);
}

bool DataManager::getFreeSkinByIndex(int skinId) const {
  // Skins 21 to 34 map to slots 0 to 13, so skin 25 is stored as isHaveFreeSkin_4. Other ids read
  // as not granted.
  return skinId >= 21 && skinId <= 34 && isHaveFreeSkin_[skinId - 21];
}

void DataManager::setFreeSkinByIndex(int skinId, bool granted) {
  if (skinId < 21 || skinId > 34) return;
  isHaveFreeSkin_[skinId - 21] = granted;
  writeBool(key("isHaveFreeSkin_", skinId - 21), granted);
}

engine::Color3B DataManager::getSkinNameColor(int skintype) {
  switch (skintype) {
    case 0:
      return {0, 191, 255};
    case 1:
      return {38, 188, 213};
    case 2:
      return {255, 255, 0};
    case 3:
      return {0, 255, 0};
    case 4:
      return {255, 0, 0};
    case 5:
      return {255, 0, 255};
    case 6:
    case 7:
      return {255, 127, 0};
    default:
      return {255, 255, 255};
  }
}

// ---- Names ----------------------------------------------------------------------------------

int DataManager::getRandomNameIndex() {
  // Takes the next index in turn rather than a random one: 899 goes to 900, and 900 wraps to 1.
  nameIndex_ = nameIndex_ > kNameCount - 1 ? 1 : nameIndex_ + 1;
  writeInt("nameIndex", nameIndex_);
  // Saved with the index so that readOwnName can find the same name after a change of language.
  writeInt("nameLanguage", nameLanguageNow());
  ownName_ = nameIndex_ <= static_cast<int>(playerNames_.size()) ? playerNames_[nameIndex_ - 1]
                                                                 : std::string();
  return nameIndex_;
}

int DataManager::getRandomAINameIndex(int n) const {
  // n counts from 1; a number outside 1 to 35 gets the first bot's name.
  return n >= 1 && n <= kBotNames ? aiNameIndex_[n - 1] : aiNameIndex_[0];
}

void DataManager::clearAINameIndex() {
  drawAINames();
}

void DataManager::drawAINames() {
  for (int i = 0; i < kBotNames; ++i) {
    int v;
    // Draws again when the index is the player's or was already taken in this pass. Only the first
    // i entries are compared, since the ones after them are left from an earlier draw. The loop
    // can end because 35 names are needed and 899 or more indices are open to them.
    do {
      v = randomIndex(kNameCount) + 1;
    } while (v == nameIndex_ || std::find(aiNameIndex_.begin(), aiNameIndex_.begin() + i, v) !=
                                    aiNameIndex_.begin() + i);
    aiNameIndex_[i] = v;
  }
}

// ---- Battle values --------------------------------------------------------------------------

int DataManager::getAttNumByAttType(int attType, int level) {
  // t is the sum 1 + 2 + ... + (level - 2), which makes each level's step larger than the one
  // before. At level 4, t is 3 and types 1 to 4 give 55, 30, 23 and 35. Levels below 1 use the
  // fixed values instead.
  const int t = (level - 1) * (level - 2) / 2;
  switch (attType) {
    case 1:
      return level < 1 ? 5 : 10 * level + 5 * t;
    case 2:
      return level < 1 ? 0 : 6 * level + 3 * t - 3;
    case 3:
      return level < 1 ? 5 : 3 * (t + level) + 2;
    case 4:
      return level < 1 ? 5 : 5 * (t + level);
    default:
      return 0;
  }
}

// ---- Tasks ----------------------------------------------------------------------------------

int DataManager::getTaskIdByIndex(int slot) const {
  return slot >= 0 && slot < 3 ? taskId_[slot] : -1;
}

int DataManager::getTaskJinduByIndex(int slot) const {
  return slot >= 0 && slot < 3 ? taskJindu_[slot] : 0;
}

bool DataManager::getIsTaskBoxOpened(int chest) const {
  return chest >= 0 && chest < 4 && isTaskBoxOpened_[chest];
}

int DataManager::getTaskPercent(int kind) const {
  return kind >= 1 && kind <= 5 ? taskPercent_[kind - 1] : 1;
}

// An empty slot or one out of range has task id -1, which getTaskPercent answers with level 1, so
// the target and the award stay defined.
int DataManager::taskLevelOfSlot(int slot) const {
  return getTaskPercent(getTaskIdByIndex(slot));
}

void DataManager::persistTaskSlot(int slot) {
  writeInt(key("taskid_", slot + 1), taskId_[slot]);
  writeInt(key("taskJindu_", slot + 1), taskJindu_[slot]);
}

void DataManager::randomTask(int slot) {
  if (slot < 0 || slot >= 3) return;
  // Clearing the slot first lets its old kind be drawn again. The other two slots block at most
  // two of the five kinds, so a free one is always left.
  taskId_[slot] = -1;
  int k;
  do {
    // Maps a number from 0 up to 1 onto 1 to 5; exactly 1 would give 6, which the loop condition
    // draws again.
    k = int(std::floor(randomUnit() * 5 + 1));
  } while (k < 1 || k > 5 || std::find(taskId_.begin(), taskId_.end(), k) != taskId_.end());
  taskId_[slot] = k;
  taskJindu_[slot] = 0;
  persistTaskSlot(slot);
}

int DataManager::getTaskNeedNum(int slot) const {
  return targetForLevel(taskLevelOfSlot(slot));
}

int DataManager::getTaskAwardByIndx(int slot) const {
  // The integer division raises the award at each sixth level: levels 1 to 5 give 10, level 6
  // gives 20 and level 45 gives 80.
  return 10 + 10 * (taskLevelOfSlot(slot) / 6);
}

void DataManager::completeTask(int slot) {
  // An invalid or empty slot is ignored. Progress is not compared with the target here, so the
  // caller has to do that first.
  if (slot < 0 || slot >= 3 || taskId_[slot] < 1) return;
  // Kind and level are copied now, because the level is raised and the slot refilled further down.
  // The reward belongs to the level just finished.
  const int kind = taskId_[slot];
  const int level = getTaskPercent(kind);
  taskPoint_ = applyDelta(taskPoint_, 10);
  writeInt("taskPoint", taskPoint_);
  if (kind == 5) {
    openBoxTimes_ = 0;
    writeInt("openBoxTimes", 0);
  }
  const int reward = 10 + 10 * (level / 6);
  setGemNum(reward);
  SceneManager::getInstance()->refushCoinNum();
  SceneManager::getInstance()->showTips(getCountedString("zuanshihuode", reward), false);
  int next = level + 1;
  // After level 45 the kind starts again at 1.
  if (next >= 46) next = 1;
  taskPercent_[kind - 1] = next;
  writeInt(key("taskPercent_", kind), next);
  // Comes after the level is saved, so if the same kind is drawn again it already has its next
  // target.
  randomTask(slot);
}

// Returns true only when this call leaves all four chests open. They are then closed again and the
// task points go back to 0, which starts a new round.
bool DataManager::openTaskBox(int chest) {
  if (chest < 0 || chest >= 4) return false;
  isTaskBoxOpened_[chest] = true;
  writeBool(key("isTaskBoxOpened_", chest + 1), true);
  if (std::find(isTaskBoxOpened_.begin(), isTaskBoxOpened_.end(), false) != isTaskBoxOpened_.end())
    return false;
  for (int n = 0; n < 4; ++n) {
    isTaskBoxOpened_[n] = false;
    writeBool(key("isTaskBoxOpened_", n + 1), false);
  }
  taskPoint_ = 0;
  writeInt("taskPoint", 0);
  return true;
}

void DataManager::addOpenBoxTimes() {
  openBoxTimes_ = applyDelta(openBoxTimes_, 1);
  writeInt("openBoxTimes", openBoxTimes_);
  for (int slot = 0; slot < 3; ++slot) {
    // Kind 5 counts opened boxes and moves only here; recordMatch leaves its progress as it was.
    if (taskId_[slot] != 5) continue;
    taskJindu_[slot] = applyDelta(taskJindu_[slot], 1);
    writeInt(key("taskJindu_", slot + 1), taskJindu_[slot]);
  }
}

// ---- Statistics -----------------------------------------------------------------------------

DataManager::MatchRecord DataManager::recordMatch(int place, int kills, int seconds) const {
  // Works out the results of a match without changing the profile, so payOutMatch can journal the
  // numbers before they are applied.
  MatchRecord r;
  // Matches played before this one; kept in range so that n + 1 neither overflows nor is 0.
  const int n = std::clamp(totalPlayTimes_, 0, INT_MAX - 1);
  r.top5 = place <= 5;
  r.won = r.top5 && place == 1;
  r.top5Times = r.top5 ? applyDelta(top5Times_, 1) : top5Times_;
  r.winTimes = r.won ? applyDelta(winTimes_, 1) : winTimes_;
  // The old average is weighted by the n matches before this one, in double so the product can't
  // overflow. With n = 3, an average of 100 and 50 new seconds, 350 / 4 is rounded down to 87.
  r.avgSurTimes = int(std::floor((double(avgSurTimes_) * n + seconds) / (n + 1)));
  r.totalPlayTimes = n + 1;
  // The rank is rounded up instead: an average of 3 over 3 matches and a place of 6 give 15 / 4,
  // stored as 4.
  r.avgRankNum = int(std::ceil((double(avgRankNum_) * n + place) / (n + 1)));
  r.totalKillNum = applyDelta(totalKillNum_, kills);
  r.newBest = kills > bestKillNum_;
  r.bestKillNum = r.newBest ? kills : bestKillNum_;
  for (int slot = 0; slot < 3; ++slot) {
    const int before = taskJindu_[slot];
    int& after = r.taskJindu[slot];
    after = before;
    switch (taskId_[slot]) {
      case 1:
        after = applyDelta(before, kills);
        break;
      case 2:
        if (r.won) after = applyDelta(before, 1);
        break;
      case 3:
        if (r.top5) after = applyDelta(before, 1);
        break;
      case 4:
        // Kind 4 keeps the best single match and does not add up: 3 before and 5 kills now give 5.
        // Kind 1 would give 8.
        if (kills > before) after = kills;
        break;
      default:
        break;
    }
  }
  return r;
}

void DataManager::applyMatchRecord(const MatchRecord& r) {
  top5Times_ = r.top5Times;
  winTimes_ = r.winTimes;
  bestKillNum_ = r.bestKillNum;
  avgRankNum_ = r.avgRankNum;
  avgSurTimes_ = r.avgSurTimes;
  totalKillNum_ = r.totalKillNum;
  totalPlayTimes_ = r.totalPlayTimes;
  // The store's order of writes is the design's.
  if (r.top5) writeInt("top5Times", top5Times_);
  if (r.won) writeInt("winTimes", winTimes_);
  if (r.newBest) writeInt("bestKillNum", bestKillNum_);
  writeInt("avgRankNum", avgRankNum_);
  writeInt("avgSurTimes", avgSurTimes_);
  writeInt("totalKillNum", totalKillNum_);
  writeInt("totalPlayTimes", totalPlayTimes_);
  for (int slot = 0; slot < 3; ++slot) {
    // Skips unchanged slots to spare writes. The comparison must come before the field is
    // overwritten.
    if (r.taskJindu[slot] == taskJindu_[slot]) continue;
    taskJindu_[slot] = r.taskJindu[slot];
    writeInt(key("taskJindu_", slot + 1), taskJindu_[slot]);
  }
}

// Updates the statistics and tasks only. It pays no coins, adds nothing to the history and uses no
// journal, unlike payOutMatch.
void DataManager::gameOverData(int place, int kills, int seconds) {
  applyMatchRecord(recordMatch(place, kills, seconds));
}

void DataManager::payOutMatch(int coins, int place, int kills, int seconds) {
  const MatchRecord r = recordMatch(place, kills, seconds);
  ProfileJournal change;
  // The journal gets final totals, not changes, so storing the same entry twice can't pay twice.
  // Each value must equal what the commit callback below writes.
  change.set("coinNum", applyDelta(coinNum_, coins));
  change.set("top5Times", r.top5Times);
  change.set("winTimes", r.winTimes);
  change.set("bestKillNum", r.bestKillNum);
  change.set("avgRankNum", r.avgRankNum);
  change.set("avgSurTimes", r.avgSurTimes);
  change.set("totalKillNum", r.totalKillNum);
  change.set("totalPlayTimes", r.totalPlayTimes);
  for (int slot = 0; slot < 3; ++slot) change.set(key("taskJindu_", slot + 1), r.taskJindu[slot]);

  const MatchSummary match{place, kills, std::max(seconds, 0), getMatchDifficulty()};
  // The ring slot this match takes. When the ring is full, it is the one with the oldest match.
  const int slot = historyCount_ % kHistoryLength;
  // Below 2 x kHistoryLength, with the same remainder: the next slot, and full from 20 on.
  int nextCount = historyCount_ + 1;
  // With a length of 20, a count of 39 goes to 40 and is brought back to 20. Both give slot 0
  // next, but readHistory would reject 40 as damage.
  if (nextCount >= 2 * kHistoryLength) nextCount -= kHistoryLength;
  // Clamped to the limits that readHistory checks, because a single rank of 0 would make the whole
  // history read as empty next time.
  const int fields[kHistoryFields] = {std::clamp(match.rank, kHistoryMin[0], kHistoryMax[0]),
                                      std::clamp(match.kills, kHistoryMin[1], kHistoryMax[1]),
                                      match.seconds, difficultyCode(match.level)};
  for (int f = 0; f < kHistoryFields; ++f) change.set(key(kHistoryPrefixes[f], slot), fields[f]);
  change.set(kHistoryCount, nextCount);

  // The callback uses locals by reference, so it has to run before this method returns. The
  // profile's fields change only inside it.
  change.commit([&] {
    setCoinNum(coins);
    applyMatchRecord(r);
    for (int f = 0; f < kHistoryFields; ++f) writeInt(key(kHistoryPrefixes[f], slot), fields[f]);
    writeInt(kHistoryCount, nextCount);
    historyCount_ = nextCount;
    // Takes the clamped fields, so the list in memory matches what a restart would read back.
    history_.push_back({fields[0], fields[1], fields[2], match.level});
    // Drops the oldest match, the same one whose slot was just overwritten in the store.
    if (int(history_.size()) > kHistoryLength) history_.erase(history_.begin());
  });
}

std::vector<int> DataManager::getGameData() const {
  const int played = totalPlayTimes_, won = winTimes_;
  // A whole percentage, rounded down: 2 wins in 7 matches give 28. Before the first match it is 0,
  // which avoids the division.
  const int winRate = played > 0 ? saturatedInt(std::floor(double(won) * 100 / played)) : 0;
  // With no lost match the divisor would be 0: count the kills per match as if one was lost.
  const double lost = std::max(1.0, double(played) - won);
  // Kept in hundredths, so 30 kills over 5 lost matches give 600.
  const int killsPerLoss =
      played > 0 ? saturatedInt(std::floor(double(totalKillNum_) * 100 / lost)) : 0;
  return {played, won, top5Times_, winRate, killsPerLoss, avgRankNum_, bestKillNum_, avgSurTimes_};
}

// ---- Video rewards --------------------------------------------------------------------------

void DataManager::dealGiftBuy(int type) {
  if (isBuying_) return;
  nowGiftType_ = type;
  // The reward is not given here. The type is remembered, and for these four types a video is
  // requested.
  if (type == 0 || type == 5 || type == 10 || type == 11) AdsUtils::getInstance()->showVideoAds();
}

void DataManager::buySuccess(int type) {
  if (type == -1) return;
  // Coins and gems are credited at once, before the notice is scheduled. Types 10 and 11 get their
  // reward later, in showRewardNotice, and a type without a kind of its own sends 0, which only
  // refreshes the coin display.
  isBuying_ = false;
  if (type == 0) setCoinNum(500);
  if (type == 5) setGemNum(20);
  const int noticeKind = (type == 0 || type == 5) ? 1 : type == 10 ? 3 : type == 11 ? 4 : 0;
  SceneManager::getInstance()->scheduleRewardNotice(noticeKind);
}

void DataManager::showRewardNotice(int noticeKind) {
  SceneManager* hub = SceneManager::getInstance();
  if (noticeKind == 1) {
    hub->showTips("huodechenggong", true);
  } else if (noticeKind == 3) {
    // One of two awards with about equal chances, picked when the notice is shown.
    TreasureAward award = randomUnit() > 0.5 ? TreasureAward{1, 1, 500} : TreasureAward{1, 2, 20};
    hub->showOpenBoxDialog(award);
  } else if (noticeKind == 4) {
    // The skin becomes the current choice and is also saved as granted. If none was picked, the
    // index is -1: getNowUseSkinIndex then returns the saved skin, and setFreeSkinByIndex ignores
    // the call.
    nowChooseFreeSkinIndex_ = nowAdsFreeSkinIndex_;
    setFreeSkinByIndex(nowAdsFreeSkinIndex_, true);
    hub->refushChooseSkinItemBySkinIndex(nowAdsFreeSkinIndex_);
  }
  hub->refushCoinNum();
}

void DataManager::setLoadedVideoNum(int) {
  // The count is never below 1, so a video always counts as available.
  SceneManager::getInstance()->updateBoxBtn();
}

}  // namespace game
