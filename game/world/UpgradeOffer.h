// The upgrade offer of a box the player opened: which attributes it offers, at which level.
//
// Attribute kinds 1 damage, 2 defence, 3 speed, 4 critical chance; levels 0..5, 5 the top. Every
// kind below the top is offered one level up, in kind order; when none is at the top, one kind
// drawn at random (r = rand() / 2^31) is left out, so the offer holds three entries. All four at
// the top: an empty offer.
//
//   std::vector<AttData> offer = makeUpgradeOffer(player->getAttLv());
//   if (!offer.empty()) matchEvents().showUpgrade(offer);
#pragma once

#include <vector>

#include "game/kit/ContentRecords.h"

namespace game {

// attLv: the four in-match levels of the player.
std::vector<AttData> makeUpgradeOffer(const int* attLv);

}  // namespace game
