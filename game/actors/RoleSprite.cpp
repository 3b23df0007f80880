/*
 * Runs one role of a match, player or bot, from creation to death: walking, firing, reloading,
 * healing, hiding, levelling and dying. Once scheduled, update counts the timers down, fires,
 * applies gas and bot decisions, and ends in move, while calls such as setMoveDirection and attack
 * just set the state it reads. Poses go through changeAction, overhead parts through display_, a
 * bot's targets and delays through mind_, and collisions through SpriteManager. The shots left
 * live in the WeaponSprite's record, so a change of weapon or a death must cancel a running reload
 * first.
 */
#include "game/actors/RoleSprite.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/tilemap/tmx_map.h"
#include "game/actors/BoxSprite.h"
#include "game/actors/Defence.h"
#include "game/actors/WeaponSprite.h"
#include "game/data/DataManager.h"
#include "game/data/WeaponKinds.h"
#include "game/kit/MatchEvents.h"
#include "game/kit/Random.h"
#include "game/kit/SoundManager.h"
#include "game/kit/TextFormat.h"
#include "game/kit/TipKind.h"
#include "game/kit/UIUtils.h"
#include "game/world/FXTree.h"
#include "game/world/GameMap.h"
#include "game/world/Heading.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"

namespace game {
namespace {
bool beginsWith(const std::string& s, const char* prefix) {
  // Searching backwards from position 0 can match just at the start, so the rest of the string is
  // not scanned.
  return s.rfind(prefix, 0) == 0;
}

// Marks "no aim". It lies outside the radians atan2 can return and is exact in a float, so
// comparing with == is sound.
constexpr float kNoDirection = -99;
constexpr int kAimFreezeTag = 999;
// Shared by the role's reload timer and the clip bar's fill, so that cancelReload can stop both.
constexpr int kReloadTag = 998;
constexpr int kOpacityHidden = 120;
constexpr int kOpacityShown = 255;

// A double held in int range: values from data files must not overflow on conversion.
int clampToInt(double v) {
  // The limits are tested before the cast, because converting an out-of-range double to int is
  // undefined.
  if (v >= INT_MAX) return INT_MAX;
  return v <= INT_MIN ? INT_MIN : int(v);
}

// Health from a skin's bonus: the bonus comes from a data file, so keep the result an int.
int healthOf(int hpBonusPercent) {
  // A bonus of 20 gives 1.2 * 1000 = 1200 health; a skin without a bonus has 1000.
  return clampToInt(std::trunc((1 + hpBonusPercent * 0.01) * 1000));
}

// The skin field an attribute type replaces (1 damage, 2 defence, 3 speed, 4 critical chance).
int* skinFieldOf(SkinInformation& skin, int attType) {
  // The pointer leads into the caller's own record, so upgrade changes this role's copy of the
  // skin. Null tells it that the type is not an attribute.
  switch (attType) {
    case 1:
      return &skin.att_damage;
    case 2:
      return &skin.att_defense;
    case 3:
      return &skin.att_speed;
    case 4:
      return &skin.att_crit;
    default:
      return nullptr;
  }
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

RoleSprite::RoleSprite() = default;
RoleSprite::~RoleSprite() = default;

bool RoleSprite::initRole(int roleId, int skinId, int nameIndex, bool isAI) {
  // The bots' steering delays draw in this order.
  mind_.floowerPlayerDelay = float((5 + 10 * randomUnit()) * matchTuning().botFollowPlayerWait);
  mind_.moveToSafeDelay = float(5 + 10 * randomUnit());
  mind_.findBoxDelay = float(15 + 10 * randomUnit());

  DataManager* dm = DataManager::getInstance();
  roleId_ = roleId;
  nameIndex_ = nameIndex;
  roleName_ = dm->getPlayerNameByIndex(nameIndex);
  isAI_ = isAI;
  skinType_ = skinId;
  skinInfo_ = dm->getSkinInformationBySkinId(skinId);
  skinColorType_ = skinInfo_.skintype;

  display_.roleSkeleton = makeSkeleton(skinId, skinInfo_);
  if (display_.roleSkeleton) {
    display_.roleSkeleton->setCompleteListener(
        [this](int, const std::string& name) { onAnimationComplete(name); });
    addChild(display_.roleSkeleton);
  }
  // Needs roleId_ and skinType_ set already: the first decides whether idling clears isMove_, the
  // second which animation name is used. Bots get isMove_ set further down, after this call.
  changeAction(0);

  // With name index 0 the role gets no bar, name or badge, and update is not scheduled, so it
  // stands and animates without the match logic.
  if (nameIndex_ != 0) {
    display_.makeHpBar(this, !isAI_);
    display_.makeName(
        this, roleName_,
        isAI_ ? engine::Color3B::white() : DataManager::getSkinNameColor(skinColorType_));
    display_.makeLevelBadge(this);
    scheduleUpdate();
    display_.placeName(level_, isAI_);
  }
  if (!isAI_) display_.makeWeaponArrow(this);

  hideTime_ = 10;
  maxHp_ = currHp_ = healthOf(skinInfo_.att_hpmax);
  // 200 units a second is the base: a speed bonus of 10 gives 220. The result is cached, so
  // upgrade must compute it again when the speed field changes.
  moveSpeed_ = float((1 + skinInfo_.att_speed * 0.01) * 200);
  if (isAI_) {
    isMove_ = true;
    attackState_ = 1;
    hideTime_ = float(10 + 5 * randomUnit());
  }
  setContentSize({50, 80});
  // A role with id -1 has no entry in the collision tree, which is why setPositionAndZOrder tests
  // for one.
  if (roleId_ != -1) setFXNode(this, kTypeRole, roleId_);
  recoveryTipFormat_ = dm->getTipsStringByName("huifuxueliang");
  return true;
}

engine::SkeletonAnimation* RoleSprite::makeSkeleton(int skinId, const SkinInformation& info) {
  DataManager* dm = DataManager::getInstance();
  engine::SkeletonAnimation* skeleton = nullptr;
  // Skins above 20 have skeleton data of their own, found by skin name. The others share the
  // "player" data and differ just by the skin set on it, so changeSkin can switch among them
  // without a new skeleton.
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

// Each pose goes on track 0, so it replaces the one playing. roleStatus_ is not touched here;
// callers that rely on it to avoid restarting a loop set it themselves.
void RoleSprite::changeAction(int kind) {
  if (!display_.roleSkeleton) return;
  const bool ownSkeleton = skinType_ > 20;
  switch (kind) {
    case 0:
      display_.roleSkeleton->setAnimation(0, ownSkeleton ? "await_fight_1" : "await", true);
      // Idling also ends the walk of role 0, so move does nothing until isMove_ is set again.
      if (roleId_ == 0) isMove_ = false;
      return;
    case 1:
      display_.roleSkeleton->setAnimation(0, "dead", false);
      return;
    case 2:
      display_.roleSkeleton->setAnimation(0, "run", true);
      return;
    case 3:
      display_.roleSkeleton->setAnimation(0, "run2", true);
      return;
    case 4:
      display_.roleSkeleton->setAnimation(0, "run3", true);
      return;
    case 5:
      display_.roleSkeleton->setAnimation(0, "run4", true);
      return;
    case 6:
      display_.roleSkeleton->setAnimation(0, "daggerattack", true);
      return;
    case 7:
      display_.roleSkeleton->setAnimation(0, "gunattack", false);
      return;
    case 8:
      display_.roleSkeleton->setAnimation(0, "treatment", true);
      return;
    case 9:
      display_.roleSkeleton->setAnimation(0, "injured", true);
      return;
    case 10: {
      // The idle used outside a fight. When await_main_3 completes, onAnimationComplete switches
      // to await_main_1, so the four skins named below open with a variation and then join the
      // usual cycle.
      const char* idle = "await_main_1";
      if (skinType_ <= 20)
        idle = "await";
      else if (skinType_ == 21 || skinType_ == 22 || skinType_ == 24 || skinType_ == 30)
        idle = "await_main_3";
      display_.roleSkeleton->setAnimation(0, idle, true);
      return;
    }
    default:
      display_.roleSkeleton->setAnimation(0, ownSkeleton ? "await_fight_1" : "await", true);
      return;
  }
}

void RoleSprite::setRoleStatus(int kind) {
  // Starting the same looped animation again would throw it back to its first frame.
  if (kind == roleStatus_) return;
  roleStatus_ = kind;
  changeAction(kind);
}

void RoleSprite::setIsShow(bool show) {
  isShow_ = show;
  if (show) changeAction(10);
}

void RoleSprite::setRoleFlipx(bool faceLeft) {
  if (display_.roleSkeleton) display_.roleSkeleton->setFlippedX(faceLeft);
}

void RoleSprite::onAnimationComplete(const std::string& name) {
  if (beginsWith(name, "await_main_1")) {
    // The first loop is just counted. After the second and third a variation follows when the draw
    // is above 0.7, and after the fourth it is certain, so the plain idle runs two to four times
    // in a row.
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
    if (display_.roleSkeleton) display_.roleSkeleton->setAnimation(0, "await_main_1", true);
    return;
  }
  if (beginsWith(name, "dead") && isAI_) {
    // A dead bot's body leaves a second after it fell; the player's stays.
    destroyFXNode();
    // doDead has unscheduled update, but actions still run on the node, so the delayed removal
    // takes place.
    runAction(
        engine::Sequence::create({engine::DelayTime::create(1), engine::RemoveSelf::create()}));
  }
}

void RoleSprite::playIdleVariation() {
  // The count starts over, so the next variation again waits for at least two plain loops.
  idleLoopCount_ = 0;
  if (!display_.roleSkeleton) return;
  const std::string& skin = skinInfo_.skinname;
  const char* variation;
  if (skin == "100064") {
    variation = randomUnit() > 0.5 ? "await_main_4" : "await_main_5";
  } else if (skin == "100059") {
    // The second draw happens just when the first fails. With even draws over 0..1 the shares are
    // 30, 0.7 * 60 = 42 and 28 percent.
    if (randomUnit() > 0.7)
      variation = "await_main_2";
    else if (randomUnit() > 0.4)
      variation = "await_main_3";
    else
      variation = "await_main_4";
  } else {
    variation = randomUnit() > 0.5 ? "await_main_2" : "await_main_3";
  }
  display_.roleSkeleton->setAnimation(0, variation, false);
}

void RoleSprite::changeSkin(int skinId) {
  const int oldSkin = skinType_;
  skinInfo_ = DataManager::getInstance()->getSkinInformationBySkinId(skinId);
  auto replaceSkeleton = [this, skinId] {
    if (display_.roleSkeleton) display_.roleSkeleton->removeFromParent();
    // Must precede makeSkeleton's user changeAction, which picks the animation name by skin type:
    // above 20 the idle is "await_fight_1", otherwise "await".
    skinType_ = skinId;
    display_.roleSkeleton = makeSkeleton(skinId, skinInfo_);
    if (display_.roleSkeleton) addChild(display_.roleSkeleton);
    changeAction(0);
  };
  if (skinId <= 20 && oldSkin <= 20) {
    skinType_ = skinId;
    if (display_.roleSkeleton) display_.roleSkeleton->setSkin(skinInfo_.skinname);
  } else {
    replaceSkeleton();
  }
  if (display_.roleSkeleton) applyInnerSkin(display_.roleSkeleton, skinInfo_.skinname);
}

void RoleSprite::setTargetBox(BoxSprite* v) {
  mind_.targetBox = v;
}

void RoleSprite::cleanup() {
  mind_.forgetTargets();
  map_ = nullptr;  // the map goes with the scene; the registry may still hold this role
  Node::cleanup();
}

// ---- Decorations
// ---------------------------------------------------------------------------------

void RoleSprite::setHpVisible(bool visible) {
  display_.setHpVisible(visible, level_, isAI_);
}

void RoleSprite::refreshClipBar() {
  // Reads the weapon's live record, so it has to be called after the shot that changed it.
  if (weaponsprite_) display_.showClip(weaponsprite_->getWeaponInfoRef());
}

// ---- Position
// ------------------------------------------------------------------------------------

void RoleSprite::setPositionAndZOrder(engine::Vec2 p) {
  // Position, drawing order and collision entry change together here. Moving the role by
  // setPosition alone would leave the other two at the old place.
  setPosition(p);
  setLocalZOrder(UIUtils::getZOrderByYAxis(int(p.y)));
  if (fxcollision::FXNode* entry = getFXNode()) entry->update();
}

engine::Rect RoleSprite::getCollisionRect() const {
  const engine::Vec2 p = getPosition();
  return {{p.x + kBodyShiftX, p.y}, {50, 80}};
}

void RoleSprite::followWithCamera() {
  if (isPlayer() && map_) map_->setCameraFocus(getPosition());
}

// ---- The frame
// -----------------------------------------------------------------------------------

void RoleSprite::update(float dt) {
  // A role that may not move skips the whole frame, timers, gas and healing included, not just the
  // walking.
  if (!isCanMove_ || !isAlive_) return;
  mind_.countDown(dt);

  if (isHide_) {
    if (hideTime_ > 0) hideTime_ -= dt;
    if (hideTime_ <= 0) {
      endConcealment();
      // A bot that found no gun while concealed is given a random one. The throw position has no
      // effect here, since there is no old weapon to throw.
      if (isAI_ && !weaponsprite_) {
        const int weaponId = SpriteManager::getInstance()->getRandomWeaponType();
        pickupWeaponByWeaponInfo(
            DataManager::getInstance()->getWeaponInformationByWeaponId(weaponId), getPosition());
      }
    }
  }

  updateAttack();

  if (isRecovering_) {
    // Three heals start 0.8 s apart, so they land at about 0.8, 1.6 and 2.4 s. The flag is cleared
    // on the frame after the last one.
    if (recoveryTimes_ < 1) {
      isRecovering_ = false;
    } else {
      recoveryDelay_ -= dt;
      if (recoveryDelay_ <= 0) {
        --recoveryTimes_;
        recoveryDelay_ = 0.8f;
        recoveryHp();
      }
    }
  }

  // Called before isInDuQi_ is tested, so the test sees the state this call leaves.
  SpriteManager::getInstance()->refreshGas(this);
  if (isInDuQi_) {
    duQiHurtDelay_ -= dt;
    if (duQiHurtDelay_ <= 0) {
      duQiHurtDelay_ = 1;
      // May kill the role (and end the match); the update stops then.
      engine::RefPtr<RoleSprite> keep(this);
      // `keep` holds a reference across the call, so that reading isAlive_ afterwards is valid
      // even if the scene has let the role go.
      SpriteManager::getInstance()->roleGetHurt(this, 80);
      if (!isAlive_) return;
    }
  }

  if (isAI_) {
    if (hpShowTime_ > 0 && display_.isHpShown()) {
      hpShowTime_ -= dt;
      if (hpShowTime_ <= 0) setHpVisible(false);
    }
    // With 1000 maximum health a bot starts healing below 800. The product is taken in double to
    // avoid overflow, and the new delay of 8 to 13 s keeps it from healing without pause.
    if (currHp_ != 0 && currHp_ < int(4 * double(maxHp_) / 5) && mind_.treatDelayTime <= 0) {
      isRecovering_ = true;
      recoveryTimes_ = 3;
      recoveryDelay_ = 0.8f;
      mind_.treatDelayTime = float(8 + 5 * randomUnit());
    }
    // The search pauses while the bot is already busy with a box. The first one comes 15 to 25 s
    // after creation, later ones after 3 to 8 s.
    if (mind_.isCanFindBox && mind_.status != BotState::GoingToBox &&
        mind_.status != BotState::OpeningBox && mind_.findBoxDelay > 0) {
      mind_.findBoxDelay -= dt;
      if (mind_.findBoxDelay <= 0) {
        mind_.findBoxDelay = float(3 + 5 * randomUnit());
        SpriteManager::getInstance()->checkCollisionBox(this);
      }
    }
    // A target that died is let go whatever the bot was doing with it.
    if (mind_.targetRole && !mind_.targetRole->getIsAlive()) mind_.targetRole = nullptr;
    // The box a state depends on may be gone by now. Going back to roaming and allowing the search
    // again keeps the bot from waiting for something it no longer has.
    if ((mind_.status == BotState::GoingToBox && !mind_.targetBox) ||
        (mind_.status == BotState::OpeningBox && !newOpenBox_)) {
      mind_.status = BotState::Roaming;
      setIsCanFindBox(true);
    } else if ((mind_.status == BotState::Attacking || mind_.status == BotState::Fleeing) &&
               !mind_.targetRole) {
      mind_.status = BotState::Roaming;
    }
  } else if (!SpriteManager::getInstance()->getIsPrepare() && !weaponsprite_) {
    // The search for a weapon runs once a second, but the arrow is turned each frame because the
    // player moves in between. A target at the zero point counts as none.
    mind_.chooseTargetWeaponDelay -= dt;
    if (mind_.chooseTargetWeaponDelay <= 0) {
      mind_.chooseTargetWeaponDelay = 1;
      mind_.targetWeaponPos = SpriteManager::getInstance()->findWeaponPos(this);
    }
    if (mind_.targetWeaponPos != engine::Vec2()) rotateWeaponTils(0, mind_.targetWeaponPos);
  }

  // Comes last, so the step uses the state settled above, and a role killed by gas does not take
  // it.
  move(dt);
}

void RoleSprite::move(float dt) {
  if (!isCanMove_ || !isAlive_ || !isMove_) return;
  // With no skin bonus and a weapon offset of 0 this is 200 + 10 = 210 units a second, or 3.5
  // units in a frame of 1/60 s.
  const float speed = moveSpeed_ + 10 + weaponSpeedOffset_;
  const engine::Vec2 wanted =
      engine::Vec2(std::cos(moveDirection_), std::sin(moveDirection_)) * (speed * dt);
  SpriteManager* sm = SpriteManager::getInstance();
  const engine::Vec2 step =
      isAI_ ? sm->checkAICollision(this, wanted) : sm->checkCollision(this, wanted);
  moveDelayPos_ = step;
  if (!isAlive_) return;  // the world's step may have ended this role
  // A blocked player stops until isMove_ is set again; a blocked bot keeps it and tries again in
  // the next frame.
  if (step == engine::Vec2()) {
    if (!isAI_) isMove_ = false;
    return;
  }
  setPositionAndZOrder(getPosition() + step);
  followWithCamera();
  // Tested first so that the run loop is started once, not restarted each frame.
  if (roleStatus_ != 2) {
    roleStatus_ = 2;
    changeAction(2);
  }
  // A purely vertical step leaves the facing as it was.
  if (step.x > 0)
    setRoleFlipx(false);
  else if (step.x < 0)
    setRoleFlipx(true);
}

void RoleSprite::setMoveDirection(float radians) {
  moveDirection_ = radians;
  // For half a second after a shot the gun keeps its aim, and the walking direction does not turn
  // it.
  if (isCanChangeWeaponDirection_ && weaponsprite_) weaponsprite_->changeDirection(radians);
}

// ---- Firing
// --------------------------------------------------------------------------------------

void RoleSprite::attack(float radians) {
  if (isAI_) controllWeaponDirection();
  if (!isAlive_ || !weaponsprite_) return;
  attackState_ = 1;
  // The argument just tells whether there is a direction at all; the aim stored below is the
  // role's moving direction.
  if (radians == kNoDirection) return;
  // During a reload the aim goes to preAttackRadian_, because finishReload copies that over
  // attackRadian_ and would wipe out an aim stored there directly.
  if (isPlayer() && weaponsprite_->getIsReloading())
    preAttackRadian_ = moveDirection_;
  else
    attackRadian_ = moveDirection_;
}

void RoleSprite::stopAttack() {
  if (!isAlive_) return;
  isAutoAim_ = false;
  if (attackState_ == 1) attackState_ = 0;
}

void RoleSprite::updateAttack() {
  // The role asks to fire on each frame while attackState_ is 1; isCanAttack decides on which of
  // them a shot leaves.
  if (!weaponsprite_ || attackState_ != 1 || !weaponsprite_->isCanAttack()) return;
  if (!isAI_) {
    if (isAutoAim_) attackRadian_ = SpriteManager::getInstance()->getAutoAimRadian();
    // Auto aim may answer with no direction. The weapon is then still told to attack, but its
    // turning is not frozen.
    if (attackRadian_ != kNoDirection) {
      controllWeaponDirection();
      weaponsprite_->attack(attackRadian_);
    } else {
      weaponsprite_->attack(kNoDirection);
    }
    refreshClipBar();
    matchEvents().refushClipNum();
    return;
  }
  if (!mind_.targetRole || !mind_.targetRole->getIsAlive()) return;
  const engine::Vec2 d = mind_.targetRole->getPosition() - getPosition();
  // A bot holds its fire at 500 units or more from its target, and while its aim delay is still
  // running.
  if (d.length() >= 500) return;
  if (mind_.aimDelay > 0) return;
  // The spread turns the shot by a random angle to either side: with a spread of 0.1 and a draw of
  // 0.75 the turn is (1.5 - 1) * 0.1 = 0.05. Without spread no random number is drawn.
  float direction = headingOf(d);
  if (const float spread = matchTuning().botAimSpread; spread > 0)
    direction = UIUtils::rotateDirection(direction, float((2 * randomUnit() - 1) * spread));
  attackRadian_ = direction;
  controllWeaponDirection();
  weaponsprite_->attack(direction);
  refreshClipBar();
}

void RoleSprite::controllWeaponDirection() {
  isCanChangeWeaponDirection_ = false;
  // The earlier timer has to go, or it would end the new freeze too soon: after shots at 0 and 0.3
  // s the gun turns freely again at 0.8 s, not at 0.5.
  stopActionByTag(kAimFreezeTag);
  engine::Action* unfreeze = engine::Sequence::create(
      {engine::DelayTime::create(0.5f),
       engine::CallFunc::create([this] { isCanChangeWeaponDirection_ = true; })});
  unfreeze->setTag(kAimFreezeTag);
  runAction(unfreeze);
}

void RoleSprite::rotateWeaponTils(int, engine::Vec2 target) {
  if (!display_.weaponSign || !display_.weaponGunTip || !isAlive_) return;
  // Measured from 50 above the feet, the same point that pointWeaponArrow places the arrow around.
  const engine::Vec2 from = getPosition() + engine::Vec2(0, 50);
  const engine::Vec2 d = (target - from).normalized();
  if (d == engine::Vec2()) return;  // standing on it: no direction to show
  display_.pointWeaponArrow(d);
}

// ---- Reloading
// -----------------------------------------------------------------------------------

void RoleSprite::reload() {
  if (!isAlive_ || !weaponsprite_ || weaponsprite_->getIsReloading()) return;
  const WeaponInformation& w = weaponsprite_->getWeaponInfoRef();
  if (w.currclip == w.clipnum) return;
  // Saved so that finishReload or cancelReload can bring the aim back. For the player, attack may
  // replace the saved value in the meantime.
  preAttackRadian_ = attackRadian_;
  weaponsprite_->reload();
  // A bot's weapon always starts; the player's refuses a full clip (then nothing runs here).
  if (!weaponsprite_->getIsReloading()) return;
  // A negative delay from the data counts as zero.
  const float duration = std::max(0.0f, w.reloaddelay);
  if (display_.clipBar) {
    display_.clipBar->stopActionByTag(kReloadTag);
    display_.clipBar->setPercentage(0);
    engine::Action* fill = engine::ProgressTo::create(duration, 100);
    fill->setTag(kReloadTag);
    display_.clipBar->runAction(fill);
  }
  // The refill hangs on this timer on the role, not on the bar's animation, so a role without a
  // clip bar reloads too.
  engine::Action* done = engine::Sequence::create(
      {engine::DelayTime::create(duration), engine::CallFunc::create([this] { finishReload(); })});
  done->setTag(kReloadTag);
  runAction(done);
}

void RoleSprite::finishReload() {
  if (!weaponsprite_) return;
  attackRadian_ = preAttackRadian_;
  // This is a copy, so the refilled record has to be handed back to the weapon.
  WeaponInformation w = weaponsprite_->getWeaponInfo();
  w.currclip = w.clipnum;
  weaponsprite_->setWeaponInfo(w);
  weaponsprite_->setIsReloading(false);
  if (display_.clipBar) display_.clipBar->setPercentage(100);
  if (isPlayer()) matchEvents().refushClipNum();
}

// A reload that must not complete: the weapon changed or the role died. Without this the running
// timer would refill whatever weapon the role holds when it fires.
void RoleSprite::cancelReload() {
  stopActionByTag(kReloadTag);
  if (display_.clipBar) display_.clipBar->stopActionByTag(kReloadTag);
  // The clip is left as it was: an interrupted reload gives no shots, however far the bar had
  // filled.
  if (weaponsprite_ && weaponsprite_->getIsReloading()) {
    weaponsprite_->setIsReloading(false);
    attackRadian_ = preAttackRadian_;
  }
}

// ---- Taking a weapon
// -----------------------------------------------------------------------------

void RoleSprite::pickupWeaponByWeaponInfo(const WeaponInformation& record, engine::Vec2 throwTo) {
  if (weaponsprite_) {
    // The order matters: the reload is stopped, then the old record is thrown on the map with its
    // shots left, and only then is it overwritten by the new one.
    cancelReload();
    if (map_) map_->createWeaponByTwoPoint(weaponsprite_->getWeaponInfo(), getPosition(), throwTo);
    weaponsprite_->changeWeaponByWeaponInfo(record);
  } else {
    // The new gun carries the record it was made from, shots left included, so a weapon that
    // was thrown away keeps what it had (and the clip bar below tells the truth).
    auto* weapon = new (std::nothrow) WeaponSprite();
    // On failure the role stays unarmed and nothing else about it has changed.
    if (!weapon || !weapon->init() || !weapon->initWeaponSprite(record)) {
      delete weapon;
      return;
    }
    // addChild keeps the weapon alive from here on; weaponsprite_ is a plain pointer to that
    // child.
    weapon->autorelease();
    weapon->setRole(this);
    weapon->setPosition({0, 28});
    addChild(weapon);
    weaponsprite_ = weapon;
    if (isHide_) endConcealment();
    display_.setWeaponArrowVisible(false);
    // endConcealment leaves the look alone in grass, so a new gun has to be dimmed here to match
    // the player's body.
    if (!isAI_ && isInGrass_) weapon->setGunOpacity(kOpacityHidden);
  }
  display_.showClip(record);
  weaponId_ = record.weaponid;
  // An id outside the kinds keeps the speed change of the weapon before it.
  if (const WeaponKind* kind = weaponKind(record.weaponid)) weaponSpeedOffset_ = kind->speedOffset;
  if (isPlayer()) SoundManager::getInstance()->playEffectMusic("pick_item.mp3", false);
  // An empty gun never fires, so its own empty-clip trigger would never reload it.
  if (record.currclip <= 0 && record.clipnum > 0) reload();
}

// ---- Concealment and grass
// -----------------------------------------------------------------------

void RoleSprite::setBodyOpacity(int opacity) {
  if (display_.roleSkeleton) display_.roleSkeleton->setOpacity(uint8_t(opacity));
  if (weaponsprite_) weaponsprite_->setGunOpacity(float(opacity));
}

void RoleSprite::endConcealment() {
  hideTime_ = 0;
  isHide_ = false;
  // In grass the look stays as it is; setInGrassStatus restores it when the role steps out.
  if (isInGrass_) return;
  if (isAI_)
    setVisible(true);
  else
    setBodyOpacity(kOpacityShown);
}

void RoleSprite::setInVisible(bool hide) {
  // A hidden bot vanishes completely, while the player stays faintly visible. hideTime_ is not
  // changed here, so update ends the concealment when that time runs out.
  isHide_ = hide;
  if (hide) {
    if (isAI_)
      setVisible(false);
    else
      setBodyOpacity(kOpacityHidden);
    return;
  }
  if (isInGrass_) return;
  if (isAI_)
    setVisible(true);
  else
    setBodyOpacity(kOpacityShown);
}

void RoleSprite::setInGrassStatus(bool inGrass) {
  // While the role is concealed the grass flag is not updated, so the first call after the
  // concealment ends can still register a change.
  if (isHide_ || inGrass == isInGrass_) return;
  isInGrass_ = inGrass;
  if (inGrass) {
    // A bot in grass disappears unless isWithPlayer_ is set; then it is shown as faint as the
    // player in grass.
    if (isAI_ && !isWithPlayer_) {
      setVisible(false);
    } else {
      if (isAI_) setVisible(true);
      setBodyOpacity(kOpacityHidden);
    }
    return;
  }
  if (isAI_) setVisible(true);
  setBodyOpacity(kOpacityShown);
}

// ---- Health
// --------------------------------------------------------------------------------------

bool RoleSprite::getHurt(int damage, const RoleSprite* from) {
  const int lost = damageAfterDefence(damage, skinInfo_.att_defense);
  // Worked out in double and clamped, so a huge loss cannot wrap around: 50 health minus 80 gives
  // 0.
  const double hp = double(currHp_) - lost;
  currHp_ = int(std::clamp(hp, 0.0, double(maxHp_)));
  display_.showHealth(currHp_, maxHp_);
  if (isPlayer() && from) {
    ++hitsFromRoles_;
    lastHitFrom_ = from->getPosition();
  }
  const GameMap::HurtKind kind = isPlayer()                 ? GameMap::HurtKind::Taken
                                 : from && from->isPlayer() ? GameMap::HurtKind::Dealt
                                                            : GameMap::HurtKind::Others;
  // The number shown is the full loss after defence, even where less health was left: 80 in the
  // case of 50 health.
  if (map_) map_->showHurtNum(lost, getPosition(), kind);
  if (isAI_) {
    hpShowTime_ = 5;
    setHpVisible(true);
  }
  // True means the health is used up. The role is not marked dead here; that is done by doDead,
  // which the caller has to arrange.
  return currHp_ < 1;
}

void RoleSprite::setCurrHpDelay(float amount) {
  if (!isAlive_) return;  // a body's health stays where it fell
  // The amount is added, so a negative one takes health away. Fractions are cut: 500 - 0.5 becomes
  // 499.
  const double hp = std::trunc(double(currHp_) + amount);
  // The inner max keeps the upper bound from falling below the lower one, for which std::clamp is
  // undefined.
  currHp_ = int(std::clamp(hp, 0.0, double(std::max(maxHp_, 0))));
  display_.showHealth(currHp_, maxHp_);
}

void RoleSprite::startRecovery() {
  isRecovering_ = true;
  // A call during a running recovery starts the three heals over instead of adding to them.
  recoveryTimes_ = 3;
  recoveryDelay_ = 0.8f;
}

void RoleSprite::recoveryHp() {
  const int full = clampToInt(std::trunc((1 + skinInfo_.att_recovery * 0.01) * 100));
  // With a recovery bonus of 20 a heal is 120, but at 950 of 1000 it gives 50, and the tip shows
  // 50. At full health the tip shows 0.
  const int heal = std::max(0, std::min(full, maxHp_ - currHp_));
  currHp_ = std::clamp(currHp_ + heal, 0, std::max(maxHp_, 0));
  display_.showHealth(currHp_, maxHp_);
  showTip(formatText(recoveryTipFormat_, heal));
}

// ---- Death
// ---------------------------------------------------------------------------------------

void RoleSprite::doDead() {
  // Lets death run once, however many hits arrive in the same frame.
  if (!isAlive_) return;
  isAlive_ = false;
  if (display_.upgradeSkeleton) {
    display_.upgradeSkeleton->removeFromParent();
    display_.upgradeSkeleton = nullptr;
  }
  unscheduleUpdate();
  cancelReload();
  // For a bot, the end of this animation is what triggers the removal of its body in
  // onAnimationComplete.
  changeAction(1);
  if (newOpenBox_) {
    BoxSprite* box = newOpenBox_;
    // Cleared before the box is told, so code reached from stopOpenBox already finds no open box
    // on this role.
    newOpenBox_ = nullptr;
    box->stopOpenBox();
  }
  mind_.forgetTargets();
  if (isPlayer()) {
    SoundManager::getInstance()->playEffectMusic("maleDeath.mp3", false);
    display_.removeWeaponArrow();
  }
  display_.hideOverhead();
  setFXNodeDead();
  setLocalZOrder(0);
}

// ---- Teleport
// ------------------------------------------------------------------------------------

void RoleSprite::teleport() {
  SoundManager::getInstance()->playEffectMusic("flash.mp3", false);
  // Aims 666 units along the moving direction: from (100, 200) at 0 radians that is (766, 200).
  // The role lands where getXianZhiPos puts that point.
  const engine::Vec2 target =
      getPosition() + engine::Vec2(std::cos(moveDirection_), std::sin(moveDirection_)) * 666;
  setPositionAndZOrder(SpriteManager::getInstance()->getXianZhiPos(target));
  followWithCamera();
}

float RoleSprite::getShanXianCDTime() const {
  // A cooldown bonus of 20 shortens the 10 s to 8.
  return float(10 * (1 - skinInfo_.att_cd * 0.01));
}

// ---- Upgrades, kills, tips, the win ------------------------------------------------------------

void RoleSprite::upgrade(int attType, int levels) {
  int* field = skinFieldOf(skinInfo_, attType);
  // Returning here also keeps the index below in range, since only types 1 to 4 have a field.
  if (!field) return;
  int& attLevel = attLv_[attType - 1];
  if (attLevel >= 5) return;
  // Each attribute stops at 5: at level 4, three more levels add just one. Four attributes
  // therefore bring level_ to 20 at most from upgrades, the top of what showLevel accepts.
  const int added = std::min(levels, 5 - attLevel);
  if (added <= 0) return;
  if (isPlayer()) SoundManager::getInstance()->playEffectMusic("shield.mp3", false);
  level_ += added;
  attLevel += added;
  display_.showLevel(level_);

  if (!display_.upgradeSkeleton) {
    display_.upgradeSkeleton = engine::SkeletonAnimation::createWithData(
        DataManager::getInstance()->getCachedSkeletonData("upgrade"));
    if (display_.upgradeSkeleton) {
      engine::SkeletonAnimation* effect = display_.upgradeSkeleton;
      // The listener captures the skeleton it is set on, which exists whenever it is called.
      // Resetting and hiding lets the same effect be shown again by the next upgrade.
      effect->setCompleteListener([effect](int, const std::string& name) {
        if (!beginsWith(name, "upgrade")) return;
        effect->setToSetupPose();
        effect->setVisible(false);
      });
      addChild(display_.upgradeSkeleton);
    }
  }
  if (display_.upgradeSkeleton) {
    display_.upgradeSkeleton->setVisible(true);
    display_.upgradeSkeleton->setAnimation(0, "upgrade", false);
  }

  const int value = DataManager::getAttNumByAttType(attType, attLevel);
  *field = value;
  // Movement reads the cached moveSpeed_, not the skin field, so it is renewed here: a value of 20
  // gives 240. Defence needs no such step, as getHurt reads its field directly.
  if (attType == 3) moveSpeed_ = float((1 + value * 0.01) * 200);
  char key[16];
  std::snprintf(key, sizeof key, "att_%d", attType);
  showTip(formatText(DataManager::getInstance()->getTipsStringByName(key), value));
}

void RoleSprite::setKillNum(int added) {
  killNum_ += added;
  // The cap applies to the sound alone: 7 kills play kill5.mp3 while the banner receives 7. A
  // first kill announces nothing.
  const int n = std::min(killNum_, 5);
  if (n < 2) return;
  matchEvents().showTips(Tip::MultiKill, roleName_, "", killNum_);
  if (isPlayer()) {
    char sound[24];
    std::snprintf(sound, sizeof sound, "kill%d.mp3", n);
    SoundManager::getInstance()->playEffectMusic(sound, false);
  }
}

void RoleSprite::showTip(const std::string& text) {
  engine::LabelDesc desc;
  desc.font = "fonts/word.ttf";
  desc.size = 22;
  desc.text = text;
  desc.color = {0, 255, 0, 255};
  engine::Label* label = engine::Label::create(desc);
  if (!label) return;
  label->setPosition({0, 85});
  // The label stays at scale 0, and so unseen, until its delay has passed.
  label->setScale(0);
  addChild(label, 120);
  label->runAction(engine::Sequence::create({
      engine::DelayTime::create(tipDelay_),
      engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, 1.4f)),
      engine::EaseSineOut::create(engine::ScaleTo::create(0.2f, 1)),
      engine::DelayTime::create(0.4f),
      engine::EaseSineOut::create(engine::MoveBy::create(0.5f, {0, 75})),
      engine::FadeOut::create(1),
      engine::CallFunc::create([this] { tipDelay_ = 0; }),
      engine::RemoveSelf::create(),
  }));
  // Tips raised together start one after another, at 0, 0.8 and 1.6 s. A tip that finishes sets
  // the delay back to 0, so a later one appears at once.
  tipDelay_ += 0.8f;
}

void RoleSprite::playWin() {
  // Stops the whole update, not just the walking, so the winner no longer fires, heals or suffers
  // gas.
  isCanMove_ = false;
  if (weaponsprite_) weaponsprite_->setVisible(false);
  if (!display_.roleSkeleton) return;
  if (skinType_ <= 20) {
    display_.roleSkeleton->setAnimation(0, "await", true);
    return;
  }
  const std::string& skin = skinInfo_.skinname;
  const char* pose;
  if (skin == "100064")
    pose = "await_main_5";
  else if (skin == "100059")
    pose = "await_main_4";
  else
    pose = randomUnit() > 0.5 ? "await_main_2" : "await_main_3";
  // Played once; when such a pose completes, onAnimationComplete can lead back to the await_main_1
  // idle.
  display_.roleSkeleton->setAnimation(0, pose, false);
}

}  // namespace game
