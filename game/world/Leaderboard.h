// Leaderboard: the match's kill table, one row a role (the player and every bot recorded).
//
//   board.enter(role->getNameIndex(), role->getRoleName());   // as the role is recorded
//   board.setKills(killer->getNameIndex(), killer->getKillNum());
//   board.sort();                                             // after every death
//   for (const RoleRank& row : board.ranks()) ...
//
// Rows are found by the role's name index (the first row of that index). The registry
// (SpriteManager) owns the match's board and keeps it across clearAllData().
#pragma once

#include <string>
#include <vector>

namespace game {

// One row of the kill leaderboard.
struct RoleRank {
  int nameIndex = 0;  // identifies the role (its getNameIndex())
  int killNum = 0;
  std::string name;  // the role's display name
};

class Leaderboard {
 public:
  // Leaderboard order: more kills first.
  static bool moreKills(const RoleRank& a, const RoleRank& b) { return a.killNum > b.killNum; }

  // A new row with no kills, at the bottom.
  void enter(int nameIndex, const std::string& name) { ranks_.push_back({nameIndex, 0, name}); }
  // The role's row takes its new count; nothing when it has no row.
  void setKills(int nameIndex, int kills);
  // Into leaderboard order; rows with equal counts keep no particular order.
  void sort();
  void clear() { ranks_.clear(); }
  const std::vector<RoleRank>& ranks() const { return ranks_; }

 private:
  std::vector<RoleRank> ranks_;
};

}  // namespace game
