#include "engine/skeleton/skeleton_animation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_data_impl.h"

namespace engine {

namespace {

// Tracks a node may use (0 .. kMaxTracks - 1).
constexpr int kMaxTracks = 16;
// Slack when frame times add up to a loop's end (0.1 s summed from floats lands a hair short).
constexpr double kTimeSlack = 1e-5;
// Most loop ends, events and queued starts one advance() works through (a huge dt on a tiny
// loop would otherwise spin).
constexpr int kMaxStepsPerAdvance = 256;

struct BonePose {
  float x, y, rotation, scaleX, scaleY;
};

struct Entry {
  int animation = -1;
  bool loop = false;
  double loopStart = 0;      // track clock at the start of the current loop
  bool startPending = true;  // events at the loop's start time not fired yet
  bool done = false;         // a once-only animation reached its end (and holds its last pose)
};

struct Queued {
  int animation;
  bool loop;
  float delay;
};

struct Track {
  bool active = false;  // plays `entry`
  Entry entry;
  double clock = 0;  // seconds since the entry started (or, when idle, since queueing began)
  std::vector<Queued> queue;
  double nextAt = 0;    // clock time at which queue.front() takes over
  unsigned serial = 0;  // changes whenever the entry is replaced or cleared
};

}  // namespace

struct SkeletonAnimation::State {
  RefPtr<SkeletonData> data;
  const SkeletonData::Impl* d = nullptr;
  int skin = -1;
  std::string skinName;
  bool flipX = false, flipY = false;
  float timeScale = 1;
  std::vector<Track> tracks;
  std::shared_ptr<const CompleteListener> onComplete;
  std::shared_ptr<const EventListener> onEvent;

  // The pose, reused frame after frame.
  std::vector<BonePose> bones;
  std::vector<AffineTransform> world;  // bone -> skeleton space
  std::vector<int> attachment;         // per slot: attachment name index, -1 none
  std::vector<float> color;            // per slot: r, g, b, a (0..255)
  std::vector<int> drawOrder;
  std::vector<char> hidden;  // per slot: left out of the drawing whatever the animation says
  bool poseDirty = true;

  const skel::Animation& animation(int i) const { return d->animations[std::size_t(i)]; }

  void resetPose() {
    for (std::size_t i = 0; i < d->bones.size(); ++i) {
      const skel::BoneData& b = d->bones[i];
      bones[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY};
    }
    for (std::size_t i = 0; i < d->slots.size(); ++i) {
      attachment[i] = d->slots[i].attachment;
      std::copy(d->slots[i].color, d->slots[i].color + 4, &color[i * 4]);
      drawOrder[i] = int(i);
    }
    poseDirty = true;
  }

  // Seconds into its animation the track shows.
  float localTime(const Track& t) const {
    if (!t.active) return 0;
    const float duration = animation(t.entry.animation).duration;
    if (t.entry.loop) return float(std::max(0.0, t.clock - t.entry.loopStart));
    return float(std::min(t.clock, double(duration)));
  }

  // Clock time at which the entry next ends (end of the current loop, or of a once-only play).
  double entryEnd(const Track& t) const {
    const double duration = animation(t.entry.animation).duration;
    if (t.entry.loop) return duration > 0 ? t.entry.loopStart + duration : t.clock;
    return t.entry.done ? t.clock : std::max(t.clock, duration);
  }

  void start(int track, int anim, bool loop) {
    Track& t = tracks[std::size_t(track)];
    // A new animation on the base track starts from the setup pose, so keys it lacks do not
    // keep the previous animation's values.
    if (track == 0) resetPose();
    t.active = true;
    t.entry = Entry{anim, loop, 0, true, false};
    t.clock = 0;
    ++t.serial;
    if (!t.queue.empty()) t.nextAt = entryEnd(t) + t.queue.front().delay;
    poseDirty = true;
  }

  void startQueued(int track) {
    Track& t = tracks[std::size_t(track)];
    const Queued q = t.queue.front();
    t.queue.erase(t.queue.begin());
    start(track, q.animation, q.loop);
  }

  void apply(const skel::Animation& a, float time) {
    float v[4];
    for (const skel::BoneTimeline& tl : a.bones) {
      tl.keys.evaluate(time, v);
      const skel::BoneData& setup = d->bones[std::size_t(tl.bone)];
      BonePose& p = bones[std::size_t(tl.bone)];
      switch (tl.property) {
        case skel::BoneProperty::Rotate:
          p.rotation = setup.rotation + v[0];
          break;
        case skel::BoneProperty::Translate:
          p.x = setup.x + v[0];
          p.y = setup.y + v[1];
          break;
        case skel::BoneProperty::Scale:
          p.scaleX = setup.scaleX * v[0];
          p.scaleY = setup.scaleY * v[1];
          break;
      }
    }
    for (const skel::ColorTimeline& tl : a.colors)
      tl.keys.evaluate(time, &color[std::size_t(tl.slot) * 4]);
    for (const skel::AttachmentTimeline& tl : a.attachments) {
      const int k = tl.keyAt(time);
      if (k >= 0) attachment[std::size_t(tl.slot)] = tl.names[std::size_t(k)];
    }
    const int k = a.drawOrder.keyAt(time);
    if (k >= 0) {
      const std::vector<int>& order = a.drawOrder.orders[std::size_t(k)];
      std::copy(order.begin(), order.end(), drawOrder.begin());
    }
  }

  void ensurePose() {
    if (!poseDirty) return;
    for (const Track& t : tracks)
      if (t.active) apply(animation(t.entry.animation), localTime(t));
    for (std::size_t i = 0; i < bones.size(); ++i) {
      const BonePose& p = bones[i];
      const float r = p.rotation * float(M_PI / 180.0);
      const float c = std::cos(r), s = std::sin(r);
      const AffineTransform local{c * p.scaleX, s * p.scaleX, -s * p.scaleY,
                                  c * p.scaleY, p.x,          p.y};
      const int parent = d->bones[i].parent;
      world[i] = parent < 0 ? local : world[std::size_t(parent)] * local;
    }
    poseDirty = false;
  }

  AffineTransform flipTransform() const {
    return AffineTransform::scaling(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f);
  }

  bool changed(int track, unsigned serial) const {
    return std::size_t(track) >= tracks.size() || tracks[std::size_t(track)].serial != serial;
  }

  // Fires the animation's events with times in (from, to], or [from, to] when `includeFrom`.
  // False when a listener replaced or cleared the track.
  bool fireEvents(int track, unsigned serial, const skel::Animation& a, double from, double to,
                  bool includeFrom) {
    for (const skel::EventKey& e : a.events) {
      if (e.time > to + kTimeSlack) break;
      if (e.time < from - kTimeSlack || (!includeFrom && e.time <= from + kTimeSlack)) continue;
      if (!onEvent) continue;
      auto listener = onEvent;  // the listener may replace itself
      (*listener)(track, d->events[std::size_t(e.event)]);
      if (changed(track, serial)) return false;
    }
    return true;
  }

  // Tells the listener the track's animation reached its end; false when it replaced the entry.
  bool fireComplete(int track, unsigned serial, const skel::Animation& a) {
    if (!onComplete) return true;
    auto listener = onComplete;
    (*listener)(track, a.name);
    return !changed(track, serial);
  }

  // Moves one track `dt` seconds on: events, loop ends and completions, queued entries.
  void advanceTrack(int track, double dt) {
    for (int guard = 0; guard < kMaxStepsPerAdvance; ++guard) {
      if (std::size_t(track) >= tracks.size()) return;
      Track& t = tracks[std::size_t(track)];
      const unsigned serial = t.serial;
      const double end = t.clock + dt;
      const double queuedAt = t.queue.empty() ? std::numeric_limits<double>::infinity() : t.nextAt;
      if (!t.active) {
        if (end < queuedAt - kTimeSlack) {
          if (!t.queue.empty()) t.clock = end;
          return;
        }
        dt = std::max(0.0, end - queuedAt);
        startQueued(track);
        continue;
      }
      const skel::Animation& a = animation(t.entry.animation);
      const double duration = a.duration;

      if (t.entry.loop && duration <= 0) {
        // A zero-length loop: its events and one completion per advance.
        if (!fireEvents(track, serial, a, 0, 0, true) || !fireComplete(track, serial, a)) return;
        Track& u = tracks[std::size_t(track)];
        u.clock = u.entry.loopStart = end;
        if (!u.queue.empty() && u.clock >= u.nextAt - kTimeSlack) {
          dt = std::max(0.0, u.clock - u.nextAt);
          startQueued(track);
          continue;
        }
        return;
      }

      // What comes first: the end of this loop (or play), the queued entry's start, or `end`.
      const double boundary = t.entry.loop   ? t.entry.loopStart + duration
                              : t.entry.done ? std::numeric_limits<double>::infinity()
                                             : duration;
      const bool reachesBoundary =
          boundary <= end + kTimeSlack && boundary <= queuedAt + kTimeSlack;
      const bool reachesQueued = queuedAt <= end + kTimeSlack && queuedAt <= boundary + kTimeSlack;
      // Most frames: nothing ends, starts or fires by `end`, so only time moves on (what the
      // steps below come to then, without their look-ups: dt is never negative).
      if (!reachesBoundary && !reachesQueued && a.events.empty()) {
        if (!t.entry.done) t.entry.startPending = false;
        t.clock = end;
        return;
      }
      double stop = reachesBoundary ? boundary : reachesQueued ? queuedAt : end;
      stop = std::max(stop, t.clock);

      if (!t.entry.done) {
        const double base = t.entry.loop ? t.entry.loopStart : 0.0;
        const bool includeFrom = t.entry.startPending;
        t.entry.startPending = false;
        if (!fireEvents(track, serial, a, t.clock - base, stop - base, includeFrom)) return;
      }
      Track& u = tracks[std::size_t(track)];
      u.clock = stop;
      dt = std::max(0.0, end - stop);
      if (reachesBoundary) {
        if (u.entry.loop) {
          u.entry.loopStart = boundary;
          u.entry.startPending = true;
        } else {
          u.entry.done = true;
        }
        if (!fireComplete(track, serial, a)) return;
      }
      Track& w = tracks[std::size_t(track)];
      if (!w.queue.empty() && w.clock >= w.nextAt - kTimeSlack) {
        dt = std::max(0.0, end - std::max(w.clock, w.nextAt));
        startQueued(track);
        continue;
      }
      // Past a loop's end with no time left, one more pass fires the next loop's start events.
      if (dt <= kTimeSlack && !(reachesBoundary && w.entry.loop)) return;
    }
  }

  bool reportUnknown(const char* kind, const std::string& name) const {
    if (d->reportedUnknown.insert(std::string(kind) + ":" + name).second)
      logMessage(Msg::SkeletonUnknown, "skeleton '%s' has no %s '%s'", d->name.c_str(), kind,
                 name.c_str());
    return false;
  }
};

SkeletonAnimation::SkeletonAnimation() = default;
SkeletonAnimation::~SkeletonAnimation() = default;

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data) {
  return create<SkeletonAnimation>(data);
}

bool SkeletonAnimation::init(SkeletonData* data) {
  if (!data) return false;
  state_ = std::make_unique<State>();
  State& s = *state_;
  s.data = data;
  s.d = &data->impl();
  s.bones.resize(s.d->bones.size());
  s.world.resize(s.d->bones.size());
  s.attachment.resize(s.d->slots.size());
  s.color.resize(s.d->slots.size() * 4);
  s.drawOrder.resize(s.d->slots.size());
  s.hidden.assign(s.d->slots.size(), 0);
  s.tracks.reserve(2);
  s.resetPose();
  return true;
}

bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
  if (!state_ || track < 0 || track >= kMaxTracks) return false;
  State& s = *state_;
  const int anim = s.d->findAnimation(name);
  if (anim < 0) return s.reportUnknown("animation", name);
  if (s.tracks.size() <= std::size_t(track)) s.tracks.resize(std::size_t(track) + 1);
  s.tracks[std::size_t(track)].queue.clear();
  s.start(track, anim, loop);
  return true;
}

bool SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
  if (!state_ || track < 0 || track >= kMaxTracks) return false;
  State& s = *state_;
  const int anim = s.d->findAnimation(name);
  if (anim < 0) return s.reportUnknown("animation", name);
  if (s.tracks.size() <= std::size_t(track)) s.tracks.resize(std::size_t(track) + 1);
  Track& t = s.tracks[std::size_t(track)];
  if (!std::isfinite(delay) || delay < 0) delay = 0;
  t.queue.push_back({anim, loop, delay});
  if (t.queue.size() == 1) {
    if (t.active) {
      t.nextAt = s.entryEnd(t) + delay;
    } else {
      t.clock = 0;
      t.nextAt = delay;
    }
  }
  return true;
}

void SkeletonAnimation::clearTrack(int track) {
  if (!state_ || track < 0 || std::size_t(track) >= state_->tracks.size()) return;
  Track& t = state_->tracks[std::size_t(track)];
  t.active = false;
  t.queue.clear();
  t.clock = 0;
  ++t.serial;
}

void SkeletonAnimation::clearTracks() {
  if (!state_) return;
  for (std::size_t i = 0; i < state_->tracks.size(); ++i) clearTrack(int(i));
}

std::string SkeletonAnimation::getCurrentAnimationName(int track) const {
  if (!state_ || track < 0 || std::size_t(track) >= state_->tracks.size()) return "";
  const Track& t = state_->tracks[std::size_t(track)];
  return t.active ? state_->animation(t.entry.animation).name : std::string();
}

float SkeletonAnimation::getTrackTime(int track) const {
  if (!state_ || track < 0 || std::size_t(track) >= state_->tracks.size()) return 0;
  return state_->localTime(state_->tracks[std::size_t(track)]);
}

bool SkeletonAnimation::setSkin(const std::string& skinName) {
  if (!state_) return false;
  State& s = *state_;
  const int skin = s.d->findSkin(skinName);
  if (skin < 0) return s.reportUnknown("skin", skinName);
  s.skin = skin;
  s.skinName = skinName;
  return true;
}

const std::string& SkeletonAnimation::getSkin() const {
  static const std::string kNone;
  return state_ ? state_->skinName : kNone;
}

void SkeletonAnimation::setToSetupPose() {
  if (state_) state_->resetPose();
}

void SkeletonAnimation::setFlippedX(bool flipped) {
  if (state_) state_->flipX = flipped;
}
void SkeletonAnimation::setFlippedY(bool flipped) {
  if (state_) state_->flipY = flipped;
}
bool SkeletonAnimation::isFlippedX() const {
  return state_ && state_->flipX;
}
bool SkeletonAnimation::isFlippedY() const {
  return state_ && state_->flipY;
}

void SkeletonAnimation::setTimeScale(float scale) {
  if (state_) state_->timeScale = std::isfinite(scale) && scale > 0 ? scale : 0;
}

void SkeletonAnimation::setCompleteListener(CompleteListener listener) {
  if (!state_) return;
  state_->onComplete =
      listener ? std::make_shared<const CompleteListener>(std::move(listener)) : nullptr;
}

void SkeletonAnimation::setEventListener(EventListener listener) {
  if (!state_) return;
  state_->onEvent = listener ? std::make_shared<const EventListener>(std::move(listener)) : nullptr;
}

SkeletonData* SkeletonAnimation::getSkeletonData() const {
  return state_ ? state_->data.get() : nullptr;
}

Vec2 SkeletonAnimation::getBonePosition(const std::string& boneName) const {
  if (!state_) return Vec2();
  State& s = *state_;
  const int bone = s.d->findBone(boneName);
  if (bone < 0) return Vec2();
  s.ensurePose();
  const AffineTransform& w = s.world[std::size_t(bone)];
  return s.flipTransform().apply(Vec2(w.tx, w.ty));
}

std::string SkeletonAnimation::getSlotRegion(const std::string& slotName) const {
  if (!state_) return "";
  State& s = *state_;
  const int slot = s.d->findSlot(slotName);
  if (slot < 0) return "";
  s.ensurePose();
  const int att = s.d->lookupAttachment(s.skin, slot, s.attachment[std::size_t(slot)]);
  return att < 0 ? std::string() : s.d->attachments[std::size_t(att)].region;
}

bool SkeletonAnimation::setSlotHidden(const std::string& slotName, bool hidden) {
  if (!state_) return false;
  const int slot = state_->d->findSlot(slotName);
  if (slot < 0) return false;
  state_->hidden[std::size_t(slot)] = hidden;
  return true;
}

void SkeletonAnimation::advance(float dt) {
  if (!state_ || !std::isfinite(dt) || dt < 0) return;
  // A listener may remove this node from its parent (its last owner): stay alive until done.
  RefPtr<SkeletonAnimation> keepAlive(this);
  State& s = *state_;
  s.poseDirty = true;
  const double step = double(dt) * s.timeScale;
  // Index loops and fresh look-ups after every callback: a listener may add tracks, replace or
  // clear entries, or queue more.
  for (std::size_t i = 0; i < s.tracks.size(); ++i) s.advanceTrack(int(i), step);
}

void SkeletonAnimation::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void SkeletonAnimation::update(float dt) {
  advance(dt);
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
  if (!state_) return;
  State& s = *state_;
  Texture* page = s.d->page.get();
  if (!page) return;
  s.ensurePose();
  const AffineTransform root = nodeToWorld * s.flipTransform();
  const Color3B tint = getDisplayedColor();
  const float opacity = getDisplayedOpacity();
  constexpr float k = 1.0f / 255;
  for (int slot : s.drawOrder) {
    if (s.hidden[std::size_t(slot)]) continue;
    const int att = s.d->lookupAttachment(s.skin, slot, s.attachment[std::size_t(slot)]);
    if (att < 0) continue;
    const float* c = &s.color[std::size_t(slot) * 4];
    const float alpha = std::clamp(c[3] * opacity * k, 0.0f, 255.0f);
    if (alpha < 0.5f) continue;
    const Color4B color{uint8_t(std::clamp(c[0] * tint.r * k, 0.0f, 255.0f) + 0.5f),
                        uint8_t(std::clamp(c[1] * tint.g * k, 0.0f, 255.0f) + 0.5f),
                        uint8_t(std::clamp(c[2] * tint.b * k, 0.0f, 255.0f) + 0.5f),
                        uint8_t(alpha + 0.5f)};
    const skel::SlotData& data = s.d->slots[std::size_t(slot)];
    const skel::RegionAttachment& region = s.d->attachments[std::size_t(att)];
    const AffineTransform m = root * s.world[std::size_t(data.bone)];
    Vertex quad[4];
    for (int v = 0; v < 4; ++v) quad[v] = {m.apply(region.corners[v]), region.uv[v], color};
    renderer.drawQuad(page, quad, data.blend);
  }
}

}  // namespace engine
