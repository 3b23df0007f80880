/*
 * Builds animations from sprite frames or from frame names, and keeps them by name in one shared
 * cache. Names are resolved through the sprite-frame cache, and the resulting list goes through
 * create() and init() like any other.
 */
#include "engine/resources/animation_cache.h"

#include "engine/resources/sprite_frame_cache.h"

namespace engine {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame,
                             unsigned loops) {
  return engine::create<Animation>(frames, delayPerFrame, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops) {
  // Skipped nulls also shorten the duration: three entries with one null at 0.1 s last 0.2 s per
  // loop.
  for (SpriteFrame* f : frames) addSpriteFrame(f);
  setDelayPerUnit(delayPerFrame);
  setLoops(loops);
  return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
  if (frame) frames_.pushBack(frame);
}

Animation* createAnimationWithFrameNames(const std::vector<std::string>& names, float delayPerFrame,
                                         unsigned loops) {
  SpriteFrameCache& cache = SpriteFrameCache::getInstance();
  std::vector<SpriteFrame*> frames;
  frames.reserve(names.size());
  for (const std::string& name : names) frames.push_back(cache.getSpriteFrameOrPlaceholder(name));
  return Animation::create(frames, delayPerFrame, loops);
}

AnimationCache& AnimationCache::getInstance() {
  // Never destroyed: animations may still be played by nodes torn down late at exit.
  static AnimationCache* instance = new AnimationCache();
  return *instance;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
  if (animation) animations_[name] = animation;
}

// The pointer is not retained for the caller, so keep a reference if the entry may be removed or
// replaced meanwhile.
Animation* AnimationCache::getAnimation(const std::string& name) const {
  auto hit = animations_.find(name);
  return hit == animations_.end() ? nullptr : hit->second.get();
}

}  // namespace engine
