#include "game/world/HurtNumberFlight.h"

#include "engine/actions/ease.h"
#include "engine/scene/node.h"

namespace game {
namespace {

// When each part ends, seconds from the start, summed in double as a sequence sums its parts.
constexpr double kRiseEnd = double(HurtNumberFlight::kRiseTime);
constexpr double kFadeOutEnd = kRiseEnd + double(HurtNumberFlight::kFadeOutTime);

// Whether time `now` has reached `moment`, with the engine's tolerance for float noise.
bool reached(double now, double moment) {
  return now + engine::kActionTimeEpsilon >= moment;
}

}  // namespace

HurtNumberFlight* HurtNumberFlight::create(const engine::BezierConfig& curve) {
  return engine::create<HurtNumberFlight>(curve);
}

bool HurtNumberFlight::init(const engine::BezierConfig& curve) {
  curve_ = curve;
  rise_.init(kRiseTime, curve);
  fadeIn_.init(kRiseTime);
  fadeOut_.init(kFadeOutTime);
  setDuration(float(kFadeOutEnd));
  return true;
}

void HurtNumberFlight::startWithTarget(engine::Node* target) {
  if (partStarted_) stopPart();
  FiniteTimeAction::startWithTarget(target);
  part_ = Part::Rise;
  partStarted_ = false;
  removed_ = false;
}

void HurtNumberFlight::stop() {
  if (partStarted_) stopPart();
  partStarted_ = false;
  FiniteTimeAction::stop();
}

void HurtNumberFlight::startPart() {
  switch (part_) {
    case Part::Rise:
      rise_.startWithTarget(target_);
      fadeIn_.startWithTarget(target_);
      break;
    case Part::FadeOut:
      fadeOut_.startWithTarget(target_);
      break;
    case Part::Remove:
      removed_ = false;
      break;
  }
}

void HurtNumberFlight::updatePart(float progress) {
  switch (part_) {
    case Part::Rise:
      // The ease leaves the ends exact; the fade follows the uneased time.
      rise_.update(progress == 0.0f || progress == 1.0f ? progress
                                                        : engine::easing::cubicOut(progress));
      fadeIn_.update(progress);
      break;
    case Part::FadeOut:
      fadeOut_.update(progress);
      break;
    case Part::Remove:
      if (removed_ || !target_) return;
      removed_ = true;
      target_->removeFromParentAndCleanup(true);  // under the action manager this stops us
      break;
  }
}

void HurtNumberFlight::stopPart() {
  switch (part_) {
    case Part::Rise:
      rise_.stop();
      fadeIn_.stop();
      break;
    case Part::FadeOut:
      fadeOut_.stop();
      break;
    case Part::Remove:
      break;
  }
}

void HurtNumberFlight::update(float progress) {
  if (!target_) return;
  const double now = double(progress) * kFadeOutEnd;
  // Finish every part whose end has passed, then start the part that holds `now`.
  for (;;) {
    if (!partStarted_) {
      startPart();
      partStarted_ = true;
    }
    if (part_ == Part::Remove) break;
    if (!reached(now, part_ == Part::Rise ? kRiseEnd : kFadeOutEnd)) break;
    updatePart(1.0f);
    stopPart();
    partStarted_ = false;
    part_ = part_ == Part::Rise ? Part::FadeOut : Part::Remove;
  }
  switch (part_) {
    case Part::Rise:
      updatePart(float(now / double(kRiseTime)));
      break;
    case Part::FadeOut:
      updatePart(float((now - kRiseEnd) / double(kFadeOutTime)));
      break;
    case Part::Remove:
      if (progress == 1.0f || reached(now, kFadeOutEnd)) updatePart(1.0f);
      break;
  }
}

HurtNumberFlight* HurtNumberFlight::clone() const {
  return create(curve_);
}

}  // namespace game
