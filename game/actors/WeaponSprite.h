// WeaponSprite: the gun a role holds.
//
// A skeletal animation child of its role that turns with the role's aim, counts the shots left in
// its clip (`weaponInfo.currclip`), keeps the cadence of fire and asks the world registry for the
// bullets of each shot: weapon 1002 fires three pellets fanned by 10 degrees, 1003 and 1005 one
// bullet; any other id fires nothing (the kinds: game/data/WeaponKinds.h).
//
//   WeaponSprite* w = WeaponSprite::createWeaponSprite(1003);   // full clip
//   w->setRole(role);
//   role->addChild(w);
//   if (w->isCanAttack()) w->attack(radians);                   // -99: keep the aim
//
// The weapon never refills its clip: the role runs the reload timer and writes the refilled record
// back (RoleSprite::reload). `role` is not retained: the weapon is the role's child.
#pragma once

#include "engine/scene/node.h"
#include "game/kit/ContentRecords.h"

namespace engine {
class SkeletonAnimation;
}

namespace game {

class RoleSprite;

class WeaponSprite : public engine::Node {
 public:
  static constexpr float kNoDirection = -99;

  // A weapon of the table record of `weaponId`, with a full clip.
  static WeaponSprite* createWeaponSprite(int weaponId);
  // The bullets one shot of a weapon kind fires (0 for an id that fires nothing).
  static int bulletsPerShot(int weaponId);
  bool initWeaponSprite(const WeaponInformation& record);

  // The shot cool-down.
  void update(float dt) override;

  // ---- Properties ---------------------------------------------------------------------------
  virtual int getWeaponId() const { return weaponId_; }
  virtual void setWeaponId(int v) { weaponId_ = v; }
  virtual WeaponInformation getWeaponInfo() const { return weaponInfo_; }
  virtual void setWeaponInfo(const WeaponInformation& v) { weaponInfo_ = v; }
  // The record without a copy (per-frame readers).
  const WeaponInformation& getWeaponInfoRef() const { return weaponInfo_; }
  virtual RoleSprite* getRole() const { return role_; }
  virtual void setRole(RoleSprite* v) { role_ = v; }
  // Radians.
  virtual float getDirection() const { return direction_; }
  virtual void setDirection(float v) { direction_ = v; }
  virtual bool getIsShooting() const { return isShooting_; }
  virtual void setIsShooting(bool v) { isShooting_ = v; }
  virtual bool getIsReloading() const { return isReloading_; }
  virtual void setIsReloading(bool v) { isReloading_ = v; }

  // ---- Operations ---------------------------------------------------------------------------
  // Turns this weapon into another kind in place, keeping the record's shots left.
  void changeWeaponByWeaponInfo(const WeaponInformation& record);
  // Aims; mirrors the gun vertically when aiming left so it is never drawn upside down.
  void changeDirection(float radians);
  // One shot (call when isCanAttack()); -99 keeps the current aim.
  void attack(float radians);
  // Spends one shot of the clip and creates its bullets.
  void shoot();
  bool isCanAttack() const;
  // Starts the reload animation (and sound for the player).
  void reload();
  // Opacity of the gun, truncated into 0..255.
  void setGunOpacity(float opacity);
  // Seconds before the next shot may go.
  float getShootCooldown() const { return shootCooldown_; }
  engine::SkeletonAnimation* getGunSkeleton() const { return gunSkeleton_; }

  // The animation-complete listener of the gun.
  void onAnimationComplete(const std::string& animationName);

 private:
  int weaponId_ = 0;
  WeaponInformation weaponInfo_;
  RoleSprite* role_ = nullptr;  // the parent
  float direction_ = 0;
  bool isShooting_ = false;
  bool isReloading_ = false;
  float shootCooldown_ = 0;
  engine::SkeletonAnimation* gunSkeleton_ = nullptr;  // a child
};

}  // namespace game
