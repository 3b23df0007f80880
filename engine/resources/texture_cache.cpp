#include "engine/resources/texture_cache.h"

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

Texture* loadTextureFromFile(const std::string& fullPath) {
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
  Texture* texture = path.empty() ? nullptr : loadTextureFromFile(path);
  if (!texture) {
    failed_.insert(name);
    return nullptr;
  }
  textures_[path] = texture;
  return texture;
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
  textures_.clear();
  failed_.clear();
}

}  // namespace engine
