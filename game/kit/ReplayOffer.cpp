/*
 * Keeps one flag for the whole process, false until set.
 */
#include "game/kit/ReplayOffer.h"

namespace game {
namespace {
bool watchable = false;
}  // namespace

void setLastMatchWatchable(bool on) {
  watchable = on;
}

bool isLastMatchWatchable() {
  return watchable;
}

}  // namespace game
