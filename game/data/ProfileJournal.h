// ProfileJournal: several profile values that reach the settings store together or not at all.
//
// The store makes each value durable on its own, so a purchase (coins down, skin owned) that
// stopped between its writes would keep one without the other. A journal entry lists the final
// value of every key the change touches; it is written first, then the change is applied, then
// the entry is cleared. At start-up, before the profile is read, replayInterrupted() writes the
// values of an entry left behind by a stop in the middle, so the store always holds all of a
// change or none of it. Values are final values, never deltas, so replaying twice is harmless.
//
//   ProfileJournal change;
//   change.set("coinNum", coins - price);
//   change.set("skin_12", 1);
//   change.commit([&] { dm->setCoinNum(-price); dm->openSkinStatusByIndex(12); });
//
// Booleans are kept as 0 / 1 (a bool read of an integer key is value != 0). Game thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace game {

class ProfileJournal {
 public:
  // Keys the journal can carry: every currency, piece counter, owned-skin flag, the held chest
  // award, the task points and the task-chest flags, the career statistics, the task slots'
  // progress and the match history. set() of any other key is refused (asserts, then ignored).
  static bool isJournaledKey(const std::string& key);

  void set(const std::string& key, int value);
  // Writes the entry, runs `apply` (which must leave exactly the listed values in the store,
  // usually through the profile's own setters), then clears the entry.
  void commit(const std::function<void()>& apply);

  // Finishes a change that a stop interrupted. Run before the profile is read.
  static void replayInterrupted();

 private:
  std::vector<std::pair<int, int>> values_;  // key code, final value
};

}  // namespace game
