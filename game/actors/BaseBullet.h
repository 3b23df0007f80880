// BaseBullet: the projectile of one shot, and the three kinds of it.
//
// A bullet starts at the gun's muzzle, flies in a straight line for its range at its speed, asks
// the world registry every frame whether it hit something (SpriteManager::checkBulletCollision,
// which applies the damage) and ends with a nine-frame impact animation, at its first hit or after
// its full range. Its damage is rolled once, at creation, from the shooter's attributes:
// m = 1 + att_damage / 100, doubled when a draw of 0..99 lies below att_crit; atk = m x (base +
// spread x r) with the numbers of the bullet type (2002: 100 + 20r, 2003: 48 + 5r, 2005:
// 300 + 60r; any other type deals nothing). The kinds differ in flight look and hit box.
//
//   BaseBullet* b = LineBullet::createBullet(role->getRoleId(), 2003, role, speed, range,
//                                            radians, muzzle);
//   dynamicLayer->addChild(b);
//
// The bullet retains its shooter while it exists, so the kill path may always read it. It is
// removed from its parent when its impact animation ends.
#pragma once

#include <new>

#include "engine/base/ref.h"
#include "engine/scene/sprite.h"

namespace game {

class RoleSprite;

class BaseBullet : public engine::Sprite {
 public:
  bool initBullet(int roleId, int bulletType, RoleSprite* role, float speed, float range,
                  float radian, engine::Vec2 position);
  BaseBullet();
  ~BaseBullet() override;

  // The hit test.
  void update(float dt) override;
  // Starts the flight movement.
  virtual void getFormAction();

  // ---- Properties ---------------------------------------------------------------------------
  virtual int getBulletType() const { return bulletType_; }
  virtual void setBulletType(int v) { bulletType_ = v; }
  // The shooter's role id (0 is the player).
  virtual int getBulletId() const { return bulletId_; }
  virtual void setBulletId(int v) { bulletId_ = v; }
  // The shooter (retained).
  virtual RoleSprite* getRole() const;
  virtual void setRole(RoleSprite* v);
  virtual float getRadian() const { return radian_; }
  virtual void setRadian(float v) { radian_ = v; }
  // Units per second.
  virtual float getSpeed() const { return speed_; }
  virtual void setSpeed(float v) { speed_ = v; }
  virtual float getAtk() const { return atk_; }
  virtual void setAtk(float v) { atk_ = v; }
  // Units.
  virtual float getRange() const { return range_; }
  virtual void setRange(float v) { range_ = v; }
  // Destroyed (Destroied): the bullet has hit or flown its range and is on its way out.
  virtual bool getIsDestroied() const { return isDestroied_; }
  virtual void setIsDestroied(bool v) { isDestroied_ = v; }
  // In the dynamic layer's space.
  virtual engine::Vec2 getOriginPos() const { return originPos_; }
  virtual void setOriginPos(engine::Vec2 v) { originPos_ = v; }
  // The hit box, centred on the bullet, in the parent's space.
  virtual engine::Rect getCollisionRect() const;

  // Starts the appearance, the flight and the end timer.
  void playFormAction();
  // Ends the bullet with its impact animation.
  void destroy();
  // Whether the last damage roll was a critical hit.
  bool getIsCrit() const { return isCrit_; }
  // A bullet kind's damage before the shooter's multipliers: base + spread x r, r in [0, 1);
  // false for a kind that does none.
  static bool baseDamage(int bulletType, float* base, float* spread);

 protected:
  // The factory every bullet kind shares: allocates a T, runs init and initBullet, hands it to
  // the autorelease pool; null when either fails.
  template <class T>
  static T* createBulletOf(int roleId, int bulletType, RoleSprite* role, float speed, float range,
                           float radian, engine::Vec2 position) {
    auto* bullet = new (std::nothrow) T();
    if (bullet && bullet->init() &&
        bullet->initBullet(roleId, bulletType, role, speed, range, radian, position)) {
      bullet->autorelease();
      return bullet;
    }
    delete bullet;
    return nullptr;
  }
  engine::Rect centredRect(float w, float h) const;
  void runFlightMove();

 private:
  void rollDamage();

  int bulletType_ = 0;
  int bulletId_ = 0;
  engine::RefPtr<RoleSprite> role_;
  float radian_ = 0;
  float speed_ = 0;
  float atk_ = 0;
  float range_ = 0;
  bool isDestroied_ = false;
  bool isCrit_ = false;
  engine::Vec2 originPos_;
};

}  // namespace game
