/*
 * Turns elapsed frame time into progress for finite actions, clears their state on every start,
 * and lets an instant fire once per start.
 */
#include "engine/actions/action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
  target_ = target;
  originalTarget_ = target;
}

void Action::stop() {
  target_ = nullptr;
}

void FiniteTimeAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  done_ = false;
}

float FiniteTimeAction::step(float dt) {
  if (done_) return dt;
  elapsed_ += dt;
  if (elapsed_ + kActionTimeEpsilon >= duration_) {
    done_ = true;
    update(1.0f);
    // The unused rest goes back to the caller: 0.48 s elapsed plus a 0.05 s step on a 0.5 s action
    // returns 0.03.
    return static_cast<float>(std::max(0.0, elapsed_ - duration_));
  }
  update(static_cast<float>(elapsed_ / duration_));
  return 0;
}

void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  fired_ = false;
}

void ActionInstant::update(float) {
  if (fired_ || !target_) return;
  fired_ = true;
  execute();
}

}  // namespace engine
