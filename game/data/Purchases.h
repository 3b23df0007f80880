// Purchases: the profile side of buying skins and chests and of opening task chests, each an
// all-or-nothing change (see ProfileJournal).
//
// A skin is sold for the first price kind its record has: coins, then gems, then pieces. A chest
// sold for gems holds its award in the profile from the moment the gems go until the player
// takes it; the free chest of a video holds its award the same way. A run that stops with an
// award held credits it at the next start, so a charge never goes unpaid and a take never pays
// twice.
//
//   switch (Purchases::buySkin(skin)) { case Purchases::SkinBuy::Bought: ...; }
//   if (Purchases::chargeChest(30, {2, 25, 1})) hub->showOpenBoxDialog(...);
//   Purchases::takeChest(award);   // "btn_get"
#pragma once

#include "game/kit/ContentRecords.h"

namespace game {

namespace Purchases {

enum class SkinBuy { Bought, NotEnoughCoins, NotEnoughGems, NotEnoughPieces, NoPrice, Owned };

// Owned skins are never charged again. Buying never puts the skin on.
SkinBuy buySkin(const SkinInformation& skin);
// The notice key for a refusal ("jinbibuzu", "zuanshibuzu", "suipianbuzu"); empty otherwise.
const char* refusalKey(SkinBuy result);

// Spends gemPrice gems and holds the award in one change. False (nothing changed) when the
// gems are fewer than the price.
bool chargeChest(int gemPrice, const TreasureAward& award);
// Holds an award that was paid another way (the video chest).
void holdChest(const TreasureAward& award);
// Credits the award (coins, gems or pieces of the skin awardType) and drops the held one.
void takeChest(const TreasureAward& award);
// The award held, or false when none is.
bool heldChest(TreasureAward& award);
// Start-up, after the profile was read: credits an award a stopped run left held.
void creditHeldChest();

// Task chest 0..3: 20 x (chest + 1) gems and the chest marked open, in one change. True when it
// was the last closed chest and the cycle started over (points back to 0). A chest already open
// pays nothing.
bool openTaskChest(int chest);

}  // namespace Purchases

}  // namespace game
