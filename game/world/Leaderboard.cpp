/*
 * Writes a role's kill count in place and leaves the row where it is until sort runs.
 */
#include "game/world/Leaderboard.h"

#include <algorithm>

namespace game {

void Leaderboard::setKills(int nameIndex, int kills) {
  for (RoleRank& rank : ranks_) {
    if (rank.nameIndex == nameIndex) {
      rank.killNum = kills;
      return;
    }
  }
}

void Leaderboard::sort() {
  std::sort(ranks_.begin(), ranks_.end(), moreKills);
}

}  // namespace game
