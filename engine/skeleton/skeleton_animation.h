// SkeletonAnimation: a node that poses and draws a skeleton and plays its animations.
//
// Made from shared SkeletonData. Animations play on tracks (0, 1, ...): a track plays one
// animation, once or looping; a higher track is applied over a lower one. A looping animation
// "completes" at the end of every loop. Events named in the data fire when play passes them.
//
//   auto* anim = SkeletonAnimation::createWithData(data);
//   anim->setSkin("shark");
//   anim->setAnimation(0, "run", true);
//   anim->setCompleteListener([](int track, const std::string& name) { ... });
//   anim->setEventListener([](int track, const std::string& event) { ... });
//
// The node advances itself every frame while running. Its origin is the skeleton's root.
// An unknown animation or skin is logged once (Msg::SkeletonUnknown) and ignored.
//
// Playing rules:
// - A once-only animation holds its last pose after it completes, until replaced or cleared.
// - addAnimation starts the queued animation when the current one next ends (for a looping one:
//   the end of its current loop), `delay` seconds later; on an idle track `delay` from now.
// - The pose persists between frames: each track writes the values its keys cover, so a cleared
//   track leaves what it last set. A new animation on track 0 (set or queued) first returns the
//   skeleton to its setup pose. Tracks are 0 .. 15.
// - The pose is worked out only when the node is drawn or a pose query (getBonePosition,
//   getSlotRegion) asks for it, so skeletons nobody draws (headless runs, off-screen actors) cost
//   only the time keeping: events, loop ends and completions still fire at the same moments.
// - Listeners run inside advance() and may call anything here, replace themselves or remove the
//   node from its parent: the node stays alive until advance() returns. An animation set from a
//   listener starts with the next frame.
// Not done: crossfading between animations, meshes, constraints.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/node.h"

namespace engine {

class SkeletonData;

class SkeletonAnimation : public Node {
 public:
  static SkeletonAnimation* createWithData(SkeletonData* data);
  bool init(SkeletonData* data);

  // Replaces what the track plays; returns false for an unknown name (nothing changes).
  bool setAnimation(int track, const std::string& name, bool loop);
  // Plays `name` after what the track plays now ends (after `delay` seconds more).
  bool addAnimation(int track, const std::string& name, bool loop, float delay = 0);
  void clearTrack(int track);
  void clearTracks();
  // The animation a track plays, or "".
  std::string getCurrentAnimationName(int track = 0) const;
  bool setSkin(const std::string& skinName);
  const std::string& getSkin() const;
  void setToSetupPose();
  // Mirrors the drawing (not the node's transform).
  void setFlippedX(bool flipped);
  void setFlippedY(bool flipped);
  bool isFlippedX() const;
  bool isFlippedY() const;
  // Speed factor of time (1 = as authored).
  void setTimeScale(float scale);

  using CompleteListener = std::function<void(int track, const std::string& animationName)>;
  using EventListener = std::function<void(int track, const std::string& eventName)>;
  void setCompleteListener(CompleteListener listener);
  void setEventListener(EventListener listener);

  SkeletonData* getSkeletonData() const;
  // Seconds into the animation a track shows now (within the current loop), or 0.
  float getTrackTime(int track = 0) const;
  // Where a bone's origin is in this node's space in the current pose (mirroring included);
  // (0, 0) for an unknown bone.
  Vec2 getBonePosition(const std::string& boneName) const;
  // The atlas region a slot draws in the current pose and skin, or "" (empty, unknown slot).
  std::string getSlotRegion(const std::string& slotName) const;
  // Leaves a slot out of the drawing (or brings it back) whatever the animations key; false for
  // an unknown slot.
  bool setSlotHidden(const std::string& slotName, bool hidden);
  // Advances time by dt seconds (called every frame while running; tests may call it).
  void advance(float dt);

  void onEnter() override;
  void update(float dt) override;
  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

  SkeletonAnimation();
  ~SkeletonAnimation() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
