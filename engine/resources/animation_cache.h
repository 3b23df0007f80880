// Frame animations: a list of sprite frames shown one after another, and a cache of them by name.
//
//   std::vector<std::string> names;
//   for (int i = 1; i <= 9; ++i) names.push_back(format("%s_%d.png", "2002", i));  // your printf
//   Animation* a = createAnimationWithFrameNames(names, 0.05f);   // 9 frames, 0.05 s each
//   AnimationCache::getInstance().addAnimation(a, "2002");
//   sprite->runAction(RepeatForever::create(Animate::create(a)));  // animate.h
//
// An Animation is shared data: any number of Animate actions may play it at once. It plays its
// frames `loops` times; every frame shows for the same delay. The cache retains what it holds for
// the whole run (or until removeAll()); it does not build animations by itself.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/sprite.h"

namespace engine {

class Animation : public Ref {
 public:
  // Frames in play order (null ones are skipped), seconds per frame (negative counts as 0) and
  // how many times the frames play (0 counts as 1).
  static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame,
                           unsigned loops = 1);
  bool init(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops = 1);

  void addSpriteFrame(SpriteFrame* frame);
  const RefVector<SpriteFrame>& getFrames() const { return frames_; }
  // Seconds each frame shows.
  float getDelayPerUnit() const { return delay_; }
  void setDelayPerUnit(float seconds) { delay_ = seconds > 0 ? seconds : 0; }
  unsigned getLoops() const { return loops_; }
  void setLoops(unsigned loops) { loops_ = loops ? loops : 1; }
  // Seconds of the whole animation: frames x delay x loops.
  float getDuration() const { return float(double(frames_.size()) * delay_ * loops_); }
  // Whether an Animate puts back the sprite's earlier frame when it stops (default false: the
  // last frame shown stays).
  void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
  bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

 private:
  RefVector<SpriteFrame> frames_;
  float delay_ = 0;
  unsigned loops_ = 1;
  bool restoreOriginalFrame_ = false;
};

// An animation (autoreleased) of the named frames of the sprite-frame cache, in order; a missing
// name is logged (Msg::FrameMissing) and shows the placeholder frame. Never null.
Animation* createAnimationWithFrameNames(const std::vector<std::string>& names, float delayPerFrame,
                                         unsigned loops = 1);

class AnimationCache {
 public:
  static AnimationCache& getInstance();
  // Retains the animation under the name, replacing any earlier one. Null is ignored.
  void addAnimation(Animation* animation, const std::string& name);
  // Null when none has that name (not logged: looking up before building is the usual use).
  Animation* getAnimation(const std::string& name) const;
  void removeAnimation(const std::string& name) { animations_.erase(name); }
  void removeAll() { animations_.clear(); }
  std::size_t size() const { return animations_.size(); }

 private:
  AnimationCache() = default;
  std::unordered_map<std::string, RefPtr<Animation>> animations_;
};

}  // namespace engine
