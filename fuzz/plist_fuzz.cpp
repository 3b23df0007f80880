// A sprite sheet read in place of one of the game's sheets; every frame it names (as far as a
// plain scan of the text finds them) is made into a sprite and drawn.
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"
#include "fuzz/fuzz_support.h"

namespace {

// The texts of the first <key> elements: frame names and everything else, which simply miss.
std::vector<std::string> keysIn(const std::string& text, size_t limit) {
  std::vector<std::string> keys;
  size_t at = 0;
  while (keys.size() < limit && (at = text.find("<key>", at)) != std::string::npos) {
    at += 5;
    const size_t end = text.find("</key>", at);
    if (end == std::string::npos) break;
    keys.push_back(text.substr(at, end - at));
    at = end;
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Round round;
  const std::string text = fuzz::bytes(data, size);
  auto& frames = engine::SpriteFrameCache::getInstance();
  frames.removeAll();
  {
    fuzz::Substitute input("map/dynamic.plist", text);
    if (!frames.addSpriteFramesWithFile("map/dynamic.plist")) return 0;
  }
  auto* holder = engine::create<engine::Node>();
  for (const std::string& key : keysIn(text, 64)) {
    if (!frames.getSpriteFrameByName(key)) continue;
    if (engine::Sprite* sprite = engine::createSpriteWithFrameName(key)) holder->addChild(sprite);
  }
  fuzz::drawOnce(holder);
  frames.removeAll();
  return 0;
}
