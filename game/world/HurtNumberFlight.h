// HurtNumberFlight: how a damage number moves once it appears over a role.
//
// For half a second the number rises along a curve (easing out) while it fades in, then it fades
// out for half a second, then it removes its node (with cleanup). The curve's points are relative
// to where the number stands at its first step.
//
//   label->setPosition(above);
//   label->runAction(HurtNumberFlight::create(curve));
//
// Frame for frame it does exactly what
//   Sequence{Spawn{EaseCubicOut(BezierBy(0.5, curve)), FadeIn(0.5)}, FadeOut(0.5), RemoveSelf}
// does, as one action: a crowded fight shows dozens of hits in a frame, and that composite makes,
// steps and frees seven actions for each. Its parts are the engine's own curve and fades, held by
// value and stepped as a Sequence steps its parts (PartedAction), so every position and opacity
// is the same number. Units: seconds, map units, opacity 0..255.
#pragma once

#include "engine/actions/composite.h"
#include "engine/actions/interval.h"

namespace game {

class HurtNumberFlight : public engine::PartedAction<HurtNumberFlight> {
 public:
  // Seconds of the rise, and of the fade out after it.
  static constexpr float kRiseTime = 0.5f;
  static constexpr float kFadeOutTime = 0.5f;

  static HurtNumberFlight* create(const engine::BezierConfig& curve);
  bool init(const engine::BezierConfig& curve);
  HurtNumberFlight* clone() const override;

 private:
  friend engine::PartedAction<HurtNumberFlight>;

  // The composite's parts, in order; the removal takes no time.
  enum Part : std::size_t { kRise, kFadeOut, kRemove };

  void startPart(std::size_t part);
  void updatePart(std::size_t part, float progress);
  void stopPart(std::size_t part);

  engine::BezierConfig curve_;
  engine::BezierBy rise_;
  engine::FadeIn fadeIn_;
  engine::FadeOut fadeOut_;
  bool removed_ = false;
};

}  // namespace game
