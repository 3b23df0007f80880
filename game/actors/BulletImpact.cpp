/*
 * Plays an animation on its target and then takes the target off its parent, as two parts that
 * PartedAction starts, updates and stops.
 */
#include "game/actors/BulletImpact.h"

#include "engine/resources/animation_cache.h"
#include "engine/scene/node.h"

namespace game {

BulletImpact* BulletImpact::create(engine::Animation* animation) {
  return engine::create<BulletImpact>(animation);
}

BulletImpact::BulletImpact() = default;
BulletImpact::~BulletImpact() = default;

bool BulletImpact::init(engine::Animation* animation) {
  if (!animate_.init(animation)) return false;
  setParts({animate_.getDuration(), 0});
  return true;
}

void BulletImpact::startPart(std::size_t part) {
  if (part == kAnimate)
    animate_.startWithTarget(target_);
  else
    removed_ = false;
}

void BulletImpact::updatePart(std::size_t part, float progress) {
  if (part == kAnimate) {
    animate_.update(progress);
    return;
  }
  if (removed_ || !target_) return;
  // Set before the removal, because the cleanup stops this action while it is still in this call.
  removed_ = true;
  target_->removeFromParentAndCleanup(true);  // under the action manager this stops us
}

void BulletImpact::stopPart(std::size_t part) {
  if (part == kAnimate) animate_.stop();
}

BulletImpact* BulletImpact::clone() const {
  // Only the animation carries over; the clone keeps its own progress.
  return create(animate_.getAnimation());
}

}  // namespace game
