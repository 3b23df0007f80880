// A skeleton read from its JSON and atlas (one input: the JSON, a line "%%atlas%%", the atlas),
// then every animation played on a mirrored and a plain copy, with each skin, and drawn.
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Round round;
  const auto [json, atlas] = fuzz::splitAt(fuzz::bytes(data, size), "\n%%atlas%%\n");
  engine::SkeletonData* skeleton;
  {
    fuzz::Substitute input({{"100027.json", json}, {"100027.atlas", atlas}});
    skeleton = engine::SkeletonData::load("100027.json", "100027.atlas");
  }
  if (!skeleton) return 0;
  auto* holder = engine::create<engine::Node>();
  const std::vector<std::string> skins = skeleton->getSkinNames();
  size_t n = 0;
  for (const std::string& name : skeleton->getAnimationNames()) {
    if (n++ == 8) break;
    auto* anim = engine::SkeletonAnimation::createWithData(skeleton);
    if (!anim) continue;
    if (!skins.empty()) anim->setSkin(skins[n % skins.size()]);
    anim->setFlippedX(n % 2 == 1);
    anim->setAnimation(0, name, n % 2 == 0);
    anim->addAnimation(1, name, false, 0.1f);
    anim->advance(skeleton->getAnimationDuration(name) * 0.5f);
    holder->addChild(anim);
  }
  fuzz::drawOnce(holder, 3);
  return 0;
}
