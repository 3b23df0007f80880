/*
 * Turns a weapon record into a gun that aims, fires and reloads. attack() starts the animation,
 * applies the aim, has shoot() spend a round and create the bullets, then starts a cool-down that
 * update() runs off. When an attack animation ends on an empty clip, onAnimationComplete() asks
 * the role to reload. reload() raises isReloading_ and none of these operations lowers it, so the
 * caller ends a reload with setIsReloading(false).
 */
#include "game/actors/WeaponSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "engine/skeleton/skeleton_animation.h"
#include "game/actors/RoleSprite.h"
#include "game/data/DataManager.h"
#include "game/data/WeaponKinds.h"
#include "game/kit/Random.h"
#include "game/kit/SoundManager.h"
#include "game/kit/UIUtils.h"
#include "game/world/Flashes.h"
#include "game/world/SpriteManager.h"

namespace game {
namespace {
constexpr float kFanAngle = 0.17453292f;  // 10 degrees
}  // namespace

int WeaponSprite::bulletsPerShot(int weaponId) {
  const WeaponKind* kind = weaponKind(weaponId);
  return kind ? kind->bulletsPerShot : 0;
}

WeaponSprite* WeaponSprite::createWeaponSprite(int weaponId) {
  auto* weapon = new (std::nothrow) WeaponSprite();
  if (weapon && weapon->init() &&
      weapon->initWeaponSprite(
          DataManager::getInstance()->getWeaponInformationByWeaponId(weaponId))) {
    weapon->autorelease();
    return weapon;
  }
  delete weapon;
  return nullptr;
}

bool WeaponSprite::initWeaponSprite(const WeaponInformation& record) {
  isShooting_ = false;
  isReloading_ = false;
  shootCooldown_ = 0;
  weaponInfo_ = record;
  weaponId_ = record.weaponid;
  gunSkeleton_ = engine::SkeletonAnimation::createWithData(
      DataManager::getInstance()->getCachedSkeletonData("gun"));
  if (gunSkeleton_) {
    gunSkeleton_->setSkin(record.skinname);
    addChild(gunSkeleton_);
    gunSkeleton_->setCompleteListener(
        [this](int, const std::string& name) { onAnimationComplete(name); });
  }
  scheduleUpdate();
  return true;
}

void WeaponSprite::update(float dt) {
  if (!isShooting_) return;
  shootCooldown_ -= dt;
  // With 0.25 s to wait and frames of 0.1 s, 0.15 and 0.05 remain; the third frame passes zero and
  // clears the flag.
  if (shootCooldown_ <= 0) {
    shootCooldown_ = 0;
    isShooting_ = false;
  }
}

void WeaponSprite::changeWeaponByWeaponInfo(const WeaponInformation& record) {
  // A running cool-down or reload is not reset by the change.
  weaponId_ = record.weaponid;
  weaponInfo_ = record;
  if (gunSkeleton_) gunSkeleton_->setSkin(record.skinname);
}

void WeaponSprite::changeDirection(float radians) {
  direction_ = radians;
  // Node rotation runs against radians: an aim of 120 degrees sets -120, and its cosine of -0.5
  // flips the gun.
  setRotation(-radians * 180 / engine::kPi);
  if (gunSkeleton_) gunSkeleton_->setFlippedY(std::cos(radians) <= 0);
}

void WeaponSprite::attack(float radians) {
  if (gunSkeleton_) {
    char name[24];
    std::snprintf(name, sizeof name, "attack_%d", weaponId_);
    gunSkeleton_->setAnimation(0, name, false);
    // Muzzle flashes come many a second: reduced flashing leaves them out.
    gunSkeleton_->setSlotHidden("flash", flashes::reduced());
  }
  // The aim comes before shoot(), which reads direction_ and takes the muzzle's place from the
  // turned gun.
  if (radians != kNoDirection) changeDirection(radians);
  shoot();
  isShooting_ = true;
  shootCooldown_ = weaponInfo_.shootdelay;
  if (role_ && role_->getIsAI())
    shootCooldown_ += float(0.05 + 0.1 * randomUnit()) + matchTuning().botShotPause;
}

void WeaponSprite::shoot() {
  const WeaponKind* kind = weaponKind(weaponId_);
  // An id without a kind leaves here before a round is spent.
  if (!kind) return;
  SpriteManager* sm = SpriteManager::getInstance();
  const bool isBot = role_ && role_->getIsAI();
  if (!isBot || sm->checkIsCanPlayEffect(role_->getPosition()))
    SoundManager::getInstance()->playEffectMusic(kind->shootSound, false);
  --weaponInfo_.currclip;

  // The muzzle sits 10 units along the gun's own x axis, so it follows rotation and flip.
  const engine::Vec2 muzzleWorld =
      gunSkeleton_ ? gunSkeleton_->convertToWorldSpace({10, 0}) : convertToWorldSpace({});
  const engine::Vec2 muzzle = sm->convertToNodeSpaceByDynamic(muzzleWorld);
  const int bullets = kind->bulletsPerShot;
  for (int i = 0; i < bullets; ++i) {
    // Three bullets get offsets of -10, 0 and +10 degrees; any other count shares the plain aim.
    const float heading =
        bullets == 3 ? UIUtils::rotateDirection(direction_, (i - 1) * kFanAngle) : direction_;
    sm->createBaseBullet(kind->bulletType, role_, weaponInfo_.speed, weaponInfo_.range, heading,
                         muzzle);
  }
}

bool WeaponSprite::isCanAttack() const {
  return !isShooting_ && !isReloading_ && weaponInfo_.currclip > 0;
}

void WeaponSprite::reload() {
  const bool isBot = role_ && role_->getIsAI();
  // Only the player is stopped by a full clip or a running reload; a bot's call restarts the
  // animation.
  if (!isBot && (weaponInfo_.currclip >= weaponInfo_.clipnum || isReloading_)) return;
  isReloading_ = true;
  if (gunSkeleton_) {
    char name[24];
    std::snprintf(name, sizeof name, "reload_%d", weaponId_);
    gunSkeleton_->setAnimation(1, name, false);
  }
  if (!isBot) SoundManager::getInstance()->playEffectMusic("reload.mp3", false);
}

void WeaponSprite::setGunOpacity(float opacity) {
  // Clamped before the cast, as a float outside uint8_t's range has no defined conversion: 300
  // gives 255, -3 gives 0.
  const float o = std::clamp(std::trunc(opacity), 0.0f, 255.0f);
  if (gunSkeleton_) gunSkeleton_->setOpacity(uint8_t(o));
}

void WeaponSprite::onAnimationComplete(const std::string& name) {
  // A prefix test: "attack_1003" passes, while the end of a reload animation changes nothing.
  if (name.rfind("attack", 0) != 0) return;
  if (gunSkeleton_) gunSkeleton_->setToSetupPose();
  if (weaponInfo_.currclip == 0 && role_) role_->reload();
}

}  // namespace game
