// Flashes: the bright bursts of a match under the player's reduced-flashing setting.
//
// With reduced flashing on, the blasts of an air strike lose their saturated red fire burst, and
// their white flash, the level-up star and the like show only while fewer than three flashes have
// shown in the second before (game time, so a paused match keeps its count). The muzzle flashes of
// the guns, many a second, are left out. With the setting off everything shows as authored.
//
//   if (flashes::mayFlash()) addChild(SpriteManager::getInstance()->createFlash(p));
//   if (flashes::reduced()) blast->setSlotHidden("fire", true);
#pragma once

#include <array>

namespace game {

// At most kPerSecond flashes in any second.
class FlashLimiter {
 public:
  static constexpr int kPerSecond = 3;
  // True (and counted) when a flash may show at `now` (seconds, never decreasing).
  bool allow(double now);

 private:
  std::array<double, kPerSecond> shown_{};  // the times of the last flashes, oldest first
  int count_ = 0;
};

namespace flashes {

// The player asked for reduced flashing.
bool reduced();
// Whether a bright flash may show now: always with reduced flashing off; otherwise through the
// match's limiter, at the director's game time.
bool mayFlash();

}  // namespace flashes
}  // namespace game
