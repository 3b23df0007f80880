/*
 * Strings a bullet's growth, flight time and end together as three timed parts, calling form_ in
 * the first and spent_ in the last.
 */
#include "game/actors/BulletLife.h"

#include <utility>

namespace game {

BulletLife* BulletLife::create(float flightTime, std::function<void()> form,
                               std::function<void()> spent) {
  return engine::create<BulletLife>(flightTime, std::move(form), std::move(spent));
}

bool BulletLife::init(float flightTime, std::function<void()> form, std::function<void()> spent) {
  grow_.init(kGrowTime, 1, 1);
  form_ = std::move(form);
  spent_ = std::move(spent);
  flightTime_ = flightTime;
  // The flight part is a plain wait that sets when spent_ runs: a flight of 0.5 s puts it at 0.01
  // + 0.5 = 0.51 s.
  setParts({kGrowTime, flightTime, 0});
  return true;
}

void BulletLife::startPart(std::size_t part) {
  switch (part) {
    case kGrow:
      grow_.startWithTarget(target_);
      formed_ = false;
      break;
    case kFly:
      break;
    default:
      spentRun_ = false;
      break;
  }
}

void BulletLife::updatePart(std::size_t part, float progress) {
  switch (part) {
    case kGrow:
      // The growth first, then the form, which takes no time: it runs in the first step.
      grow_.update(progress);
      if (!formed_ &&
          double(progress) * double(kGrowTime) + engine::kActionTimeEpsilon >= 0) {
        // Later steps of the growth pass the test too; the flag keeps form_ to one call.
        formed_ = true;
        if (form_) form_();
      }
      break;
    case kFly:
      break;  // the wait changes nothing
    default:
      if (spentRun_ || !target_) return;
      spentRun_ = true;
      if (spent_) spent_();  // may stop this action
      break;
  }
}

void BulletLife::stopPart(std::size_t part) {
  if (part == kGrow) grow_.stop();
}

BulletLife* BulletLife::clone() const {
  // The callbacks are copied with what they captured, so a clone calls back to the same bullet.
  return create(flightTime_, form_, spent_);
}

}  // namespace game
