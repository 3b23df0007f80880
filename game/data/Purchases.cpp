/*
 * Turns purchases, chest awards and task rewards into journaled profile changes. Each change reads
 * balances from DataManager, records the resulting final values in a ProfileJournal, and gives
 * commit a callback that makes the same change through setters taking deltas. The two must agree,
 * since replay writes the recorded values however far the callback got. At start-up,
 * replayInterrupted must precede creditHeldChest, so an interrupted take is finished before the
 * held award is looked at.
 */
#include "game/data/Purchases.h"

#include <climits>
#include <string>

#include "engine/storage/settings_store.h"
#include "game/data/DataManager.h"
#include "game/data/ProfileJournal.h"

namespace game {
namespace Purchases {
namespace {

// The profile's currency rule (floor 0, saturating), for the final values the journal records.
int afterDelta(int old, int delta) {
  // Widened before adding so the sum cannot overflow int: 2147483600 + 100 gives 2147483700, which
  // is cut to INT_MAX, while 30 - 50 gives 0.
  long long v = static_cast<long long>(old) + delta;
  if (v <= 0) return 0;
  return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

bool isPieceSkin(int skinId) {
  return skinId >= 23 && skinId <= 30;
}

std::string pieceKey(int skinId) {
  // Ids 23..30 become pieceNum_0..pieceNum_7, the piece counters in the journal's key table. Check
  // isPieceSkin first, because set refuses other keys.
  return "pieceNum_" + std::to_string(skinId - 23);
}

}  // namespace

SkinBuy buySkin(const SkinInformation& skin) {
  DataManager* dm = DataManager::getInstance();
  const int id = skin.skinid;
  if (dm->getSkinStatusByIndex(id)) return SkinBuy::Owned;
  if (id < 1 || id > 30) return SkinBuy::NoPrice;  // trial-only skins cannot be owned
  const std::string skinKey = "skin_" + std::to_string(id);
  ProfileJournal change;
  // Nothing reaches the store until commit, so the refusals below can just return and drop the
  // journal.
  change.set(skinKey, 1);
  // The first price of at least 1 decides alone: with needcoin 500 and needgem 20, a player
  // holding 300 coins gets NotEnoughCoins and gems are not tried.
  if (skin.needcoin >= 1) {
    if (dm->getCoinNum() < skin.needcoin) return SkinBuy::NotEnoughCoins;
    // Computed before commit, while the balance is still the old one: 500 coins at a price of 120
    // record 380, then the callback applies -120.
    change.set("coinNum", afterDelta(dm->getCoinNum(), -skin.needcoin));
    change.commit([&] {
      dm->openSkinStatusByIndex(id);
      dm->setCoinNum(-skin.needcoin);
    });
  } else if (skin.needgem >= 1) {
    if (dm->getGemNum() < skin.needgem) return SkinBuy::NotEnoughGems;
    change.set("gemNum", afterDelta(dm->getGemNum(), -skin.needgem));
    change.commit([&] {
      dm->openSkinStatusByIndex(id);
      dm->setGemNum(-skin.needgem);
    });
  } else if (skin.needpiece >= 1 && isPieceSkin(id)) {
    if (dm->getPieceNumBySkinId(id) < skin.needpiece) return SkinBuy::NotEnoughPieces;
    change.set(pieceKey(id), afterDelta(dm->getPieceNumBySkinId(id), -skin.needpiece));
    change.commit([&] {
      dm->openSkinStatusByIndex(id);
      dm->setPieceNumBySkinId(id, -skin.needpiece);
    });
  } else {
    return SkinBuy::NoPrice;
  }
  return SkinBuy::Bought;
}

const char* refusalKey(SkinBuy result) {
  switch (result) {
    case SkinBuy::NotEnoughCoins:
      return "jinbibuzu";
    case SkinBuy::NotEnoughGems:
      return "zuanshibuzu";
    case SkinBuy::NotEnoughPieces:
      return "suipianbuzu";
    default:
      return "";
  }
}

namespace {

void setHeld(engine::SettingsStore& store, const TreasureAward& award) {
  store.setIntegerForKey("heldChestType", award.awardType);
  store.setIntegerForKey("heldChestNum", award.awardNum);
  store.setIntegerForKey("heldChestBox", award.boxType);
}

void recordHeld(ProfileJournal& change, const TreasureAward& award) {
  change.set("heldChestType", award.awardType);
  change.set("heldChestNum", award.awardNum);
  change.set("heldChestBox", award.boxType);
}

}  // namespace

bool chargeChest(int gemPrice, const TreasureAward& award) {
  DataManager* dm = DataManager::getInstance();
  if (dm->getGemNum() < gemPrice) return false;
  ProfileJournal change;
  change.set("gemNum", afterDelta(dm->getGemNum(), -gemPrice));
  recordHeld(change, award);
  change.commit([&] {
    dm->setGemNum(-gemPrice);
    setHeld(engine::SettingsStore::getInstance(), award);
  });
  return true;
}

void holdChest(const TreasureAward& award) {
  ProfileJournal change;
  recordHeld(change, award);
  change.commit([&] { setHeld(engine::SettingsStore::getInstance(), award); });
}

void takeChest(const TreasureAward& award) {
  DataManager* dm = DataManager::getInstance();
  ProfileJournal change;
  change.set("heldChestBox", 0);
  // Stays empty for an award type with no credit rule; the held box is then cleared without a
  // payment. Capturing by reference works because commit runs the callback before this function
  // returns.
  std::function<void()> credit;
  if (award.awardType == 2) {
    change.set("gemNum", afterDelta(dm->getGemNum(), award.awardNum));
    credit = [&] { dm->setGemNum(award.awardNum); };
  } else if (award.awardType == 1) {
    change.set("coinNum", afterDelta(dm->getCoinNum(), award.awardNum));
    credit = [&] { dm->setCoinNum(award.awardNum); };
  } else if (isPieceSkin(award.awardType)) {
    change.set(pieceKey(award.awardType),
               afterDelta(dm->getPieceNumBySkinId(award.awardType), award.awardNum));
    credit = [&] { dm->setPieceNumBySkinId(award.awardType, award.awardNum); };
  }
  change.commit([&] {
    if (credit) credit();
    engine::SettingsStore::getInstance().setIntegerForKey("heldChestBox", 0);
  });
}

bool heldChest(TreasureAward& award) {
  engine::SettingsStore& store = engine::SettingsStore::getInstance();
  const int box = store.getIntegerForKey("heldChestBox", 0);
  // Box 0 alone means nothing is held, so takeChest can leave the old type and number in the
  // store.
  if (box == 0) return false;
  award = {box, store.getIntegerForKey("heldChestType", 0),
           store.getIntegerForKey("heldChestNum", 0)};
  return true;
}

void creditHeldChest() {
  TreasureAward award;
  if (heldChest(award)) takeChest(award);
}

bool openTaskChest(int chest) {
  DataManager* dm = DataManager::getInstance();
  if (chest < 0 || chest >= 4 || dm->getIsTaskBoxOpened(chest)) return false;
  const int gems = 20 * (chest + 1);
  bool allOpen = true;
  for (int n = 0; n < 4; ++n) allOpen = allOpen && (n == chest || dm->getIsTaskBoxOpened(n));
  ProfileJournal change;
  change.set("gemNum", afterDelta(dm->getGemNum(), gems));
  // All four flags are recorded because the last chest resets them together. With 0, 1 and 3 open,
  // chest 2 pays 60 gems and flags and points become 0; chest 1 opened first pays 40 and records
  // 0, 1, 0, 0. Keys count from 1, chests from 0.
  for (int n = 0; n < 4; ++n)
    change.set("isTaskBoxOpened_" + std::to_string(n + 1),
               allOpen                                     ? 0
               : (n == chest || dm->getIsTaskBoxOpened(n)) ? 1
                                                           : 0);
  if (allOpen) change.set("taskPoint", 0);
  bool cycled = false;
  change.commit([&] {
    dm->setGemNum(gems);
    cycled = dm->openTaskBox(chest);
  });
  return cycled;
}

}  // namespace Purchases
}  // namespace game
