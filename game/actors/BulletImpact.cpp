#include "game/actors/BulletImpact.h"

#include "engine/resources/animation_cache.h"
#include "engine/scene/node.h"

namespace game {
namespace {

// Whether time `now` has reached `moment`, with the engine's tolerance for float noise.
bool reached(double now, double moment) {
  return now + engine::kActionTimeEpsilon >= moment;
}

}  // namespace

BulletImpact* BulletImpact::create(engine::Animation* animation) {
  return engine::create<BulletImpact>(animation);
}

BulletImpact::BulletImpact() = default;
BulletImpact::~BulletImpact() = default;

bool BulletImpact::init(engine::Animation* animation) {
  if (!animate_.init(animation)) return false;
  end_ = double(animate_.getDuration());
  setDuration(float(end_));
  return true;
}

void BulletImpact::startWithTarget(engine::Node* target) {
  if (animating_) animate_.stop();
  FiniteTimeAction::startWithTarget(target);
  animating_ = false;
  animated_ = false;
  removed_ = false;
}

void BulletImpact::stop() {
  if (animating_) animate_.stop();
  animating_ = false;
  FiniteTimeAction::stop();
}

void BulletImpact::update(float progress) {
  if (!target_) return;
  const double now = double(progress) * end_;
  if (!animated_) {
    if (!animating_) {
      animate_.startWithTarget(target_);
      animating_ = true;
    }
    if (!reached(now, end_)) {
      if (end_ > 0) animate_.update(float(now / end_));
      return;
    }
    animate_.update(1.0f);
    animate_.stop();
    animating_ = false;
    animated_ = true;
  }
  if (removed_) return;
  removed_ = true;
  target_->removeFromParentAndCleanup(true);  // stops this action: target_ is null after
}

BulletImpact* BulletImpact::clone() const {
  return create(animate_.getAnimation());
}

}  // namespace game
