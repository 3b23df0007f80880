/*
 * Caps bright flashes with a sliding one-second window, held in one shared limiter that is
 * consulted only while reduced flashing is on.
 */
#include "game/world/Flashes.h"

#include <algorithm>

#include "engine/base/director.h"
#include "game/data/Settings.h"

namespace game {

bool FlashLimiter::allow(double now) {
  // A flash a whole second old no longer counts.
  while (count_ > 0 && now - shown_[0] >= 1.0) {
    std::rotate(shown_.begin(), shown_.begin() + 1, shown_.begin() + count_);
    --count_;
  }
  // A refused flash is not recorded: after flashes at 0.0, 0.2 and 0.4, the next passes at 1.0.
  if (count_ == kPerSecond) return false;
  shown_[std::size_t(count_++)] = now;
  return true;
}

namespace flashes {
namespace {
FlashLimiter& limiter() {
  static FlashLimiter shared;
  return shared;
}
}  // namespace

bool reduced() {
  return Settings::getInstance().getReducedFlashing();
}

bool mayFlash() {
  if (!reduced()) return true;
  return limiter().allow(engine::Director::getInstance()->getTotalTime());
}

}  // namespace flashes
}  // namespace game
