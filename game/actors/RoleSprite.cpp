#include "game/actors/RoleSprite.h"

#include <climits>
#include <cmath>

#include "engine/skeleton/skeleton_animation.h"
#include "game/actors/BoxSprite.h"
#include "game/actors/WeaponSprite.h"
#include "game/data/DataManager.h"
#include "game/kit/Random.h"

namespace game {
namespace {
bool beginsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

// Health from a skin's bonus: the bonus comes from a data file, so keep the result an int.
int healthOf(int hpBonusPercent) {
  const double hp = std::trunc((1 + hpBonusPercent * 0.01) * 1000);
  if (hp >= INT_MAX) return INT_MAX;
  return hp <= INT_MIN ? INT_MIN : int(hp);
}
}  // namespace

RoleSprite* RoleSprite::createRole(int roleId, int skinId, int nameIndex, bool isAI) {
  auto* role = new (std::nothrow) RoleSprite();
  if (role && role->init() && role->initRole(roleId, skinId, nameIndex, isAI)) {
    role->autorelease();
    return role;
  }
  delete role;
  return nullptr;
}

bool RoleSprite::initRole(int roleId, int skinId, int nameIndex, bool isAI) {
  // The bots' steering delays draw in this order.
  floowerPlayerDelay_ = float(5 + 10 * randomUnit());
  moveToSafeDelay_ = float(5 + 10 * randomUnit());
  findBoxDelay_ = float(15 + 10 * randomUnit());

  DataManager* dm = DataManager::getInstance();
  roleId_ = roleId;
  nameIndex_ = nameIndex;
  roleName_ = dm->getPlayerNameByIndex(nameIndex);
  isAI_ = isAI;
  skinType_ = skinId;
  skinInfo_ = dm->getSkinInformationBySkinId(skinId);
  skinColorType_ = skinInfo_.skintype;

  roleSkeleton_ = makeSkeleton(skinId, skinInfo_);
  if (roleSkeleton_) {
    roleSkeleton_->setCompleteListener(
        [this](int, const std::string& name) { onAnimationComplete(name); });
    addChild(roleSkeleton_);
  }
  changeAction(0);

  hideTime_ = 10;
  maxHp_ = currHp_ = healthOf(skinInfo_.att_hpmax);
  moveSpeed_ = float((1 + skinInfo_.att_speed * 0.01) * 200);
  if (isAI_) {
    isMove_ = true;
    attackState_ = 1;
    hideTime_ = float(10 + 5 * randomUnit());
  }
  setContentSize({50, 80});
  return true;
}

engine::SkeletonAnimation* RoleSprite::makeSkeleton(int skinId, const SkinInformation& info) {
  DataManager* dm = DataManager::getInstance();
  engine::SkeletonAnimation* skeleton = nullptr;
  if (skinId > 20) {
    skeleton = engine::SkeletonAnimation::createWithData(dm->getCachedSkeletonData(info.skinname));
  } else {
    skeleton = engine::SkeletonAnimation::createWithData(dm->getCachedSkeletonData("player"));
    if (skeleton) skeleton->setSkin(info.skinname);
  }
  if (skeleton) applyInnerSkin(skeleton, info.skinname);
  return skeleton;
}

void RoleSprite::applyInnerSkin(engine::SkeletonAnimation* skeleton, const std::string& skinname) {
  if (skinname == "100061") skeleton->setSkin("yin");
  if (skinname == "100059") skeleton->setSkin("femaleShark");
  if (skinname == "100057") skeleton->setSkin("shark");
}

void RoleSprite::changeAction(int kind) {
  if (!roleSkeleton_) return;
  const bool ownSkeleton = skinType_ > 20;
  switch (kind) {
    case 0:
      roleSkeleton_->setAnimation(0, ownSkeleton ? "await_fight_1" : "await", true);
      if (roleId_ == 0) isMove_ = false;
      return;
    case 1:
      roleSkeleton_->setAnimation(0, "dead", false);
      return;
    case 2:
      roleSkeleton_->setAnimation(0, "run", true);
      return;
    case 3:
      roleSkeleton_->setAnimation(0, "run2", true);
      return;
    case 4:
      roleSkeleton_->setAnimation(0, "run3", true);
      return;
    case 5:
      roleSkeleton_->setAnimation(0, "run4", true);
      return;
    case 6:
      roleSkeleton_->setAnimation(0, "daggerattack", true);
      return;
    case 7:
      roleSkeleton_->setAnimation(0, "gunattack", false);
      return;
    case 8:
      roleSkeleton_->setAnimation(0, "treatment", true);
      return;
    case 9:
      roleSkeleton_->setAnimation(0, "injured", true);
      return;
    case 10: {
      const char* idle = "await_main_1";
      if (skinType_ <= 20)
        idle = "await";
      else if (skinType_ == 21 || skinType_ == 22 || skinType_ == 24 || skinType_ == 30)
        idle = "await_main_3";
      roleSkeleton_->setAnimation(0, idle, true);
      return;
    }
    default:
      roleSkeleton_->setAnimation(0, ownSkeleton ? "await_fight_1" : "await", true);
      return;
  }
}

void RoleSprite::setRoleStatus(int kind) {
  if (kind == roleStatus_) return;
  roleStatus_ = kind;
  changeAction(kind);
}

void RoleSprite::setIsShow(bool show) {
  isShow_ = show;
  if (show) changeAction(10);
}

void RoleSprite::setRoleFlipx(bool faceLeft) {
  if (roleSkeleton_) roleSkeleton_->setFlippedX(faceLeft);
}

void RoleSprite::onAnimationComplete(const std::string& name) {
  if (beginsWith(name, "await_main_1")) {
    if (idleLoopCount_ == 0) {
      idleLoopCount_ = 1;
    } else if (idleLoopCount_ <= 2) {
      if (randomUnit() > 0.7)
        playIdleVariation();
      else
        ++idleLoopCount_;
    } else {
      playIdleVariation();
    }
    return;
  }
  if (beginsWith(name, "await_main_2") || beginsWith(name, "await_main_3") ||
      beginsWith(name, "await_main_4") || beginsWith(name, "await_main_5")) {
    if (roleSkeleton_) roleSkeleton_->setAnimation(0, "await_main_1", true);
  }
}

void RoleSprite::playIdleVariation() {
  idleLoopCount_ = 0;
  if (!roleSkeleton_) return;
  const std::string& skin = skinInfo_.skinname;
  const char* variation;
  if (skin == "100064") {
    variation = randomUnit() > 0.5 ? "await_main_4" : "await_main_5";
  } else if (skin == "100059") {
    if (randomUnit() > 0.7)
      variation = "await_main_2";
    else if (randomUnit() > 0.4)
      variation = "await_main_3";
    else
      variation = "await_main_4";
  } else {
    variation = randomUnit() > 0.5 ? "await_main_2" : "await_main_3";
  }
  roleSkeleton_->setAnimation(0, variation, false);
}

void RoleSprite::changeSkin(int skinId) {
  const int oldSkin = skinType_;
  skinInfo_ = DataManager::getInstance()->getSkinInformationBySkinId(skinId);
  auto replaceSkeleton = [this, skinId] {
    if (roleSkeleton_) roleSkeleton_->removeFromParent();
    skinType_ = skinId;
    roleSkeleton_ = makeSkeleton(skinId, skinInfo_);
    if (roleSkeleton_) addChild(roleSkeleton_);
    changeAction(0);
  };
  if (skinId <= 20 && oldSkin <= 20) {
    skinType_ = skinId;
    if (roleSkeleton_) roleSkeleton_->setSkin(skinInfo_.skinname);
  } else {
    replaceSkeleton();
  }
  if (roleSkeleton_) applyInnerSkin(roleSkeleton_, skinInfo_.skinname);
}

RoleSprite::~RoleSprite() = default;
void RoleSprite::update(float) {}
RoleSprite* RoleSprite::getTargetRole() const {
  return targetRole_.get();
}
void RoleSprite::setTargetRole(RoleSprite* v) {
  targetRole_ = v;
}
BoxSprite* RoleSprite::getTargetBox() const {
  return targetBox_.get();
}
void RoleSprite::setTargetBox(BoxSprite* v) {
  targetBox_ = v;
}
void RoleSprite::initHp() {}
void RoleSprite::initName() {}
void RoleSprite::initLevel() {}
void RoleSprite::initWeaponTips() {}
void RoleSprite::updateNamePosition() {}
void RoleSprite::setHpVisible(bool) {}
void RoleSprite::setNameVisible(bool) {}
void RoleSprite::gradeLevel() {}
void RoleSprite::setPositionAndZOrder(engine::Vec2 p) {
  setPosition(p);
}
engine::Rect RoleSprite::getCollisionRect() const {
  return {};
}
void RoleSprite::setMoveDirection(float radians) {
  moveDirection_ = radians;
}
void RoleSprite::move(float) {}
void RoleSprite::attack(float) {}
void RoleSprite::stopAttack() {}
void RoleSprite::updateAttack() {}
void RoleSprite::controllWeaponDirection() {}
void RoleSprite::rotateWeaponTils(int, engine::Vec2) {}
void RoleSprite::reload() {}
void RoleSprite::pickupWeaponByWeaponInfo(const WeaponInformation&, engine::Vec2) {}
void RoleSprite::startRecovery() {}
void RoleSprite::recoveryHp() {}
bool RoleSprite::getHurt(int) {
  return false;
}
void RoleSprite::setCurrHpDelay(float) {}
void RoleSprite::doDead() {}
void RoleSprite::setInGrassStatus(bool) {}
void RoleSprite::setInVisible(bool) {}
void RoleSprite::teleport() {}
float RoleSprite::getShanXianCDTime() const {
  return 10;
}
void RoleSprite::upgrade(int, int) {}
void RoleSprite::setKillNum(int added) {
  killNum_ += added;
}
void RoleSprite::showTip(const std::string&) {}
void RoleSprite::playWin() {}
void RoleSprite::cleanup() {
  targetRole_ = nullptr;
  targetBox_ = nullptr;
  Node::cleanup();
}
void RoleSprite::endConcealment() {}
void RoleSprite::refreshHpBar() {}
void RoleSprite::refreshClipBar() {}
void RoleSprite::setBodyOpacity(int) {}
void RoleSprite::followWithCamera() {}
void RoleSprite::finishReload() {}
void RoleSprite::cancelReload() {}

}  // namespace game
