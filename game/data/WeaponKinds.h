// WeaponKinds: the three weapon kinds and what each one fires, as one table.
//
// A weapon id (1002 shotgun, 1003 charge gun, 1005 rocket launcher) names a row; its bullets are
// of the kind weapon id + 1000 (2002 pellet, 2003 bolt, 2005 missile). The row holds everything
// the actors and the rules tell the kinds apart by: how many bullets a shot fires, the shot's
// sound, how much the carried weapon slows its role, a bullet's damage before the shooter's
// multipliers (base + spread x r, r in [0, 1)) and which bullet class flies it. The rest of a
// weapon (clip, cadence, range, bullet speed) is content, read from the weapons table.
//
//   if (const WeaponKind* kind = weaponKind(1002)) bullets = kind->bulletsPerShot;   // 3
//   const WeaponKind* shot = weaponKindOfBullet(2005);                               // the rocket
//   for (const WeaponKind& kind : kWeaponKinds) ...                                   // in id
//   order
//
// An id outside the table is a weapon that fires nothing: both look-ups return null.
#pragma once

namespace game {

// The actor class that flies a bullet kind.
enum class BulletClass { Circle, Line, Missile };

struct WeaponKind {
  int weaponId;
  int bulletType;
  int bulletsPerShot;
  const char* shootSound;
  // Added to the role's move speed while it carries the weapon (units a second).
  float speedOffset;
  // A bullet's damage before the shooter's multipliers: damageBase + damageSpread x r.
  float damageBase;
  float damageSpread;
  BulletClass bulletClass;
};

// A bullet kind is its weapon's id plus this (2002 for the weapon 1002).
constexpr int kBulletKindOffset = 1000;

inline constexpr WeaponKind kWeaponKinds[] = {
    {1002, 2002, 3, "shot_shoot.mp3", -15, 100, 20, BulletClass::Circle},
    {1003, 2003, 1, "charge_shoot.mp3", -5, 48, 5, BulletClass::Line},
    {1005, 2005, 1, "missile_shoot.mp3", -30, 300, 60, BulletClass::Missile},
};
constexpr int kWeaponKindCount = int(sizeof kWeaponKinds / sizeof kWeaponKinds[0]);

// The row of a weapon id; null for an id that fires nothing.
constexpr const WeaponKind* weaponKind(int weaponId) {
  for (const WeaponKind& kind : kWeaponKinds)
    if (kind.weaponId == weaponId) return &kind;
  return nullptr;
}

// The row whose bullets are of `bulletType`; null for a type no weapon fires.
constexpr const WeaponKind* weaponKindOfBullet(int bulletType) {
  for (const WeaponKind& kind : kWeaponKinds)
    if (kind.bulletType == bulletType) return &kind;
  return nullptr;
}

static_assert(weaponKind(1003)->bulletType == 1003 + kBulletKindOffset &&
                  weaponKind(1005)->bulletType == 1005 + kBulletKindOffset &&
                  weaponKind(1002)->bulletType == 1002 + kBulletKindOffset,
              "a bullet kind is its weapon's id plus kBulletKindOffset");

}  // namespace game
