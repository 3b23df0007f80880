/*
 * Looks up the receiver on every call, so a reference kept across setMatchEvents() names the old
 * one.
 */
#include "game/kit/MatchEvents.h"

#include "game/kit/SceneManager.h"

namespace game {
namespace {

MatchEvents* routed = nullptr;

}  // namespace

MatchEvents& matchEvents() {
  return routed ? *routed : *SceneManager::getInstance();
}

void setMatchEvents(MatchEvents* events) {
  routed = events;
}

}  // namespace game
