#include "game/data/ProfileJournal.h"

#include <cassert>

#include "engine/storage/settings_store.h"

namespace game {
namespace {

// The store keeps only integers and booleans, so a journaled key is written as its position in
// this table. Positions are persisted: append, never reorder.
const std::vector<std::string>& keyTable() {
  static const std::vector<std::string> table = [] {
    std::vector<std::string> t = {"coinNum", "gemNum", "heldChestBox", "heldChestType",
                                  "heldChestNum"};
    for (int n = 0; n < 8; ++n) t.push_back("pieceNum_" + std::to_string(n));
    for (int n = 1; n <= 30; ++n) t.push_back("skin_" + std::to_string(n));
    t.push_back("taskPoint");
    for (int n = 1; n <= 4; ++n) t.push_back("isTaskBoxOpened_" + std::to_string(n));
    for (const char* k : {"top5Times", "winTimes", "bestKillNum", "avgRankNum", "avgSurTimes",
                          "totalKillNum", "totalPlayTimes"})
      t.push_back(k);
    for (int n = 1; n <= 3; ++n) t.push_back("taskJindu_" + std::to_string(n));
    t.push_back("historyCount");
    for (int n = 0; n < 20; ++n)  // DataManager::kHistoryLength slots
      for (const char* k : {"historyRank_", "historyKills_", "historySeconds_", "historyLevel_"})
        t.push_back(k + std::to_string(n));
    return t;
  }();
  return table;
}

int codeOf(const std::string& key) {
  const auto& table = keyTable();
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i] == key) return int(i);
  return -1;
}

engine::SettingsStore& store() {
  return engine::SettingsStore::getInstance();
}

const char* kCount = "journal_count";  // written last: the entry exists once it is non-zero
std::string keyKey(int i) {
  return "journal_key_" + std::to_string(i);
}
std::string valueKey(int i) {
  return "journal_value_" + std::to_string(i);
}

}  // namespace

bool ProfileJournal::isJournaledKey(const std::string& key) {
  return codeOf(key) >= 0;
}

void ProfileJournal::set(const std::string& key, int value) {
  const int code = codeOf(key);
  assert(code >= 0 && "key not carried by the journal");
  if (code < 0) return;
  for (auto& entry : values_)
    if (entry.first == code) {
      entry.second = value;
      return;
    }
  values_.emplace_back(code, value);
}

void ProfileJournal::commit(const std::function<void()>& apply) {
  engine::SettingsStore& s = store();
  // The entry, then the change: each reaches the file in one transaction, not one per value
  // (a match's payout made 51 syncs to the disk).
  {
    engine::SettingsStore::Batch entry(s);
    for (std::size_t i = 0; i < values_.size(); ++i) {
      s.setIntegerForKey(keyKey(int(i)), values_[i].first);
      s.setIntegerForKey(valueKey(int(i)), values_[i].second);
    }
    s.setIntegerForKey(kCount, int(values_.size()));
  }
  {
    engine::SettingsStore::Batch change(s);
    if (apply) apply();
  }
  s.setIntegerForKey(kCount, 0);
  values_.clear();
}

void ProfileJournal::replayInterrupted() {
  engine::SettingsStore& s = store();
  const int count = s.getIntegerForKey(kCount, 0);
  if (count <= 0) return;
  const auto& table = keyTable();
  // A count beyond what commit ever writes is damage, not an entry: drop it.
  if (count <= int(table.size())) {
    for (int i = 0; i < count; ++i) {
      const int code = s.getIntegerForKey(keyKey(i), -1);
      if (code < 0 || code >= int(table.size())) continue;
      s.setIntegerForKey(table[code], s.getIntegerForKey(valueKey(i), 0));
    }
  }
  s.setIntegerForKey(kCount, 0);
}

}  // namespace game
