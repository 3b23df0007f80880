// RoleSprite: a character on a map or a showcase figure on the meta screens.
//
// Role id 0 is the player, 1.. the bots, -1 a showcase figure. A role carries the skeletal
// animation of its skin and plays the animation of its state; a showcase role in show mode idles
// with the skin's lobby poses and, now and then, a variation.
//
//   RoleSprite* r = RoleSprite::createRole(-1, skinId, 0, false);
//   r->setIsShow(true);
//   r->changeSkin(otherSkinId);
#pragma once

#include <string>

#include "engine/scene/node.h"
#include "game/kit/ContentRecords.h"

namespace engine {
class SkeletonAnimation;
}

namespace game {

class RoleSprite : public engine::Node {
 public:
  static RoleSprite* createRole(int roleId, int skinId, int nameIndex, bool isAI);
  bool initRole(int roleId, int skinId, int nameIndex, bool isAI);

  // Plays the animation of an animation kind (0 idle, 1 dead, 2..5 runs, 6 dagger, 7 gun,
  // 8 treatment, 9 injured, 10 showcase idle) on track 0.
  void changeAction(int kind);
  void setRoleStatus(int kind);
  void setIsShow(bool show);
  bool getIsShow() const { return isShow_; }
  void changeSkin(int skinId);
  SkinInformation getSkinInfo() const { return skinInfo_; }
  engine::SkeletonAnimation* getRoleSkeleton() const { return roleSkeleton_; }
  void setRoleFlipx(bool faceLeft);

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
  virtual int getCurrHp() const { return currHp_; }
  virtual void setCurrHp(int v) { currHp_ = v; }
  virtual int getMaxHp() const { return maxHp_; }
  virtual void setMaxHp(int v) { maxHp_ = v; }
  virtual int getSkinType() const { return skinType_; }
  virtual void setSkinType(int v) { skinType_ = v; }
  virtual bool getIsMove() const { return isMove_; }
  virtual void setIsMove(bool v) { isMove_ = v; }
  float getMoveSpeed() const { return moveSpeed_; }
  int getRoleStatus() const { return roleStatus_; }
  int getIdleLoopCount() const { return idleLoopCount_; }

  // The animation-complete listener of the skeleton made at creation.
  void onAnimationComplete(const std::string& animationName);

 private:
  engine::SkeletonAnimation* makeSkeleton(int skinId, const SkinInformation& info);
  static void applyInnerSkin(engine::SkeletonAnimation* skeleton, const std::string& skinname);
  void playIdleVariation();

  int roleId_ = 0;
  bool isAI_ = false;
  int nameIndex_ = 0;
  std::string roleName_;
  int skinType_ = 0;
  int skinColorType_ = 0;
  SkinInformation skinInfo_;
  int maxHp_ = 1000, currHp_ = 1000;
  float moveSpeed_ = 200;
  bool isCanMove_ = true;
  bool isMove_ = false;
  bool isShow_ = false;
  int roleStatus_ = 0;
  int attackState_ = 0;
  float hideTime_ = 10;
  int idleLoopCount_ = 0;
  float floowerPlayerDelay_ = 0, moveToSafeDelay_ = 0, findBoxDelay_ = 0;
  engine::SkeletonAnimation* roleSkeleton_ = nullptr;  // a child
};

}  // namespace game
