// The loaded form of a skeleton, shared by SkeletonData (which builds it) and SkeletonAnimation
// (which poses and draws it). Internal to engine/skeleton/.
//
// Everything is flattened into index-based vectors at load time so that posing a skeleton is a
// walk over plain arrays: names are resolved to indices once, lengths are already multiplied by
// the load scale and each region attachment already knows its four corners in bone space and its
// texture coordinates.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/geometry.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {
namespace skel {

struct BoneData {
  std::string name;
  int parent = -1;  // index of an earlier bone, -1 for a root
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // setup pose, degrees ccw
};

struct SlotData {
  std::string name;
  int bone = 0;
  int attachment = -1;  // setup attachment: index into the slot's attachment names, -1 none
  float color[4] = {255, 255, 255, 255};  // RGBA 0..255
  BlendMode blend = BlendMode::Normal;
};

struct RegionAttachment {
  std::string region;
  Vec2 corners[4];  // bone space: bottom-left, bottom-right, top-left, top-right
  Vec2 uv[4];       // the same corners on the page
};

struct Skin {
  std::string name;
  // bySlot[slot][attachment name index] -> index into Impl::attachments, or -1.
  std::vector<std::vector<int>> bySlot;
};

// Keys of a linear/stepped timeline: `stride` floats per key, in one block (a skeleton holds
// thousands of short timelines): `count` times, then count * stride values, then `count` flags
// (1: hold this key's value until the next key).
struct CurveKeys {
  int stride = 1;
  int count = 0;
  std::vector<float> data;
  const float* times() const { return data.data(); }
  const float* values() const { return data.data() + count; }
  const float* stepped() const { return data.data() + std::size_t(count) * (1 + stride); }
  bool empty() const { return count == 0; }
  float lastTime() const { return times()[count - 1]; }
  // Takes keys gathered apart: times, values (stride per key) and flags, one per key.
  void assign(int keyStride, const std::vector<float>& keyTimes,
              const std::vector<float>& keyValues, const std::vector<float>& keyStepped);
  // The value at time t into out[0..stride); at least one key.
  void evaluate(float t, float* out) const;
};

enum class BoneProperty { Rotate, Translate, Scale };

struct BoneTimeline {
  int bone = 0;
  BoneProperty property = BoneProperty::Rotate;
  CurveKeys keys;  // rotate: angle; translate: x, y (scaled); scale: x, y
};

struct ColorTimeline {
  int slot = 0;
  CurveKeys keys;  // r, g, b, a (0..255)
};

struct AttachmentTimeline {
  int slot = 0;
  std::vector<float> times;
  std::vector<int> names;  // attachment name index, -1 clears the slot
  // The index of the last key at or before t, or -1.
  int keyAt(float t) const;
};

struct DrawOrderTimeline {
  std::vector<float> times;
  std::vector<std::vector<int>> orders;  // each a permutation of the slot indices
  int keyAt(float t) const;
};

struct EventKey {
  float time = 0;
  int event = 0;  // index into Impl::events
};

struct Animation {
  std::string name;
  float duration = 0;
  std::vector<BoneTimeline> bones;
  std::vector<ColorTimeline> colors;
  std::vector<AttachmentTimeline> attachments;
  DrawOrderTimeline drawOrder;
  std::vector<EventKey> events;  // by time (file order among equal times)
};

}  // namespace skel

struct SkeletonData::Impl {
  std::string name;  // the JSON file's base name ("player")
  std::string jsonFile, atlasFile;
  std::vector<skel::BoneData> bones;
  std::vector<skel::SlotData> slots;
  // Per slot, every attachment name used by a skin, the setup pose or a key.
  std::vector<std::vector<std::string>> attachmentNames;
  std::vector<skel::RegionAttachment> attachments;
  std::vector<skel::Skin> skins;  // file order
  int defaultSkin = -1;
  std::vector<std::string> events;
  std::vector<skel::Animation> animations;  // file order
  std::unordered_map<std::string, int> boneIndex, slotIndex, skinIndex, animationIndex;
  RefPtr<Texture> page;

  // Names already reported unknown (diagnostics only: each is logged once).
  mutable std::unordered_set<std::string> reportedUnknown;

  int findAnimation(const std::string& n) const { return find(animationIndex, n); }
  int findSkin(const std::string& n) const { return find(skinIndex, n); }
  int findBone(const std::string& n) const { return find(boneIndex, n); }
  int findSlot(const std::string& n) const { return find(slotIndex, n); }
  // The attachment for a slot and name in `skin`, then in "default"; -1 when neither has it.
  int lookupAttachment(int skin, int slot, int name) const;

 private:
  static int find(const std::unordered_map<std::string, int>& m, const std::string& n) {
    auto it = m.find(n);
    return it == m.end() ? -1 : it->second;
  }
};

}  // namespace engine
