// BulletLife: a bullet's life from the frame after it is fired: it grows from its scale to full
// size in kGrowTime while its form (the flight) starts at once, and once the flight time is over
// it is spent.
//
//   bullet->setScale(0);
//   bullet->runAction(BulletLife::create(flightSeconds, [b] { b->fly(); }, [b] { b->spend(); }));
//
// Frame for frame it does exactly what
//   Sequence{Spawn{ScaleTo(kGrowTime, 1), EaseIn(CallFunc(form))}, DelayTime(flight), CallFunc(spent)}
// does, as one action: a crowded fight fires a hundred bullets a frame, and that composite is
// eight actions for each to make, step and free. The growth is the engine's own ScaleTo, held by
// value; parts start, step and end at the composite's times and in its order (the growth is set
// before the form runs). `spent` may stop this action (the bullet's own end does). Units: seconds.
#pragma once

#include <functional>

#include "engine/actions/interval.h"

namespace game {

class BulletLife : public engine::FiniteTimeAction {
 public:
  static constexpr float kGrowTime = 0.01f;

  // A negative or NaN flight time counts as 0.
  static BulletLife* create(float flightTime, std::function<void()> form,
                            std::function<void()> spent);
  bool init(float flightTime, std::function<void()> form, std::function<void()> spent);
  void startWithTarget(engine::Node* target) override;
  void stop() override;
  void update(float progress) override;
  BulletLife* clone() const override;

 private:
  // The composite's parts, in order; Spent takes no time.
  enum class Part { Grow, Fly, Spent };

  void startPart();
  void updatePart(float progress);
  void stopPart();

  engine::ScaleTo grow_;
  std::function<void()> form_, spent_;
  float flightTime_ = 0;
  double grown_ = 0, landed_ = 0;  // seconds from the start: the ends of the growth and flight
  Part part_ = Part::Grow;
  bool partStarted_ = false;
  bool formed_ = false;  // form_ has run in this growth
  bool spentRun_ = false;
};

}  // namespace game
