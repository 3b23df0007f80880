/*
 * Turns the roles into plain records, then answers each camera choice by scanning them, so the
 * list may come in any order. A result of 0 means nobody is left, which works only because no name
 * index is 0.
 */
#include "game/world/WatchRule.h"

#include "game/actors/RoleSprite.h"

namespace game {

std::vector<Watchable> watchablesOf(const engine::RefVector<RoleSprite>& roles) {
  std::vector<Watchable> living;
  for (const RoleSprite* role : roles)
    if (role->getIsAI() && role->getIsAlive())
      living.push_back({role->getNameIndex(), role->getRoleName(), role->getKillNum()});
  return living;
}

// The first entry is taken unconditionally, so a leader is found even when all kills are 0.
int killLeader(const std::vector<Watchable>& living) {
  const Watchable* best = nullptr;
  for (const Watchable& w : living)
    if (!best || w.kills > best->kills || (w.kills == best->kills && w.nameIndex < best->nameIndex))
      best = &w;
  return best ? best->nameIndex : 0;
}

int firstToWatch(const std::vector<Watchable>& living, const std::string& killer) {
  if (!killer.empty())
    for (const Watchable& w : living)
      if (w.name == killer) return w.nameIndex;
  return killLeader(living);
}

int nextToWatch(const std::vector<Watchable>& living, int current, int step) {
  // The nearest index beyond `current` in the step's direction, else the farthest one back.
  int beyond = 0, wrapped = 0;
  // With indexes 3, 7, 9 and step +1, current 7 gives beyond 9; current 9 leaves beyond at 0, so
  // wrapped, 3, is returned.
  for (const Watchable& w : living) {
    const int i = w.nameIndex;
    if (step > 0) {
      if (i > current && (!beyond || i < beyond)) beyond = i;
      if (!wrapped || i < wrapped) wrapped = i;
    } else {
      if (i < current && (!beyond || i > beyond)) beyond = i;
      if (!wrapped || i > wrapped) wrapped = i;
    }
  }
  return beyond ? beyond : wrapped;
}

int afterDeathOf(const std::vector<Watchable>& living, int dead, const std::string& killer) {
  if (!killer.empty())
    for (const Watchable& w : living)
      if (w.name == killer) return w.nameIndex;
  // The dead role may already be missing from the list, since its index is only compared.
  return nextToWatch(living, dead, +1);
}

}  // namespace game
