/*
 * Plays a damage number's rise, fade out and removal as one action. The base class drives the
 * numbered parts through the start, update and stop methods, which pass each call on to the curve
 * and fades held as members.
 */
#include "game/world/HurtNumberFlight.h"

#include "engine/actions/ease.h"
#include "engine/scene/node.h"

namespace game {

HurtNumberFlight* HurtNumberFlight::create(const engine::BezierConfig& curve) {
  return engine::create<HurtNumberFlight>(curve);
}

bool HurtNumberFlight::init(const engine::BezierConfig& curve) {
  curve_ = curve;
  rise_.init(kRiseTime, curve);
  fadeIn_.init(kRiseTime);
  fadeOut_.init(kFadeOutTime);
  // These durations are matched to Part by position, so both must keep the same order.
  setParts({kRiseTime, kFadeOutTime, 0});
  return true;
}

void HurtNumberFlight::startPart(std::size_t part) {
  switch (part) {
    case kRise:
      rise_.startWithTarget(target_);
      fadeIn_.startWithTarget(target_);
      break;
    case kFadeOut:
      fadeOut_.startWithTarget(target_);
      break;
    default:
      // Rearms the removal, so the action can be run again.
      removed_ = false;
      break;
  }
}

void HurtNumberFlight::updatePart(std::size_t part, float progress) {
  switch (part) {
    case kRise:
      // The ease leaves the ends exact; the fade follows the uneased time.
      rise_.update(progress == 0.0f || progress == 1.0f ? progress
                                                        : engine::easing::cubicOut(progress));
      fadeIn_.update(progress);
      break;
    case kFadeOut:
      fadeOut_.update(progress);
      break;
    default:
      if (removed_ || !target_) return;
      // Set before the call, because the removal can stop this action while it is still inside
      // this method.
      removed_ = true;
      target_->removeFromParentAndCleanup(true);  // under the action manager this stops us
      break;
  }
}

void HurtNumberFlight::stopPart(std::size_t part) {
  switch (part) {
    case kRise:
      rise_.stop();
      fadeIn_.stop();
      break;
    case kFadeOut:
      fadeOut_.stop();
      break;
    default:
      break;
  }
}

HurtNumberFlight* HurtNumberFlight::clone() const {
  // The copy is built from the curve alone and carries over no progress or target.
  return create(curve_);
}

}  // namespace game
