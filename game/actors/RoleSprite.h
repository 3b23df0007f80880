// RoleSprite: a character on a map (the player or a bot) or a showcase figure on the meta screens.
//
// Role id 0 is the player, 1.. the bots, -1 a showcase figure. A role carries the skeletal
// animation of its skin and plays the animation of its state; a showcase role in show mode idles
// with the skin's lobby poses and, now and then, a variation.
//
// A match role (name index other than 0) also carries a health bar with a clip bar, its name, a
// level badge, for the player an arrow to the nearest weapon, and a quadtree entry; its per-frame
// update counts its timers down, ends the landing concealment, fires, heals, takes gas damage and
// walks, asking the world registry (SpriteManager) where it may go.
//
//   RoleSprite* r = RoleSprite::createRole(-1, skinId, 0, false);   // showcase
//   r->setIsShow(true);
//   RoleSprite* bot = RoleSprite::createRole(3, skinId, nameIndex, true);   // match bot
//   bot->pickupWeaponByWeaponInfo(record, bot->getPosition());
//   if (bot->getHurt(120)) bot->doDead();
//
// Its parts: a BotMind (game/actors/BotMind.h: the bot's task, targets and paced delays, which the
// steering rules read and set through the accessors below) and a RoleDisplay
// (game/actors/RoleDisplay.h: the skeleton and the decorations over the head).
//
// Lifetime: the role owns its children (skeleton, weapon, decorations). It retains its bot target
// (`targetRole`, `targetBox`) and drops a target role as soon as that role is dead; the links are
// also dropped when the role is cleaned up, so two bots aiming at each other never keep each other
// alive. `newOpenBox` is not retained: the box clears it whenever its opening ends or the box goes.
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/scene/node.h"
#include "game/actors/BotMind.h"
#include "game/actors/BotState.h"
#include "game/actors/RoleDisplay.h"
#include "game/kit/ContentRecords.h"
#include "game/world/BaseFXNode.h"

namespace engine {
class Label;
class ProgressTimer;
class SkeletonAnimation;
class Sprite;
}  // namespace engine

namespace game {

class BoxSprite;
class GameMap;
class WeaponSprite;

class RoleSprite : public engine::Node, public BaseFXNode {
 public:
  static RoleSprite* createRole(int roleId, int skinId, int nameIndex, bool isAI);
  bool initRole(int roleId, int skinId, int nameIndex, bool isAI);
  RoleSprite();
  ~RoleSprite() override;

  // The per-frame behaviour of a match role (only while it can move and is alive).
  void update(float dt) override;

  // ---- Properties (plain values; the setters do nothing else) -------------------------------
  virtual bool getIsCanMove() const { return isCanMove_; }
  virtual void setIsCanMove(bool v) { isCanMove_ = v; }
  virtual int getRoleId() const { return roleId_; }
  virtual void setRoleId(int v) { roleId_ = v; }
  virtual bool getIsAI() const { return isAI_; }
  virtual void setIsAI(bool v) { isAI_ = v; }
  virtual int getNameIndex() const { return nameIndex_; }
  virtual void setNameIndex(int v) { nameIndex_ = v; }
  virtual int getSkinColorType() const { return skinColorType_; }
  virtual void setSkinColorType(int v) { skinColorType_ = v; }
  virtual std::string getRoleName() const { return roleName_; }
  virtual void setRoleName(const std::string& v) { roleName_ = v; }
  virtual int getWeaponId() const { return weaponId_; }
  virtual void setWeaponId(int v) { weaponId_ = v; }
  virtual int getLevel() const { return level_; }
  virtual void setLevel(int v) { level_ = v; }
  virtual int getCurrHp() const { return currHp_; }
  virtual void setCurrHp(int v) { currHp_ = v; }
  virtual int getMaxHp() const { return maxHp_; }
  virtual void setMaxHp(int v) { maxHp_ = v; }
  virtual int getMoveState() const { return moveState_; }
  virtual void setMoveState(int v) { moveState_ = v; }
  virtual int getAttackState() const { return attackState_; }
  virtual void setAttackState(int v) { attackState_ = v; }
  virtual int getSkinType() const { return skinType_; }
  virtual void setSkinType(int v) { skinType_ = v; }
  virtual bool getIsMove() const { return isMove_; }
  virtual void setIsMove(bool v) { isMove_ = v; }
  virtual bool getIsHide() const { return isHide_; }
  virtual void setIsHide(bool v) { isHide_ = v; }
  virtual bool getIsAutoAim() const { return isAutoAim_; }
  virtual void setIsAutoAim(bool v) { isAutoAim_ = v; }
  virtual bool getIsInGrass() const { return isInGrass_; }
  virtual void setIsInGrass(bool v) { isInGrass_ = v; }
  // In the poison gas (DuQi) outside the safe circle.
  virtual bool getIsInDuQi() const { return isInDuQi_; }
  virtual void setIsInDuQi(bool v) { isInDuQi_ = v; }
  virtual bool getIsCanChangeWeaponDirection() const { return isCanChangeWeaponDirection_; }
  virtual void setIsCanChangeWeaponDirection(bool v) { isCanChangeWeaponDirection_ = v; }
  // Radians; -99 means no direction.
  virtual float getAttackRadian() const { return attackRadian_; }
  virtual void setAttackRadian(float v) { attackRadian_ = v; }
  virtual float getPreAttackRadian() const { return preAttackRadian_; }
  virtual void setPreAttackRadian(float v) { preAttackRadian_ = v; }
  // The box this role is opening (not retained; the box clears it).
  virtual BoxSprite* getNewOpenBox() const { return newOpenBox_; }
  virtual void setNewOpenBox(BoxSprite* v) { newOpenBox_ = v; }
  // The carried weapon, a child of the role; null while unarmed.
  virtual WeaponSprite* getWeaponsprite() const { return weaponsprite_; }
  virtual void setWeaponsprite(WeaponSprite* v) { weaponsprite_ = v; }
  // The bot's chosen opponent (retained; dropped once it is dead).
  virtual RoleSprite* getTargetRole() const { return mind_.targetRole.get(); }
  virtual void setTargetRole(RoleSprite* v) { mind_.targetRole = v; }
  virtual float getTargetChooseDelay() const { return mind_.targetChooseDelay; }
  virtual void setTargetChooseDelay(float v) { mind_.targetChooseDelay = v; }
  // Seconds until a bot next changes its walking direction at random.
  virtual float getRandomChangerDir() const { return mind_.randomChangerDir; }
  virtual void setRandomChangerDir(float v) { mind_.randomChangerDir = v; }
  // Seconds until a bot next turns to follow (Floower) the player.
  virtual float getFloowerPlayerDelay() const { return mind_.floowerPlayerDelay; }
  virtual void setFloowerPlayerDelay(float v) { mind_.floowerPlayerDelay = v; }
  // Seconds before a bot fires at the target it has just taken.
  void setAimDelay(float v) { mind_.aimDelay = v; }
  // The player's: seconds after landing during which bots leave him alone.
  float getLandingGrace() const { return mind_.landingGrace; }
  void setLandingGrace(float v) { mind_.landingGrace = v; }
  virtual float getMoveToSafeDelay() const { return mind_.moveToSafeDelay; }
  virtual void setMoveToSafeDelay(float v) { mind_.moveToSafeDelay = v; }
  // The box the bot walks to (retained).
  virtual BoxSprite* getTargetBox() const { return mind_.targetBox.get(); }
  virtual void setTargetBox(BoxSprite* v);
  virtual float getFindBoxDelay() const { return mind_.findBoxDelay; }
  virtual bool getIsCanFindBox() const { return mind_.isCanFindBox; }
  virtual void setIsCanFindBox(bool v) { mind_.isCanFindBox = v; }
  // A BotState (game/actors/BotState.h): what the bot is busy with.
  virtual int getRoleAIStatus() const { return mind_.status; }
  virtual void setRoleAIStatus(int v) { mind_.status = v; }
  virtual bool getIsWithPlayer() const { return isWithPlayer_; }
  virtual void setIsWithPlayer(bool v) { isWithPlayer_ = v; }

  // ---- Construction and display -------------------------------------------------------------
  // Plays the animation of an animation kind (0 idle, 1 dead, 2..5 runs, 6 dagger, 7 gun,
  // 8 treatment, 9 injured, 10 showcase idle) on track 0.
  void changeAction(int kind);
  // changeAction(kind) only when the kind differs from the last one chosen here.
  void setRoleStatus(int kind);
  int getRoleStatus() const { return roleStatus_; }
  void setIsShow(bool show);
  bool getIsShow() const { return isShow_; }
  void changeSkin(int skinId);
  // A copy of the role's own attribute values, in-match upgrades included.
  SkinInformation getSkinInfo() const { return skinInfo_; }
  // Replaces the role's attribute values (tests and tools; the match changes them by upgrade).
  void setSkinInfo(const SkinInformation& info) { skinInfo_ = info; }
  void setHpVisible(bool visible);
  // Refreshes the level badge from `level`.
  void gradeLevel() { display_.showLevel(level_); }
  // Moves the role, sets its depth from y and updates its quadtree entry.
  void setPositionAndZOrder(engine::Vec2 p);
  // True faces left.
  void setRoleFlipx(bool faceLeft);
  void setMap(GameMap* map) { map_ = map; }
  GameMap* getMap() const { return map_; }
  bool getIsAlive() const { return isAlive_; }
  void setIsAlive(bool alive) { isAlive_ = alive; }
  // The same as !getIsAlive(): callers that must not touch a dead role (a killer's heal) read it.
  bool isDead() const { return !isAlive_; }
  int getKillNum() const { return killNum_; }
  engine::Vec2 getMoveDelayPos() const { return moveDelayPos_; }
  // In-match levels (0..5) of damage, defence, speed and critical chance.
  const int* getAttLv() const { return attLv_; }
  // The 50 x 80 rectangle standing on the role's position, in the parent's space: the role's own
  // box (its collision entry's, from the position up and to the right) moved by kBodyShiftX, so
  // that it stands centred on the position.
  engine::Rect getCollisionRect() const;
  static constexpr float kBodyShiftX = -25;

  // ---- Walking ------------------------------------------------------------------------------
  float getMoveSpeed() const { return moveSpeed_; }  // units per second, before the weapon
  float getWeaponSpeedOffset() const { return weaponSpeedOffset_; }
  float getTargetDirection() const { return targetDirection_; }
  void setTargetDirection(float radians) { targetDirection_ = radians; }
  float getMoveDirection() const { return moveDirection_; }
  // Turns the walking direction; also turns the weapon unless its aim is frozen.
  void setMoveDirection(float radians);
  // One walking step of dt seconds (called by update).
  void move(float dt);

  // ---- Firing -------------------------------------------------------------------------------
  // Starts firing; the argument is only a flag (-99: keep the firing direction).
  void attack(float radians);
  void stopAttack();
  // Fires when the weapon allows it (called by update).
  void updateAttack();
  // Freezes the weapon's aim for 0.5 s.
  void controllWeaponDirection();
  // Points the player's weapon arrow at a point of the map (the int is not used).
  void rotateWeaponTils(int unused, engine::Vec2 target);
  // Starts a reload; its completion refills the clip after the weapon's reload delay.
  void reload();
  // Takes a weapon; an armed role throws its current weapon towards `throwTo`.
  void pickupWeaponByWeaponInfo(const WeaponInformation& record, engine::Vec2 throwTo);

  // ---- Health -------------------------------------------------------------------------------
  void startRecovery();
  void recoveryHp();
  bool getIsRecovering() const { return isRecovering_; }
  // Takes damage after defence (damageAfterDefence, game/actors/Defence.h); true when no health
  // is left. `from` is the shooter, when there is
  // one: it colours the damage number (dealt by the player or taken by the player) and, for the
  // player, is remembered as the last hit's source.
  bool getHurt(int damage, const RoleSprite* from = nullptr);
  // The player's hits with a shooter so far, and where the last one's shooter stood (map units).
  int getHitsFromRoles() const { return hitsFromRoles_; }
  engine::Vec2 getLastHitFrom() const { return lastHitFrom_; }
  // Adds (or with a negative amount removes) health, clamped to 0..maxHp.
  void setCurrHpDelay(float amount);
  void doDead();

  // ---- Grass, concealment, teleport, upgrades, kills, tips ----------------------------------
  void setInGrassStatus(bool inGrass);
  void setInVisible(bool hide);
  void teleport();
  // Seconds of the teleport cool-down.
  float getShanXianCDTime() const;
  void upgrade(int attType, int levels);
  void setKillNum(int added);
  void showTip(const std::string& text);
  void playWin();

  // ---- For the screens and tests ------------------------------------------------------------
  engine::SkeletonAnimation* getRoleSkeleton() const { return display_.roleSkeleton; }
  engine::Sprite* getHpNode() const { return display_.hpNode; }
  engine::ProgressTimer* getHpBar() const { return display_.hpBar; }
  engine::ProgressTimer* getClipBar() const { return display_.clipBar; }
  engine::Label* getNameLabel() const { return display_.nameLabel; }
  engine::Sprite* getLevelBg() const { return display_.levelBg; }
  engine::Sprite* getLevelStar() const { return display_.levelStar; }
  engine::Sprite* getWeaponSign() const { return display_.weaponSign; }
  float getHideTime() const { return hideTime_; }
  float getDuQiHurtDelay() const { return duQiHurtDelay_; }
  int getIdleLoopCount() const { return idleLoopCount_; }

  // The animation-complete listener of the skeleton made at creation.
  void onAnimationComplete(const std::string& animationName);
  // Drops the retained bot targets and forgets the map, as well as the actions and timers.
  void cleanup() override;

 private:
  engine::SkeletonAnimation* makeSkeleton(int skinId, const SkinInformation& info);
  static void applyInnerSkin(engine::SkeletonAnimation* skeleton, const std::string& skinname);
  void playIdleVariation();
  void endConcealment();
  void refreshClipBar();
  void setBodyOpacity(int opacity);
  void followWithCamera();
  void finishReload();
  void cancelReload();
  bool isPlayer() const { return roleId_ == 0 && !isAI_; }

  // Identity and skin.
  int roleId_ = 0;
  bool isAI_ = false;
  int nameIndex_ = 0;
  std::string roleName_;
  int skinType_ = 0;
  int skinColorType_ = 0;
  SkinInformation skinInfo_;

  // Combat values.
  int maxHp_ = 1000, currHp_ = 1000;
  float moveSpeed_ = 200;
  float weaponSpeedOffset_ = 0;
  int level_ = 0;
  int attLv_[4] = {0, 0, 0, 0};
  int killNum_ = 0;
  int weaponId_ = 0;
  WeaponSprite* weaponsprite_ = nullptr;  // a child

  // State.
  bool isAlive_ = true;
  bool isCanMove_ = true;
  bool isMove_ = false;
  bool isHide_ = false;
  bool isInGrass_ = false;
  bool isInDuQi_ = false;
  bool isAutoAim_ = false;
  bool isCanChangeWeaponDirection_ = true;
  bool isWithPlayer_ = false;
  bool isShow_ = false;
  int roleStatus_ = 0;
  int moveState_ = 0;
  int attackState_ = 0;
  float targetDirection_ = 6.2831855f;
  float moveDirection_ = 6.2831855f;
  engine::Vec2 moveDelayPos_;
  float attackRadian_ = -99;
  float preAttackRadian_ = 0;
  GameMap* map_ = nullptr;           // holds the role; forgotten when the role is cleaned up
  BoxSprite* newOpenBox_ = nullptr;  // cleared by the box

  // Timers.
  float hideTime_ = 10;
  float hpShowTime_ = 0;
  int hitsFromRoles_ = 0;
  engine::Vec2 lastHitFrom_;
  float duQiHurtDelay_ = 2;
  bool isRecovering_ = false;
  int recoveryTimes_ = 0;
  float recoveryDelay_ = 0;
  float tipDelay_ = 0;
  int idleLoopCount_ = 0;
  std::string recoveryTipFormat_;

  BotMind mind_;
  RoleDisplay display_;
};

}  // namespace game
