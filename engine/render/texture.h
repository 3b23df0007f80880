// Texture: an image in memory, drawable by the renderer.
//
// Pixels are kept as straight-alpha RGBA8, rows from the top; the renderer uploads them to its
// backend on first use (and again after updatePixels()). Headless drawing and pixel tests read
// them directly. A texture that can be read again from its file (setReloader) gives its pixels
// up once a GPU backend holds a copy, and reads them back on the next getPixels(): a picture is
// then kept once, not twice.
//
//   auto* tex = engine::create<Texture>(64, 64, pixels);   // pixels: 64*64*4 bytes
//   sprite->setTexture(tex);
//
// Loading image files is the texture cache's job (resources/texture_cache.h).
#pragma once

#include <cstdint>
#include <functional>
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
  using Reloader = std::function<bool(std::vector<uint8_t>& rgba)>;
  // Only the size now: the reloader brings the pixels on the first getPixels().
  bool init(int width, int height, Reloader reloader);
  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  // Size in design units (one pixel = one unit).
  Size getContentSize() const { return Size(float(width_), float(height_)); }
  const std::vector<uint8_t>& getPixels() const;
  // Replaces the pixels (same size) and marks the backend copy stale.
  void updatePixels(const uint8_t* rgba);
  Color4B pixelAt(int x, int y) const;
  // The file it came from, if any (for messages).
  void setPath(const std::string& path) { path_ = path; }
  const std::string& getPath() const { return path_; }
  // How to read the same pixels again (width * height * 4 bytes); set for file-backed textures.
  void setReloader(Reloader reloader) { reloader_ = std::move(reloader); }
  // Frees the pixels when a reloader can bring them back (the renderer, after a GPU upload).
  void releasePixelsIfReloadable();
  bool hasPixelsInMemory() const { return !pixels_.empty(); }

  // Backend bookkeeping, used by the renderer only.
  void* backendHandle = nullptr;
  const void* backendOwner = nullptr;
  uint64_t version = 0;
  uint64_t backendVersion = 0;

  ~Texture() override;

 private:
  int width_ = 0, height_ = 0;
  mutable std::vector<uint8_t> pixels_;  // empty while released
  std::string path_;
  Reloader reloader_;
};

// A 1x1 white texture, for untextured shapes drawn through the textured path.
Texture* whiteTexture();

}  // namespace engine
