// BulletImpact: a spent bullet's last moment: the impact animation plays on the bullet's sprite,
// then the bullet leaves its parent (with cleanup) in the frame the animation ends.
//
//   bullet->runAction(BulletImpact::create(UIUtils::getEffectAnimation(9, "12", 0.05f)));
//
// Frame for frame it does exactly what Sequence{Animate(animation), RemoveSelf} does, as one
// action: a crowded fight spends a hundred bullets a frame, and the sequence is two more actions
// for each to make, step and free. The engine's own Animate is held by value and stepped as a
// Sequence steps its parts (PartedAction), so the same frames show at the same moments.
#pragma once

#include "engine/actions/composite.h"
#include "engine/resources/animate.h"

namespace engine {
class Animation;
}  // namespace engine

namespace game {

class BulletImpact : public engine::PartedAction<BulletImpact> {
 public:
  // Null for a null animation.
  static BulletImpact* create(engine::Animation* animation);
  BulletImpact();
  ~BulletImpact() override;
  bool init(engine::Animation* animation);
  BulletImpact* clone() const override;

 private:
  friend engine::PartedAction<BulletImpact>;

  // The sequence's parts: the animation, then the removal (no time).
  enum Part : std::size_t { kAnimate, kRemove };

  void startPart(std::size_t part);
  void updatePart(std::size_t part, float progress);
  void stopPart(std::size_t part);

  engine::Animate animate_;
  bool removed_ = false;
};

}  // namespace game
