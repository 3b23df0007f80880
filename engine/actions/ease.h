// Easings: wrappers that change the pace of any finite action (a move, a sequence, an instant).
//
// An ease runs its inner action over the same duration but feeds it eased progress f(t) instead
// of t. Every f here has f(0) = 0 and f(1) = 1, so the inner action still starts and ends at its
// own values; back and elastic eases overshoot in between (the inner action extrapolates).
//
//   node->runAction(EaseBackOut::create(ScaleTo::create(0.3f, 1)));
//   node->runAction(EaseElasticOut::create(MoveBy::create(1, {0, 50}), 0.45f));
//   node->runAction(EaseIn::create(CallFunc::create(fire), 0.65f));   // still instant
//   float y = easing::bounceOut(0.5f);                                 // the bare curves
//
// Parts of an eased sequence only move forward: when eased time swings back, the running part
// goes back (extrapolates), finished parts are not restarted. The wrapper owns (retains) its
// inner action; the inner action must not run elsewhere at the same time.
#pragma once

#include "engine/actions/action.h"

namespace engine {

// The curves: t is progress, 0..1.
namespace easing {
// t^rate; 0 for t <= 0.
float in(float t, float rate);
// Overshoots below 0 before rising (by about 10 %).
float backIn(float t);
// Overshoots above 1 before settling (by about 10 %).
float backOut(float t);
// Falls to 1 with three shrinking bounces.
float bounceOut(float t);
// Springs past 1 and settles; `period` is the length of one swing (in progress units).
float elasticOut(float t, float period);
float sineOut(float t);
float cubicOut(float t);
}  // namespace easing

// The base of the wrappers: the inner action at eased progress.
class ActionEase : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float progress) override;
  FiniteTimeAction* getInnerAction() const { return inner_.get(); }
  // The curve, applied to progress before it reaches the inner action.
  virtual float ease(float t) const = 0;

 protected:
  bool initWithAction(FiniteTimeAction* action);

  RefPtr<FiniteTimeAction> inner_;
};

// t^rate: slow start for rate > 1, fast start for rate < 1.
class EaseIn : public ActionEase {
 public:
  static EaseIn* create(FiniteTimeAction* action, float rate);
  bool init(FiniteTimeAction* action, float rate);
  float ease(float t) const override { return easing::in(t, rate_); }
  EaseIn* clone() const override;

 private:
  float rate_ = 1;
};

class EaseBackIn : public ActionEase {
 public:
  static EaseBackIn* create(FiniteTimeAction* action);
  bool init(FiniteTimeAction* action) { return initWithAction(action); }
  float ease(float t) const override { return easing::backIn(t); }
  EaseBackIn* clone() const override;
};

class EaseBackOut : public ActionEase {
 public:
  static EaseBackOut* create(FiniteTimeAction* action);
  bool init(FiniteTimeAction* action) { return initWithAction(action); }
  float ease(float t) const override { return easing::backOut(t); }
  EaseBackOut* clone() const override;
};

class EaseBounceOut : public ActionEase {
 public:
  static EaseBounceOut* create(FiniteTimeAction* action);
  bool init(FiniteTimeAction* action) { return initWithAction(action); }
  float ease(float t) const override { return easing::bounceOut(t); }
  EaseBounceOut* clone() const override;
};

class EaseElasticOut : public ActionEase {
 public:
  static constexpr float kDefaultPeriod = 0.3f;
  static EaseElasticOut* create(FiniteTimeAction* action, float period = kDefaultPeriod);
  // A period <= 0 counts as the default.
  bool init(FiniteTimeAction* action, float period);
  float ease(float t) const override { return easing::elasticOut(t, period_); }
  float getPeriod() const { return period_; }
  EaseElasticOut* clone() const override;

 private:
  float period_ = kDefaultPeriod;
};

class EaseSineOut : public ActionEase {
 public:
  static EaseSineOut* create(FiniteTimeAction* action);
  bool init(FiniteTimeAction* action) { return initWithAction(action); }
  float ease(float t) const override { return easing::sineOut(t); }
  EaseSineOut* clone() const override;
};

class EaseCubicOut : public ActionEase {
 public:
  static EaseCubicOut* create(FiniteTimeAction* action);
  bool init(FiniteTimeAction* action) { return initWithAction(action); }
  float ease(float t) const override { return easing::cubicOut(t); }
  EaseCubicOut* clone() const override;
};

}  // namespace engine
