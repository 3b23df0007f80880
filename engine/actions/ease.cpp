/*
 * Gives the easing curves as plain functions and wraps an action so that it runs along one of
 * them. A wrapper copies the inner action's duration, hands start and stop on to it, and turns
 * each progress value into an eased one before the inner update. The concrete wrappers differ only
 * in their curve and in the parameters their clones must carry over.
 */
#include "engine/actions/ease.h"

#include <cassert>
#include <cmath>

#include "engine/math/geometry.h"

namespace engine {

// ---- Curves -----------------------------------------------------------------------------------

namespace easing {
namespace {
constexpr float kBackOvershoot = 1.70158f;
}  // namespace

float in(float t, float rate) {
  // The guard keeps std::pow away from a negative base, which gives NaN for a fractional rate.
  return t <= 0 ? 0 : std::pow(t, rate);
}

float backIn(float t) {
  // The bracket is negative until t is about 0.63, which makes the dip: t = 0.5 gives 0.25 *
  // (1.35079 - 1.70158), about -0.088.
  return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}

float backOut(float t) {
  // This is backIn turned round, 1 - backIn(1 - t), so the overshoot comes at the end.
  t -= 1;
  return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}

float bounceOut(float t) {
  // k is d squared, so the first parabola reaches 1 at t = 1/d, and each later arc also meets its
  // neighbours at 1. For t = 0.5 the second arc applies: t becomes about -0.045 and the result is
  // about 0.766.
  constexpr float k = 7.5625f, d = 2.75f;
  if (t < 1 / d) return k * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return k * t * t + 0.984375f;
}

float elasticOut(float t, float period) {
  // At t = 1 the decaying term can still be as large as 2^-10, so the end is returned directly.
  if (t <= 0 || t >= 1) return t;
  // A quarter period of shift makes the sine -1 at t = 0, so the curve starts from 0.
  const float shift = period / 4;
  return std::pow(2.0f, -10 * t) * std::sin((t - shift) * 2 * kPi / period) + 1;
}

float sineOut(float t) {
  return std::sin(t * kPi / 2);
}

float cubicOut(float t) {
  t -= 1;
  return t * t * t + 1;
}
}  // namespace easing

// ---- Wrappers ---------------------------------------------------------------------------------

bool ActionEase::initWithAction(FiniteTimeAction* action) {
  assert(action && "an ease of nothing");
  if (!action) return false;
  inner_ = action;
  // The duration is read once, so a later change to the inner action's duration does not reach the
  // wrapper.
  setDuration(action->getDuration());
  return true;
}

void ActionEase::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  if (target_) inner_->stop();
  FiniteTimeAction::stop();
}

void ActionEase::update(float progress) {
  // The ends are exact whatever float noise the curve has there.
  if (progress == 0.0f || progress == 1.0f)
    inner_->update(progress);
  else
    inner_->update(ease(progress));
}

EaseIn* EaseIn::create(FiniteTimeAction* action, float rate) {
  return engine::create<EaseIn>(action, rate);
}

bool EaseIn::init(FiniteTimeAction* action, float rate) {
  rate_ = rate;
  return initWithAction(action);
}

EaseIn* EaseIn::clone() const {
  // The inner action is cloned too, because it holds running state that two wrappers cannot share.
  return create(inner_->clone(), rate_);
}

EaseBackIn* EaseBackIn::create(FiniteTimeAction* action) {
  return engine::create<EaseBackIn>(action);
}
EaseBackIn* EaseBackIn::clone() const {
  return create(inner_->clone());
}

EaseBackOut* EaseBackOut::create(FiniteTimeAction* action) {
  return engine::create<EaseBackOut>(action);
}
EaseBackOut* EaseBackOut::clone() const {
  return create(inner_->clone());
}

EaseBounceOut* EaseBounceOut::create(FiniteTimeAction* action) {
  return engine::create<EaseBounceOut>(action);
}
EaseBounceOut* EaseBounceOut::clone() const {
  return create(inner_->clone());
}

EaseElasticOut* EaseElasticOut::create(FiniteTimeAction* action, float period) {
  return engine::create<EaseElasticOut>(action, period);
}

bool EaseElasticOut::init(FiniteTimeAction* action, float period) {
  // elasticOut divides by the period, so zero must not get through; NaN fails the comparison and
  // also becomes the default.
  period_ = period > 0 ? period : kDefaultPeriod;
  return initWithAction(action);
}

EaseElasticOut* EaseElasticOut::clone() const {
  return create(inner_->clone(), period_);
}

EaseSineOut* EaseSineOut::create(FiniteTimeAction* action) {
  return engine::create<EaseSineOut>(action);
}
EaseSineOut* EaseSineOut::clone() const {
  return create(inner_->clone());
}

EaseCubicOut* EaseCubicOut::create(FiniteTimeAction* action) {
  return engine::create<EaseCubicOut>(action);
}
EaseCubicOut* EaseCubicOut::clone() const {
  return create(inner_->clone());
}

}  // namespace engine
