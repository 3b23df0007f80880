#include "game/world/MapEffects.h"

#include <algorithm>

#include "engine/base/director.h"

namespace game {

MapEffects* MapEffects::create() {
  return engine::create<MapEffects>();
}

void MapEffects::add(engine::Node* node, engine::FiniteTimeAction* effect) {
  if (!node || !effect) return;
  effect->startWithTarget(node);
  running_.push_back({node, effect, engine::Director::getInstance()->getTotalFrames()});
}

void MapEffects::stop() {
  for (Running& r : running_)
    if (r.effect) r.effect->stop();
  running_.clear();
  ended_ = 0;
  Action::stop();
}

void MapEffects::end(Running& r) {
  r.effect->stop();
  r.effect = nullptr;
  r.node = nullptr;
  ++ended_;
}

float MapEffects::step(float dt) {
  const unsigned long frame = engine::Director::getInstance()->getTotalFrames();
  for (Running& r : running_) {
    if (!r.node) continue;
    if (!r.node->getParent()) {  // gone some other way, or by its own effect's end
      end(r);
      continue;
    }
    if (r.addedInFrame == frame) continue;  // as a new action: from the next frame on
    r.effect->step(dt);                     // may remove the node from its parent
    if (r.effect->isDone()) end(r);
  }
  // Dropping the ended ones only once they are half of the list keeps each frame's cost in
  // proportion to the effects running.
  if (ended_ * 2 > running_.size()) {
    running_.erase(std::remove_if(running_.begin(), running_.end(),
                                  [](const Running& r) { return !r.node; }),
                   running_.end());
    ended_ = 0;
  }
  return 0;
}

MapEffects* MapEffects::clone() const {
  return create();
}

}  // namespace game
