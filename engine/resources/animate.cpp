/*
 * Turns an action's progress into a step counted across all loops and puts the matching frame on
 * the target sprite. The start remembers the sprite's current frame and shows step 0, updates
 * choose later steps, and stopping may put the remembered frame back. Frame changes during play go
 * through show(), which skips a step already showing.
 */
#include "engine/resources/animate.h"

#include <algorithm>
#include <vector>

#include "engine/resources/animation_cache.h"
#include "engine/scene/sprite.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
  return engine::create<Animate>(animation);
}

bool Animate::init(Animation* animation) {
  if (!animation) return false;
  animation_ = animation;
  frames_ = long(animation->getFrames().size());
  steps_ = frames_ * long(animation->getLoops());
  delay_ = animation->getDelayPerUnit();
  setDuration(animation->getDuration());
  return true;
}

void Animate::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  sprite_ = dynamic_cast<Sprite*>(target);
  originalFrame_ = sprite_ ? sprite_->getSpriteFrame() : nullptr;
  // Without this reset, a rerun whose last shown step was 0 would skip setting the first frame.
  shown_ = -1;
  show(0);
}

void Animate::stop() {
  if (sprite_ && animation_->getRestoreOriginalFrame() && originalFrame_)
    sprite_->setSpriteFrame(originalFrame_.get());
  sprite_ = nullptr;
  originalFrame_ = nullptr;
  FiniteTimeAction::stop();
}

void Animate::update(float progress) {
  if (!sprite_ || steps_ == 0) return;
  long step;
  if (progress >= 1.0f || delay_ <= 0) {
    step = steps_ - 1;  // the end shows the last frame exactly
  } else {
    // Elapsed seconds: with 4 frames, 2 loops and a 0.5 s delay, progress 0.625 gives 2.5 s, hence
    // step 5, which show() maps to frame 1.
    const double now = double(progress) * double(steps_) * delay_;
    // The whole steps reached; truncating is flooring from 1 up, and below 1 it is step 0.
    const double at = (now + kActionTimeEpsilon) / delay_;
    step = !(at >= 1) ? 0 : at >= double(steps_) ? steps_ - 1 : long(at);
  }
  show(step);
}

void Animate::show(long step) {
  if (!sprite_ || frames_ == 0 || step == shown_) return;
  shown_ = step;
  sprite_->setSpriteFrame(animation_->getFrames()[std::size_t(step % frames_)]);
}

int Animate::getCurrentFrameIndex() const {
  if (shown_ < 0 || frames_ == 0) return -1;
  return int(shown_ % frames_);
}

Animate* Animate::clone() const {
  return create(animation_.get());
}

Animate* Animate::reverse() const {
  const auto& frames = animation_->getFrames();
  std::vector<SpriteFrame*> order(frames.begin(), frames.end());
  std::reverse(order.begin(), order.end());
  // Dividing steps by frames recovers the loop count; the max avoids dividing by zero for an empty
  // animation.
  Animation* a = Animation::create(order, float(delay_), unsigned(steps_ / std::max(frames_, 1L)));
  a->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
  return create(a);
}

}  // namespace engine
