#include "game/actors/Defence.h"

#include <climits>
#include <cmath>

namespace game {

namespace {
// What a hit takes when the defence would have turned it into healing.
constexpr int kOverDefendedHit = 30;
}  // namespace

int damageAfterDefence(int damage, int defencePercent) {
  const double d = std::trunc((1 - defencePercent * 0.01) * damage);
  if (d < 0) return kOverDefendedHit;
  return d >= double(INT_MAX) ? INT_MAX : int(d);
}

}  // namespace game
