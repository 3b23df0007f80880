// WatchRule: whom the camera follows after the player's death.
//
// A dead player watches the match go on. The first role to watch is the killer, while alive;
// after a death by the gas or an air strike (or when the killer is dead too) it is the kill
// leader: the living role with the most kills, the lowest name index among equals (the name
// index is fixed for the whole match, so the choice never flickers between equals). Switching
// walks the living roles in the order of their name indexes, wrapping round at either end. When
// the watched role dies, the camera moves to its killer while alive, else to the next living role
// after it in that order.
//
// The rule is plain data in, a name index out (0: nobody is left to watch):
//
//   std::vector<Watchable> living = watchablesOf(SpriteManager::getInstance()->getRoles());
//   int first = firstToWatch(living, death.killer);
//   int next = nextToWatch(living, first, +1);
#pragma once

#include <string>
#include <vector>

#include "engine/base/ref.h"

namespace game {

class RoleSprite;

// A living role as the rule sees it.
struct Watchable {
  int nameIndex = 0;  // RoleSprite::getNameIndex(), unique in a match, never 0
  std::string name;   // RoleSprite::getRoleName()
  int kills = 0;
};

// The living bots of `roles` (the player excluded, dead or alive).
std::vector<Watchable> watchablesOf(const engine::RefVector<RoleSprite>& roles);

// The living role with the most kills, the lowest name index among equals; 0 for none.
int killLeader(const std::vector<Watchable>& living);
// The role named `killer` while it lives, else the kill leader.
int firstToWatch(const std::vector<Watchable>& living, const std::string& killer);
// The living role after (step > 0) or before (step < 0) `current` in the order of name indexes,
// wrapping round; `current` itself need not be living. 0 when nobody lives.
int nextToWatch(const std::vector<Watchable>& living, int current, int step);
// Whom to watch once the watched role `dead` has died: the role named `killer` while it lives
// ("" for a death without a killer), else the next living role after `dead`.
int afterDeathOf(const std::vector<Watchable>& living, int dead, const std::string& killer);

}  // namespace game
