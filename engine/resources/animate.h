// Animate: the action that plays a frame animation on a sprite.
//
//   Animation* walk = AnimationCache::getInstance().getAnimation("walk");
//   sprite->runAction(RepeatForever::create(Animate::create(walk)));
//   sprite->runAction(Sequence::create({Animate::create(walk), RemoveSelf::create()}));
//
// Its duration is frames x delay x loops. Frame i of loop l shows from (l x frames + i) x delay
// seconds on, set on the sprite when that moment is reached (within kActionTimeEpsilon); the
// first frame is set when the action starts, and the end leaves the last frame (or the sprite's
// earlier frame when the animation asks to restore it). Time is exact like every finite action:
// step() returns what is left of a frame after the end, so a RepeatForever loses no time between
// loops. On a node that is not a Sprite it changes nothing. Retains its Animation, which others
// may play at the same time; its frame count, delay and loops are read when the action is made.
#pragma once

#include "engine/actions/action.h"
#include "engine/base/ref.h"

namespace engine {

class Animation;
class Sprite;
class SpriteFrame;

class Animate : public FiniteTimeAction {
 public:
  // Null for a null animation.
  static Animate* create(Animation* animation);
  bool init(Animation* animation);

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float progress) override;
  Animate* clone() const override;
  // The frames in reverse order, same delay and loops.
  Animate* reverse() const override;

  Animation* getAnimation() const { return animation_.get(); }
  // Index in the animation's frame list of the frame last set; -1 before the start.
  int getCurrentFrameIndex() const;

 private:
  void show(long step);

  RefPtr<Animation> animation_;
  Sprite* sprite_ = nullptr;  // the target when it is a sprite
  RefPtr<SpriteFrame> originalFrame_;
  // Taken from the animation when made: changing the animation later does not retime this.
  long frames_ = 0, steps_ = 0;  // frames per loop; frames over all loops
  double delay_ = 0;             // seconds per frame
  long shown_ = -1;  // frame steps since the start (loops included) of the frame last set
};

}  // namespace engine
