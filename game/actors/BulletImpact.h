// BulletImpact: a spent bullet's last moment: the impact animation plays on the bullet's sprite,
// then the bullet leaves its parent (with cleanup) in the frame the animation ends.
//
//   bullet->runAction(BulletImpact::create(UIUtils::getEffectAnimation(9, "12", 0.05f)));
//
// Frame for frame it does exactly what Sequence{Animate(animation), RemoveSelf} does, as one
// action: a crowded fight spends a hundred bullets a frame, and the sequence is two more actions
// for each to make, step and free. The engine's own Animate is held by value and driven with the
// sequence's times, so the same frames show at the same moments.
#pragma once

#include "engine/resources/animate.h"

namespace engine {
class Animation;
}  // namespace engine

namespace game {

class BulletImpact : public engine::FiniteTimeAction {
 public:
  // Null for a null animation.
  static BulletImpact* create(engine::Animation* animation);
  BulletImpact();
  ~BulletImpact() override;
  bool init(engine::Animation* animation);
  void startWithTarget(engine::Node* target) override;
  void stop() override;
  void update(float progress) override;
  BulletImpact* clone() const override;

 private:
  engine::Animate animate_;
  double end_ = 0;  // seconds: when the animation ends and the bullet goes
  bool animating_ = false;   // the animation has started and not yet stopped
  bool animated_ = false;    // the animation is over: the removal's turn
  bool removed_ = false;
};

}  // namespace game
