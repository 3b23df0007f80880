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
// Lifetime: the role owns its children (skeleton, weapon, decorations). It retains its bot target
// (`targetRole`, `targetBox`) and drops a target role as soon as that role is dead; the links are
// also dropped when the role is cleaned up, so two bots aiming at each other never keep each other
// alive. `newOpenBox` is not retained: the box clears it whenever its opening ends or the box goes.
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/scene/node.h"
#include "game/actors/BotState.h"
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
  // Where the decorations sit over the feet (role units): the health bar's middle just over the
  // top of the character art's head (about 90 up), the name over the bar, or in its place while
  // the bar is hidden, the level badge beside the bar.
  static constexpr float kHpBarY = 106;
  static constexpr float kNameOverBarY = 131;
  static constexpr float kNameY = 104;
  static constexpr float kLevelBadgeY = 91;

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
  virtual engine::Vec2 getTargetWeaponPos() const { return targetWeaponPos_; }
  virtual void setTargetWeaponPos(engine::Vec2 v) { targetWeaponPos_ = v; }
  virtual float getChooseTargetWeaponDelay() const { return chooseTargetWeaponDelay_; }
  virtual void setChooseTargetWeaponDelay(float v) { chooseTargetWeaponDelay_ = v; }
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
  virtual RoleSprite* getTargetRole() const;
  virtual void setTargetRole(RoleSprite* v);
  virtual float getTargetChooseDelay() const { return targetChooseDelay_; }
  virtual void setTargetChooseDelay(float v) { targetChooseDelay_ = v; }
  // Seconds until a bot next changes its walking direction at random.
  virtual float getRandomChangerDir() const { return randomChangerDir_; }
  virtual void setRandomChangerDir(float v) { randomChangerDir_ = v; }
  // Seconds until a bot next turns to follow (Floower) the player.
  virtual float getFloowerPlayerDelay() const { return floowerPlayerDelay_; }
  virtual void setFloowerPlayerDelay(float v) { floowerPlayerDelay_ = v; }
  // Seconds before a bot fires at the target it has just taken.
  float getAimDelay() const { return aimDelay_; }
  void setAimDelay(float v) { aimDelay_ = v; }
  // The player's: seconds after landing during which bots leave him alone.
  float getLandingGrace() const { return landingGrace_; }
  void setLandingGrace(float v) { landingGrace_ = v; }
  virtual float getMoveToSafeDelay() const { return moveToSafeDelay_; }
  virtual void setMoveToSafeDelay(float v) { moveToSafeDelay_ = v; }
  // The box the bot walks to (retained).
  virtual BoxSprite* getTargetBox() const;
  virtual void setTargetBox(BoxSprite* v);
  virtual float getFindBoxDelay() const { return findBoxDelay_; }
  virtual void setFindBoxDelay(float v) { findBoxDelay_ = v; }
  virtual bool getIsCanFindBox() const { return isCanFindBox_; }
  virtual void setIsCanFindBox(bool v) { isCanFindBox_ = v; }
  // A BotState (game/actors/BotState.h): what the bot is busy with.
  virtual int getRoleAIStatus() const { return roleAIStatus_; }
  virtual void setRoleAIStatus(int v) { roleAIStatus_ = v; }
  virtual float getTreatDelayTime() const { return treatDelayTime_; }
  virtual void setTreatDelayTime(float v) { treatDelayTime_ = v; }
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
  void initHp();
  void initName();
  void initLevel();
  void initWeaponTips();
  void updateNamePosition();
  void setHpVisible(bool visible);
  void setNameVisible(bool visible);
  // Refreshes the level badge from `level`.
  void gradeLevel();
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
  // The 50 x 80 rectangle standing on the role's position, in the parent's space.
  engine::Rect getCollisionRect() const;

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
  engine::SkeletonAnimation* getRoleSkeleton() const { return roleSkeleton_; }
  engine::Sprite* getHpNode() const { return hpNode_; }
  engine::ProgressTimer* getHpBar() const { return hpBar_; }
  engine::ProgressTimer* getClipBar() const { return clipBar_; }
  engine::Label* getNameLabel() const { return nameLabel_; }
  engine::Sprite* getLevelBg() const { return levelBg_; }
  engine::Sprite* getLevelStar() const { return levelStar_; }
  engine::Sprite* getWeaponSign() const { return weaponSign_; }
  engine::Sprite* getWeaponGunTip() const { return weaponGunTip_; }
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
  void refreshHpBar();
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

  // Bot fields.
  int roleAIStatus_ = BotState::Roaming;
  engine::RefPtr<RoleSprite> targetRole_;
  engine::RefPtr<BoxSprite> targetBox_;
  bool isCanFindBox_ = true;
  float targetChooseDelay_ = 1;
  float randomChangerDir_ = 0;
  float floowerPlayerDelay_ = 0;
  float aimDelay_ = 0;
  float landingGrace_ = 0;
  float moveToSafeDelay_ = 0;
  float findBoxDelay_ = 0;
  float treatDelayTime_ = 0;
  engine::Vec2 targetWeaponPos_;
  float chooseTargetWeaponDelay_ = 0;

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

  // Display children (owned by the scene graph).
  engine::SkeletonAnimation* roleSkeleton_ = nullptr;
  engine::SkeletonAnimation* upgradeSkeleton_ = nullptr;
  engine::Sprite* hpNode_ = nullptr;
  engine::ProgressTimer* hpBar_ = nullptr;
  engine::ProgressTimer* clipBar_ = nullptr;
  engine::Label* nameLabel_ = nullptr;
  engine::Sprite* levelBg_ = nullptr;
  engine::Sprite* levelStar_ = nullptr;
  engine::Sprite* weaponSign_ = nullptr;
  engine::Sprite* weaponGunTip_ = nullptr;
};

}  // namespace game
