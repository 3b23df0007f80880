// Texture: an image in memory, drawable by the renderer.
//
// Pixels are kept as straight-alpha RGBA8, rows from the top; the renderer uploads them to its
// backend on first use (and again after updatePixels()). Headless drawing and pixel tests read
// them directly.
//
//   auto* tex = engine::create<Texture>(64, 64, pixels);   // pixels: 64*64*4 bytes
//   sprite->setTexture(tex);
//
// Loading image files is the texture cache's job (resources/texture_cache.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/geometry.h"

namespace engine {

class Texture : public Ref {
 public:
  // Copies width * height * 4 bytes of RGBA (null: fully transparent).
  bool init(int width, int height, const uint8_t* rgba = nullptr);
  // Takes the pixels over instead of copying them (width * height * 4 bytes, RGBA).
  bool init(int width, int height, std::vector<uint8_t>&& rgba);
  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  // Size in design units (one pixel = one unit).
  Size getContentSize() const { return Size(float(width_), float(height_)); }
  const std::vector<uint8_t>& getPixels() const { return pixels_; }
  // Replaces the pixels (same size) and marks the backend copy stale.
  void updatePixels(const uint8_t* rgba);
  Color4B pixelAt(int x, int y) const;
  // The file it came from, if any (for messages).
  void setPath(const std::string& path) { path_ = path; }
  const std::string& getPath() const { return path_; }

  // Backend bookkeeping, used by the renderer only.
  void* backendHandle = nullptr;
  const void* backendOwner = nullptr;
  uint64_t version = 0;
  uint64_t backendVersion = 0;

  ~Texture() override;

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  std::string path_;
};

// A 1x1 white texture, for untextured shapes drawn through the textured path.
Texture* whiteTexture();

}  // namespace engine
