// Texture cache: loads images (PNG and the other formats SDL2_image reads) once per name.
//
//   Texture* t = TextureCache::getInstance().addImage("img/bg_main.png");   // null if broken
//
// The cache retains every texture it loaded until removeUnused()/removeAll(). Names go through
// FileUtils; a missing or undecodable file is logged once and yields null. Failed names are
// remembered up to kMaxFailedNames; past that the record starts over, and a name tried again
// is looked up afresh.
//
// Runs that draw rarely (headless) may set decodeOnFirstUse: a PNG is then only measured from its
// header when loaded and decoded when its pixels are first needed (drawn, read); a file whose
// header is not a PNG's is decoded at once as usual, and one whose pixels then prove unreadable
// is reported (naming the file) and stays transparent. The image preloader idles meanwhile.
// Since such a run may never draw a picture, checkDeferred() (the headless host calls it after
// each frame) walks the chunks of the files measured since its last call: a file cut short is
// reported then, once, without decoding anything.
// A PNG the preloader holds (resources/image_preloader.h) is loaded the same way at any time:
// its texture takes the decoded pixels when they are first needed, waiting for them then.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

class Texture;

class TextureCache {
 public:
  static constexpr std::size_t kMaxFailedNames = 1024;

  static TextureCache& getInstance();
  // The texture for a file name (loaded on first use); null when missing or broken.
  Texture* addImage(const std::string& name);
  // Registers a texture under a name (generated images).
  void addTexture(const std::string& name, Texture* texture);
  Texture* getTextureForKey(const std::string& name) const;
  // Drops textures nobody else holds.
  void removeUnused();
  void removeAll();
  std::size_t size() const { return textures_.size(); }
  void setDecodeOnFirstUse(bool onFirstUse) { decodeOnFirstUse_ = onFirstUse; }
  bool decodesOnFirstUse() const { return decodeOnFirstUse_; }
  // Reports (Msg::TextureLoad) the PNGs measured but not decoded since the last call whose
  // chunks run past the end of the file or that lack their end chunk.
  void checkDeferred();

 private:
  bool decodeOnFirstUse_ = false;
  std::vector<std::string> unchecked_;  // paths measured, not yet looked at by checkDeferred()
  std::unordered_map<std::string, RefPtr<Texture>> textures_;
  std::unordered_set<std::string> failed_;
};

// Decodes an image file into a texture (not cached); null (logged) on failure. With
// `onFirstUse`, a PNG is only measured now (see decodeOnFirstUse above).
Texture* loadTextureFromFile(const std::string& fullPath, bool onFirstUse = false);

}  // namespace engine
