/*
 * Holds an image's pixels and decides when they are in memory. The init() overloads copy them,
 * take them over, or record only a size and a reloader; getPixels() then fills the buffer on
 * demand and releasePixelsIfReloadable() empties it again. Setting or replacing the image raises
 * version, which tells a backend copy made earlier that it is out of date.
 */
#include "engine/render/texture.h"

#include <cassert>
#include <cstring>

#include "engine/render/renderer_registry.h"

namespace engine {

bool Texture::init(int width, int height, const uint8_t* rgba) {
  assert(width > 0 && height > 0);
  if (width <= 0 || height <= 0) return false;
  width_ = width;
  height_ = height;
  pixels_.assign(std::size_t(width) * height * 4, 0);
  if (rgba) std::memcpy(pixels_.data(), rgba, pixels_.size());
  ++version;
  return true;
}

bool Texture::init(int width, int height, std::vector<uint8_t>&& rgba) {
  assert(width > 0 && height > 0 && rgba.size() == std::size_t(width) * height * 4);
  if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * height * 4) return false;
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  ++version;
  return true;
}

bool Texture::init(int width, int height, Reloader reloader) {
  assert(width > 0 && height > 0 && reloader);
  if (width <= 0 || height <= 0 || !reloader) return false;
  width_ = width;
  height_ = height;
  reloader_ = std::move(reloader);
  ++version;
  return true;
}

// Renderers keep plain pointers to the textures they uploaded, so these must go before the memory
// does.
Texture::~Texture() {
  forgetTextureEverywhere(this);
}

// Const but may fill pixels_; a later release empties the vector behind a reference the caller
// still holds.
const std::vector<uint8_t>& Texture::getPixels() const {
  if (pixels_.empty() && width_ > 0) {
    const std::size_t size = std::size_t(width_) * height_ * 4;
    // A file that changed or went away since: transparent, never a short buffer.
    if (!reloader_ || !reloader_(pixels_) || pixels_.size() != size) pixels_.assign(size, 0);
  }
  return pixels_;
}

void Texture::releasePixelsIfReloadable() {
  // Swapping with an empty vector gives the memory back, while clear() would keep the capacity.
  if (reloader_) std::vector<uint8_t>().swap(pixels_);
}

void Texture::updatePixels(const uint8_t* rgba) {
  reloader_ = nullptr;  // the pixels are no longer the file's
  // Brings a released buffer back to full size before the copy; with the reloader already dropped,
  // it is zero-filled without reading the file.
  getPixels();
  std::memcpy(pixels_.data(), rgba, pixels_.size());
  ++version;
}

Color4B Texture::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const uint8_t* p = &getPixels()[(std::size_t(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

Texture* whiteTexture() {
  static Texture* white = [] {
    const uint8_t px[4] = {255, 255, 255, 255};
    auto* t = new Texture();
    t->init(1, 1, px);
    return t;  // lives for the whole run
  }();
  return white;
}

}  // namespace engine
