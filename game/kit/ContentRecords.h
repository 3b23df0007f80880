// The content records: plain values read from the data files, copied freely.
#pragma once

#include <string>

namespace game {

// One character skin (skins.json).
struct SkinInformation {
  int skinid = 0;
  int skintype = 0;  // rarity class 0..7
  std::string name;
  std::string skinname;  // skin inside "player" (ids <= 20) or the skeleton's own name
  std::string des;
  int needcoin = 0;
  int needgem = 0;
  int needpiece = 0;
  int att_hpmax = 0;     // % on 1000 health
  int att_recovery = 0;  // % on 100 health per treatment
  int att_damage = 0;    // % on bullet damage
  int att_crit = 0;      // % chance of double damage
  int att_speed = 0;     // % on 200 units per second
  int att_cd = 0;        // % off the 10 s teleport cool-down
  int att_defense = 0;   // % off damage taken
};

// One weapon kind (weapon.json).
struct WeaponInformation {
  int weaponid = 0;
  std::string name;
  std::string skinname;  // skin inside the "gun" skeleton
  int clipnum = 0;
  float speed = 0;        // bullet speed, units per second
  float range = 0;        // bullet range, units
  int currclip = 0;       // shots left; set to clipnum when read
  float shootdelay = 0;   // seconds between shots
  float reloaddelay = 0;  // seconds per reload
};

// One shop offer (shopitem.json).
struct ShopItemInformation {
  int id = 0;
  std::string name;
  std::string icon;    // image base name, ".png" appended by users
  int rewardtype = 0;  // 1 coins, 2 gems
  int reward = 0;
};

// One in-match attribute-upgrade offer. Attribute types: 1 damage, 2 defence, 3 speed, 4 critical
// chance (the same numbering in the role, the equipment items and the attribute panel).
struct AttData {
  int attType = 0;
  int attLv = 0;   // the level (1..5) the attribute reaches if the offer is taken
  int attNum = 0;  // the attribute value at that level
};

// What a chest holds.
struct TreasureAward {
  int boxType = 0;    // chest kind 1..3
  int awardType = 0;  // 1 coins, 2 gems, otherwise the skin id whose pieces are awarded
  int awardNum = 0;
};

}  // namespace game
