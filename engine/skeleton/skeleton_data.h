// Skeleton data: bones, slots, skins, events and animations read once from NAME.json and its
// atlas NAME.atlas (formats in docs/formats.md), shared by every SkeletonAnimation made from it.
//
//   SkeletonData* data = SkeletonData::load("player.json", "player.atlas");   // null if broken
//   data->retain();                                                           // keep it
//   auto* anim = SkeletonAnimation::createWithData(data);
//
// Immutable after loading. Not a general skeletal runtime: region attachments only, linear or
// stepped keys, no meshes, no constraints.
#pragma once

#include <string>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

class SkeletonData : public Ref {
 public:
  // Reads both files through FileUtils; null (with a message naming the file and the fault) when
  // either is missing or malformed. The result is autoreleased. `scale` multiplies every length.
  static SkeletonData* load(const std::string& jsonFile, const std::string& atlasFile,
                            float scale = 1.0f);

  bool hasAnimation(const std::string& name) const;
  bool hasSkin(const std::string& name) const;
  bool hasEvent(const std::string& name) const;
  // Seconds; 0 for an unknown animation.
  float getAnimationDuration(const std::string& name) const;
  std::vector<std::string> getAnimationNames() const;
  std::vector<std::string> getSkinNames() const;
  const std::string& getName() const;

  struct Impl;
  const Impl& impl() const { return *impl_; }
  SkeletonData();
  ~SkeletonData() override;

 private:
  Impl* impl_;
};

}  // namespace engine
