#include "game/actors/BulletLife.h"

#include <utility>

namespace game {
namespace {

// Whether time `now` has reached `moment`, with the engine's tolerance for float noise.
bool reached(double now, double moment) {
  return now + engine::kActionTimeEpsilon >= moment;
}

}  // namespace

BulletLife* BulletLife::create(float flightTime, std::function<void()> form,
                               std::function<void()> spent) {
  return engine::create<BulletLife>(flightTime, std::move(form), std::move(spent));
}

bool BulletLife::init(float flightTime, std::function<void()> form, std::function<void()> spent) {
  grow_.init(kGrowTime, 1, 1);
  form_ = std::move(form);
  spent_ = std::move(spent);
  flightTime_ = flightTime > 0 ? flightTime : 0;
  grown_ = double(kGrowTime);
  landed_ = grown_ + double(flightTime_);
  setDuration(float(landed_));
  return true;
}

void BulletLife::startWithTarget(engine::Node* target) {
  if (partStarted_) stopPart();
  FiniteTimeAction::startWithTarget(target);
  part_ = Part::Grow;
  partStarted_ = false;
}

void BulletLife::stop() {
  if (partStarted_) stopPart();
  partStarted_ = false;
  FiniteTimeAction::stop();
}

void BulletLife::startPart() {
  switch (part_) {
    case Part::Grow:
      grow_.startWithTarget(target_);
      formed_ = false;
      break;
    case Part::Fly:
      break;
    case Part::Spent:
      spentRun_ = false;
      break;
  }
}

void BulletLife::updatePart(float progress) {
  switch (part_) {
    case Part::Grow:
      // The growth first, then the form, which takes no time: it runs in the first step.
      grow_.update(progress);
      if (!formed_ && reached(double(progress) * double(kGrowTime), 0)) {
        formed_ = true;
        if (form_) form_();
      }
      break;
    case Part::Fly:
      break;
    case Part::Spent:
      if (spentRun_ || !target_) return;
      spentRun_ = true;
      if (spent_) spent_();  // may stop this action
      break;
  }
}

void BulletLife::stopPart() {
  if (part_ == Part::Grow) grow_.stop();
}

void BulletLife::update(float progress) {
  if (!target_) return;
  const double now = double(progress) * landed_;
  // Finish every part whose end has passed, then step the part that holds `now`.
  for (;;) {
    if (!partStarted_) {
      startPart();
      partStarted_ = true;
    }
    if (part_ == Part::Spent) break;
    if (!reached(now, part_ == Part::Grow ? grown_ : landed_)) break;
    updatePart(1.0f);
    if (!target_) return;
    stopPart();
    partStarted_ = false;
    part_ = part_ == Part::Grow ? Part::Fly : Part::Spent;
  }
  switch (part_) {
    case Part::Grow:
      updatePart(float(now / double(kGrowTime)));
      break;
    case Part::Fly:
      break;  // the wait changes nothing
    case Part::Spent:
      if (progress == 1.0f || reached(now, landed_)) updatePart(1.0f);
      break;
  }
}

BulletLife* BulletLife::clone() const {
  return create(flightTime_, form_, spent_);
}

}  // namespace game
