#include "engine/resources/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/resources/file_utils.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
  // Never destroyed: textures may still be held by nodes torn down late at exit, after the
  // renderers their backend copies belong to.
  static TextureCache* instance = new TextureCache();
  return *instance;
}

Texture* loadTextureFromFile(const std::string& fullPath) {
  SDL_Surface* loaded = IMG_Load(fullPath.c_str());
  if (!loaded) {
    logMessage(Msg::TextureLoad, "'%s' is not a readable image: %s", fullPath.c_str(),
               IMG_GetError());
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    logMessage(Msg::TextureLoad, "'%s' cannot be converted: %s", fullPath.c_str(), SDL_GetError());
    return nullptr;
  }
  Texture* texture = nullptr;
  if (rgba->w > 0 && rgba->h > 0) {
    std::vector<uint8_t> pixels(std::size_t(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
      SDL_memcpy(&pixels[std::size_t(y) * rgba->w * 4],
                 static_cast<uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch, rgba->w * 4);
    SDL_UnlockSurface(rgba);
    texture = create<Texture>(rgba->w, rgba->h, pixels.data());
    if (texture) texture->setPath(fullPath);
  }
  SDL_FreeSurface(rgba);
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
