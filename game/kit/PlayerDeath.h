// PlayerDeath: what knocked the player out, as the world tells the battle screen just before the
// match ends in a loss (MatchEvents::notePlayerDeath), so that the screen can say why.
//
//   matchEvents().notePlayerDeath({DeathCause::Bullet, killer->getRoleName(), 1005});
#pragma once

#include <string>

namespace game {

enum class DeathCause { Bullet, Gas, Strike };

struct PlayerDeath {
  DeathCause cause = DeathCause::Bullet;
  std::string killer;  // the shooter's name (bullets only; may be empty)
  int weaponId = 0;    // the shooter's weapon ("weaponid" of the weapon table; bullets only)
};

}  // namespace game
