// Renderer: draws textured triangles in world space onto the current backend target.
//
// Nodes call drawTriangles()/drawQuad() from their draw(); consecutive calls with the same texture
// and blend mode are batched into one backend draw. The same renderer paints a window or an
// in-memory surface (headless screenshots): see RenderTarget below.
//
//   Vertex quad[4] = {...};                  // bottom-left, bottom-right, top-left, top-right
//   renderer.drawQuad(texture, quad, BlendMode::Normal);
//   renderer.pushClipRect(worldRect); ... renderer.popClipRect();
//
// Positions are world design units (y up); the projection set by the director maps them to
// pixels. Texture coordinates are normalised (0, 0) top-left .. (1, 1) bottom-right.
// It does not sort, cull or own nodes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/geometry.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Texture;

struct Vertex {
  Vec2 position;
  Vec2 texCoord;
  Color4B color;
};

enum class BlendMode { Normal, Additive, Multiply, Opaque };

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
};

class Renderer {
 public:
  // Draws through an SDL renderer (window or software); does not own it.
  explicit Renderer(SDL_Renderer* sdl);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  SDL_Renderer* sdl() const { return sdl_; }
  // Size of the target in pixels.
  int targetWidth() const;
  int targetHeight() const;

  // World (design units, y up) -> target pixels (y down).
  void setProjection(const AffineTransform& worldToPixels);
  const AffineTransform& getProjection() const { return projection_; }

  void beginFrame(Color4B clearColor);
  void endFrame();  // flushes; the caller presents

  // Null texture: untextured (white) triangles.
  void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount,
                     const int* indices, int indexCount, BlendMode blend);
  // Vertices in the order bottom-left, bottom-right, top-left, top-right.
  void drawQuad(Texture* texture, const Vertex (&quad)[4], BlendMode blend);
  void flush();

  // Restricts drawing to a world rectangle (intersected with the enclosing clip).
  void pushClipRect(const Rect& worldRect);
  void popClipRect();

  // Draws everything between begin and end into an offscreen layer, then hands its pixels to
  // `combine` before compositing it back (used by stencil clipping). Layers nest.
  void beginLayer();
  // Returns the layer's RGBA pixels (straight alpha, target size, rows from the top).
  std::vector<uint8_t> readLayer();
  void endLayer(const std::vector<uint8_t>* replacement);

  // Reads the whole target as RGBA (for screenshots and tests).
  std::vector<uint8_t> readPixels();

  const RenderStats& stats() const { return stats_; }

 private:
  struct Batch;
  struct Layer;
  void* textureHandle(Texture* texture);
  void applyClip();

  SDL_Renderer* sdl_;
  AffineTransform projection_;
  std::unique_ptr<Batch> batch_;
  std::vector<Rect> clipStack_;  // in pixels
  std::vector<Layer> layers_;
  RenderStats stats_;
};

// Writes RGBA pixels (rows from the top) to a PNG file; false with a logged message on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine
