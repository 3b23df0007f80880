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
// value; the parts are stepped as a Sequence steps its parts (PartedAction), and within the
// growth the scale is set before the form runs, as the Spawn did. `spent` may stop this action
// (the bullet's own end does). Units: seconds.
#pragma once

#include <functional>

#include "engine/actions/composite.h"
#include "engine/actions/interval.h"

namespace game {

class BulletLife : public engine::PartedAction<BulletLife> {
 public:
  static constexpr float kGrowTime = 0.01f;

  // A negative or NaN flight time counts as 0.
  static BulletLife* create(float flightTime, std::function<void()> form,
                            std::function<void()> spent);
  bool init(float flightTime, std::function<void()> form, std::function<void()> spent);
  BulletLife* clone() const override;

 private:
  friend engine::PartedAction<BulletLife>;

  // The composite's parts, in order; being spent takes no time.
  enum Part : std::size_t { kGrow, kFly, kSpent };

  void startPart(std::size_t part);
  void updatePart(std::size_t part, float progress);
  void stopPart(std::size_t part);

  engine::ScaleTo grow_;
  std::function<void()> form_, spent_;
  float flightTime_ = 0;
  bool formed_ = false;  // form_ has run in this growth
  bool spentRun_ = false;
};

}  // namespace game
