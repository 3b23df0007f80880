/*
 * Takes a shot from set-up to removal. initBullet stores the shot's numbers, places and turns the
 * sprite, then starts a BulletLife action whose callbacks start the straight flight and, after the
 * flight time, call destroy(). Meanwhile update() asks the registry for a hit and calls destroy()
 * on one. Whichever comes first ends the bullet, and isDestroied_ turns the other away.
 */
#include "game/actors/BaseBullet.h"

#include <cmath>
#include <string>

#include "engine/actions/actions.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/scene.h"
#include "game/actors/BulletImpact.h"
#include "game/actors/BulletLife.h"
#include "game/actors/RoleSprite.h"
#include "game/data/WeaponKinds.h"
#include "game/kit/Random.h"
#include "game/kit/UIUtils.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"

namespace game {

bool BaseBullet::baseDamage(int bulletType, float* base, float* spread) {
  const WeaponKind* kind = weaponKindOfBullet(bulletType);
  if (!kind) return false;
  *base = kind->damageBase;
  *spread = kind->damageSpread;
  return true;
}

BaseBullet::BaseBullet() = default;
BaseBullet::~BaseBullet() = default;

bool BaseBullet::initBullet(int roleId, int bulletType, RoleSprite* role, float speed, float range,
                            float radian, engine::Vec2 position) {
  bulletId_ = roleId;
  bulletType_ = bulletType;
  speed_ = speed;
  originPos_ = position;
  role_ = role;
  radian_ = radian;
  setPosition(position);
  range_ = range;

  if (role) setLocalZOrder(role->getLocalZOrder());
  // The radians become degrees with the sign turned: pi / 2 gives -90.
  setRotation(-radian * 180 / engine::kPi);
  // to_string, not snprintf, here and in destroy(): a crowded fight makes and ends a hundred
  // bullets a frame, and printf's machinery cost about 700 instructions a name.
  setSpriteFrame(engine::SpriteFrameCache::getInstance().getSpriteFrameOrPlaceholder(
      std::to_string(bulletType) + ".png"));
  isDestroied_ = false;
  playFormAction();
  // Needs role_ and bulletType_ set above; changing either later does not roll again.
  rollDamage();
  scheduleUpdate();
  return true;
}

void BaseBullet::rollDamage() {
  double m = 1;
  int crit = 0;
  if (role_) {
    // Only two numbers are needed; the record's strings stay where they are.
    const SkinInformation skin = role_->getSkinInfo();
    m = 1 + skin.att_damage * 0.01;
    crit = skin.att_crit;
  }
  const int k = int(randomUnit() * 100);
  // k runs from 0 to 99, so a crit of 25 wins on 0 to 24, and 0 can never win.
  isCrit_ = crit > k;
  if (isCrit_) m *= 2;
  const double r = randomUnit();
  float base = 0, spread = 0;
  // Type 2003 with att_damage 20, a critical hit and r = 0.5 gives 2 x 1.2 x (48 + 2.5) = 121.2.
  atk_ = baseDamage(bulletType_, &base, &spread) ? float(m * (base + spread * r)) : 0;
}

// Seconds of the whole flight; a bullet without speed ends at once.
static float flightTime(float range, float speed) {
  return speed > 0 && range > 0 ? range / speed : 0;
}

void BaseBullet::playFormAction() {
  setScale(0);
  runAction(BulletLife::create(
      flightTime(range_, speed_), [this] { getFormAction(); }, [this] { destroy(); }));
}

void BaseBullet::getFormAction() {
  runFlightMove();
}

void BaseBullet::runFlightMove() {
  // Measured from the stored start, not the current position: radian 0 and range 300 from (100,
  // 50) end at (400, 50).
  const engine::Vec2 end = originPos_ + engine::Vec2(std::cos(radian_), std::sin(radian_)) * range_;
  runAction(engine::MoveTo::create(flightTime(range_, speed_), end));
}

void BaseBullet::update(float) {
  if (isDestroied_) return;
  if (SpriteManager::getInstance()->checkBulletCollision(this)) destroy();
}

void BaseBullet::destroy() {
  if (isDestroied_) return;
  isDestroied_ = true;
  // Ends the flight and the BulletLife timer, so the impact plays where the bullet is. It has to
  // come before the impact is run, or it would stop that too.
  stopAllActions();
  unscheduleUpdate();
  const std::string name = std::to_string(bulletType_);
  BulletImpact* impact = BulletImpact::create(UIUtils::getEffectAnimation(9, name.c_str(), 0.05f));
  // On the battle map the impact runs with the map's other effects.
  GameMap* map = SpriteManager::getInstance()->getRoleMap();
  if (map && getParent() && getParent() == map->getDynamicLayer())
    map->runEffect(this, impact);
  else
    runAction(impact);
}

RoleSprite* BaseBullet::getRole() const {
  return role_.get();
}

void BaseBullet::setRole(RoleSprite* v) {
  role_ = v;
}

engine::Rect BaseBullet::centredRect(float w, float h) const {
  const engine::Vec2 p = getPosition();
  return {{p.x - w / 2, p.y - h / 2}, {w, h}};
}

engine::Rect BaseBullet::getCollisionRect() const {
  return centredRect(10, 10);
}

}  // namespace game
