// BoxSprite: a treasure box on the battle map.
//
// A role next to the box opens it over five seconds, shown by a circular timer around the box;
// when the time is up the world grants the reward (SpriteManager::openBox) and removes the box.
// Walking away, dying or the box's removal interrupts the opening (stopOpenBox), and a later
// opening starts again from 0 %. One opener at a time: openBox for a second role while an opening
// runs does nothing. The world decides when a role starts or stops opening.
//
//   BoxSprite* box = BoxSprite::createBoxSprite(pos);
//   role->setNewOpenBox(box);
//   box->openBox(role);
//   ...
//   box->stopOpenBox();           // the opener walked away
//
// The box retains its last opener; the opener's `newOpenBox` link is cleared whenever an opening
// ends and when the box goes away, so it never names a freed box.
#pragma once

#include "engine/base/ref.h"
#include "engine/scene/node.h"
#include "game/world/BaseFXNode.h"

namespace engine {
class ProgressTimer;
}

namespace game {

class RoleSprite;

class BoxSprite : public engine::Node, public BaseFXNode {
 public:
  static constexpr float kOpenTime = 5;  // seconds

  static BoxSprite* createBoxSprite(engine::Vec2 position);
  bool initBoxSprite(engine::Vec2 position);
  BoxSprite();
  ~BoxSprite() override;

  // The visibility check (every 1 to 2 s).
  void update(float dt) override;

  // The role opening the box, or that last opened it.
  virtual RoleSprite* getOpenRole() const;
  virtual void setOpenRole(RoleSprite* role);

  void openBox(RoleSprite* role);
  void stopOpenBox();
  bool getIsOpenIng() const { return isOpenIng_; }
  engine::Vec2 getBoxPos() const { return boxPos_; }
  engine::ProgressTimer* getOpenTimer() const { return openTimer_; }
  int getOpenSoundId() const { return openSoundId_; }

 private:
  void completeOpening();

  engine::RefPtr<RoleSprite> openRole_;
  bool isOpenIng_ = false;
  float openTime_ = kOpenTime;
  engine::Vec2 boxPos_;
  engine::ProgressTimer* openTimer_ = nullptr;  // a child of the ring
  int openSoundId_ = -1;
  float cullTime_ = 0;
};

}  // namespace game
