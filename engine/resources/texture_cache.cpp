#include "engine/resources/texture_cache.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/image_preloader.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
  // Never destroyed: textures may still be held by nodes torn down late at exit, after the
  // renderers their backend copies belong to.
  static TextureCache* instance = new TextureCache();
  return *instance;
}

namespace {

// Width and height from a PNG's signature and IHDR chunk; false when the file does not start so.
bool readPngSize(const std::string& fullPath, int& width, int& height) {
  unsigned char head[24];
  std::FILE* file = std::fopen(fullPath.c_str(), "rb");
  if (!file) return false;
  const bool whole = std::fread(head, 1, sizeof head, file) == sizeof head;
  std::fclose(file);
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!whole || std::memcmp(head, signature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
    return false;
  auto big = [&](int at) {
    return (uint32_t(head[at]) << 24) | (uint32_t(head[at + 1]) << 16) |
           (uint32_t(head[at + 2]) << 8) | uint32_t(head[at + 3]);
  };
  const uint32_t w = big(16), h = big(20);
  constexpr uint32_t kMaxSide = 1u << 15;
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
  width = int(w);
  height = int(h);
  return true;
}

// Why a PNG's chunks do not reach a whole end chunk, or "" when they do. Only the chunk
// headers are read.
std::string pngCutShort(const std::string& fullPath) {
  std::FILE* file = std::fopen(fullPath.c_str(), "rb");
  if (!file) return "cannot be opened any more";
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  long at = 8;  // past the signature
  std::string why;
  for (;;) {
    unsigned char head[8];
    if (std::fseek(file, at, SEEK_SET) != 0 || std::fread(head, 1, 8, file) != 8) {
      why = "is cut short: it ends at byte " + std::to_string(size) + " without its end chunk";
      break;
    }
    const long length = long((uint32_t(head[0]) << 24) | (uint32_t(head[1]) << 16) |
                             (uint32_t(head[2]) << 8) | uint32_t(head[3]));
    const std::string type(reinterpret_cast<const char*>(head + 4), 4);
    const long end = at + 12 + length;  // length, type, data, CRC
    if (end > size) {
      why = "is cut short: its " + type + " chunk at byte " + std::to_string(at) +
            " ends past the file's " + std::to_string(size) + " bytes";
      break;
    }
    if (type == "IEND") break;
    at = end;
  }
  std::fclose(file);
  return why;
}

// The pixels of a PNG measured earlier, decoded now (or taken from the preloader, which may
// still be decoding them); a file that no longer decodes to the size it announced is reported.
bool decodeLater(const std::string& fullPath, int width, int height, std::vector<uint8_t>& rgba) {
  DecodedImage image;
  if (!ImagePreloader::getInstance().take(fullPath, image)) decodeImageFile(fullPath, image);
  if (!image.error.empty()) {
    logMessage(Msg::TextureLoad, "'%s' %s", fullPath.c_str(), image.error.c_str());
    return false;
  }
  if (image.width != width || image.height != height) {
    logMessage(Msg::TextureLoad, "'%s' decodes to %dx%d pixels, its header says %dx%d",
               fullPath.c_str(), image.width, image.height, width, height);
    return false;
  }
  rgba = std::move(image.pixels);
  return true;
}

}  // namespace

Texture* loadTextureFromFile(const std::string& fullPath, bool onFirstUse) {
  int width = 0, height = 0;
  // A picture the preloader is decoding is waited for when first drawn, not now.
  const bool later = onFirstUse || ImagePreloader::getInstance().holds(fullPath);
  if (later && readPngSize(fullPath, width, height)) {
    Texture* texture =
        create<Texture>(width, height, [fullPath, width, height](std::vector<uint8_t>& rgba) {
          return decodeLater(fullPath, width, height, rgba);
        });
    if (texture) texture->setPath(fullPath);
    return texture;
  }
  DecodedImage image;
  // Decoded ahead of time when start-up handed it to the preloader.
  if (!ImagePreloader::getInstance().take(fullPath, image)) decodeImageFile(fullPath, image);
  if (!image.error.empty()) {
    logMessage(Msg::TextureLoad, "'%s' %s", fullPath.c_str(), image.error.c_str());
    return nullptr;
  }
  if (image.width <= 0 || image.height <= 0) return nullptr;
  Texture* texture = create<Texture>(image.width, image.height, std::move(image.pixels));
  if (texture) {
    texture->setPath(fullPath);
    texture->setReloader([fullPath](std::vector<uint8_t>& rgba) {
      DecodedImage again;
      if (!decodeImageFile(fullPath, again)) return false;
      rgba = std::move(again.pixels);
      return true;
    });
  }
  return texture;
}

Texture* TextureCache::addImage(const std::string& name) {
  if (auto hit = textures_.find(name); hit != textures_.end()) return hit->second.get();
  if (failed_.count(name)) return nullptr;
  if (name.empty()) logMessage(Msg::FileNotFound, "an image with an empty file name");
  // Keyed by the resolved path: "x.png", "./x.png" and its full path are one texture.
  std::string path = FileUtils::getInstance().fullPathForFilename(name);  // logs a miss
  if (auto hit = textures_.find(path); !path.empty() && hit != textures_.end())
    return hit->second.get();
  Texture* texture = path.empty() ? nullptr : loadTextureFromFile(path, decodeOnFirstUse_);
  if (!texture) {
    // Bounded: a run naming ever new missing images must not grow the record without end.
    if (failed_.size() >= kMaxFailedNames) failed_.clear();
    failed_.insert(name);
    return nullptr;
  }
  textures_[path] = texture;
  if (!texture->hasPixelsInMemory()) unchecked_.push_back(path);
  return texture;
}

void TextureCache::checkDeferred() {
  for (const std::string& path : unchecked_) {
    auto hit = textures_.find(path);
    // Dropped, or decoded meanwhile (and reported then if broken).
    if (hit == textures_.end() || hit->second->hasPixelsInMemory()) continue;
    const std::string why = pngCutShort(path);
    if (!why.empty()) logMessage(Msg::TextureLoad, "'%s' %s", path.c_str(), why.c_str());
  }
  unchecked_.clear();
}

void TextureCache::addTexture(const std::string& name, Texture* texture) {
  if (texture) textures_[name] = texture;
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
  auto hit = textures_.find(name);
  if (hit == textures_.end()) hit = textures_.find(FileUtils::getInstance().findFullPath(name));
  return hit == textures_.end() ? nullptr : hit->second.get();
}

void TextureCache::removeUnused() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second->getReferenceCount() == 1)
      it = textures_.erase(it);
    else
      ++it;
  }
}

void TextureCache::removeAll() {
  unchecked_.clear();
  textures_.clear();
  failed_.clear();
}

}  // namespace engine
