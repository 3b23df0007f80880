#include "game/world/HurtNumbers.h"

#include <algorithm>

#include "engine/base/director.h"

namespace game {

HurtNumbers* HurtNumbers::create() {
  return engine::create<HurtNumbers>();
}

void HurtNumbers::add(engine::Node* number, const engine::BezierConfig& curve) {
  if (!number) return;
  HurtNumberFlight* flight = HurtNumberFlight::create(curve);
  flight->startWithTarget(number);
  flying_.push_back({number, flight, engine::Director::getInstance()->getTotalFrames()});
}

void HurtNumbers::stop() {
  for (Flying& f : flying_)
    if (f.flight) f.flight->stop();
  flying_.clear();
  landed_ = 0;
  Action::stop();
}

void HurtNumbers::land(Flying& f) {
  f.flight->stop();
  f.flight = nullptr;
  f.number = nullptr;
  ++landed_;
}

float HurtNumbers::step(float dt) {
  const unsigned long frame = engine::Director::getInstance()->getTotalFrames();
  for (Flying& f : flying_) {
    if (!f.number) continue;
    if (!f.number->getParent()) {  // gone some other way, or by its own flight's end
      land(f);
      continue;
    }
    if (f.addedInFrame == frame) continue;  // as a new action: from the next frame on
    f.flight->step(dt);                     // may remove the number from its parent
    if (f.flight->isDone()) land(f);
  }
  // Dropping the landed ones only once they are half of the list keeps each frame's cost in
  // proportion to the numbers flying.
  if (landed_ * 2 > flying_.size()) {
    flying_.erase(std::remove_if(flying_.begin(), flying_.end(),
                                 [](const Flying& f) { return !f.number; }),
                  flying_.end());
    landed_ = 0;
  }
  return 0;
}

HurtNumbers* HurtNumbers::clone() const {
  return create();
}

}  // namespace game
