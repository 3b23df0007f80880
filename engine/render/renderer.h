// Renderer: draws textured triangles in world space onto the current backend target.
//
// Nodes call drawTriangles()/drawQuad() from their draw(); consecutive calls with the same texture
// and blend mode are batched into one backend draw. Two backends behind the same calls:
// - an SDL renderer (a window's accelerated renderer): batches go through SDL_RenderGeometry;
// - an RGBA surface in memory (headless screenshots, pixel tests, the window's software fallback):
//   batches are painted by the engine's own triangle rasteriser straight into the surface's pixels
//   (nearest texel, straight-alpha blending), which is much faster than SDL's software geometry.
//
//   Vertex quad[4] = {...};                  // bottom-left, bottom-right, top-left, top-right
//   renderer.drawQuad(texture, quad, BlendMode::Normal);
//   renderer.pushClipRect(worldRect); ... renderer.popClipRect();
//
// Positions are world design units (y up); the projection set by the director maps them to
// pixels. Texture coordinates are normalised (0, 0) top-left .. (1, 1) bottom-right. Colours are
// straight (not premultiplied) alpha everywhere: textures, vertices, readPixels(), layers.
// It does not sort, cull or own nodes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/geometry.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Texture;
struct RasterTarget;
struct RasterClip;

struct Vertex {
  Vec2 position;
  Vec2 texCoord;
  Color4B color;
};

// How a source pixel s (straight alpha sa) combines with the target pixel d:
//   Normal:   d = s * sa + d * (1 - sa)            (alpha: sa + da * (1 - sa))
//   Additive: d = d + s * sa                        (alpha kept)
//   Multiply: d = d * (s * sa + 1 - sa)             (alpha kept; the SDL backend ignores sa)
//   Opaque:   d = s                                 (alpha too)
enum class BlendMode { Normal, Additive, Multiply, Opaque };

struct RenderStats {
  int drawCalls = 0;  // backend draws (batches) this frame
  int triangles = 0;
};

class Renderer {
 public:
  // Draws through an SDL renderer (a window's); does not own it. Destroy the Renderer before the
  // SDL renderer: it frees the texture copies it made there.
  explicit Renderer(SDL_Renderer* sdl);
  // Paints into an RGBA32 surface (SDL_PIXELFORMAT_RGBA32) with the built-in rasteriser; does not
  // own the surface, which must outlive the renderer (or be replaced with setTargetSurface()).
  explicit Renderer(SDL_Surface* surface);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The SDL renderer drawing into the target (for a surface: a software renderer made for it).
  SDL_Renderer* sdl() const { return sdl_; }
  // True when painting into a surface with the built-in rasteriser.
  bool isSoftware() const { return surface_ != nullptr; }
  // Software backend only: paints into another RGBA32 surface from now on (e.g. after a resize).
  void setTargetSurface(SDL_Surface* surface);

  // Size of the target in pixels.
  int targetWidth() const;
  int targetHeight() const;

  // World (design units, y up) -> target pixels (y down).
  void setProjection(const AffineTransform& worldToPixels);
  const AffineTransform& getProjection() const { return projection_; }

  void beginFrame(Color4B clearColor);
  void endFrame();  // flushes; the caller presents

  // Null texture: untextured (white) triangles. Indices refer to `vertices`.
  void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                     int indexCount, BlendMode blend);
  // Vertices in the order bottom-left, bottom-right, top-left, top-right.
  void drawQuad(Texture* texture, const Vertex (&quad)[4], BlendMode blend);
  // Sends the pending batch to the backend.
  void flush();

  // Restricts drawing to a world rectangle (intersected with the enclosing clip).
  void pushClipRect(const Rect& worldRect);
  void popClipRect();

  // Draws everything between begin and end into an offscreen layer (transparent), then
  // composites it back over what was there, inside the clip rectangle of that moment (used by
  // LowResolutionNode, and for effects that edit what they drew). Layers nest.
  //   renderer.beginLayer();
  //   ... draw ...
  //   std::vector<uint8_t> px = renderer.readLayer();   // edit px (e.g. mask it)
  //   renderer.endLayer(&px);                           // or endLayer(nullptr): as drawn
  // A scale below 1 gives a low-resolution layer: that fraction of the enclosing target's size on
  // each axis (rounded up), stretched back over it with bilinear filtering. Far cheaper for soft
  // content that covers much of the screen many times over (haze, smoke, glows); hard edges come
  // out blurred. Positions, clip rectangles and getProjection() stay in target pixels: the layer's
  // scale is applied on top of them.
  //   renderer.beginLayer(0.5f); ... draw ... renderer.endLayer(nullptr);
  void beginLayer(float scale = 1);
  // The layer's RGBA pixels (straight alpha, layerWidth() x layerHeight(), rows from the top).
  std::vector<uint8_t> readLayer();
  // Composites the layer (or `replacement`, same size and layout as readLayer()) and drops it.
  void endLayer(const std::vector<uint8_t>* replacement);
  // Size in pixels of the innermost open layer (of the target when none is open).
  int layerWidth() const;
  int layerHeight() const;
  int layerDepth() const;

  // Reads the whole current target (the top layer if one is open) as RGBA, rows from the top.
  std::vector<uint8_t> readPixels();

  const RenderStats& stats() const { return stats_; }

 private:
  struct Batch;
  struct Layer;
  struct SoftLayer;
  struct LayerStore;
  struct SoftQueue;
  void* textureHandle(Texture* texture);
  // Target pixels -> the innermost level's pixels (1 without a low-resolution layer).
  float levelScaleX() const;
  float levelScaleY() const;
  // The clip rectangle in the pixels of a level of w x h at that scale.
  RasterClip levelClip(int w, int h, float sx, float sy) const;
  void updateDrawProjection();
  void applyClip();
  void flushSdl();
  void flushSoftware();
  // Where software batches land: the innermost open layer, else the surface.
  RasterTarget softTarget();
  // Paints the queued software batches (several threads for big frames).
  void runSoftwareQueue();
  void endLayerSdl(const std::vector<uint8_t>* replacement);
  void endLayerSoftware(const std::vector<uint8_t>* replacement);

  friend void forgetTextureEverywhere(Texture* texture);

  SDL_Renderer* sdl_;
  bool ownsSdl_ = false;
  std::vector<Texture*> uploaded_;  // textures with a copy in sdl_ (not retained)
  SDL_Surface* surface_ = nullptr;  // software backend only
  AffineTransform projection_;
  AffineTransform drawProjection_;  // projection_ and the open layers' scale
  std::unique_ptr<Batch> batch_;
  std::vector<Rect> clipStack_;  // in pixels
  std::vector<Layer> layers_;
  std::vector<SoftLayer> softLayers_;
  std::vector<std::unique_ptr<LayerStore>> freeStores_;  // layer memory kept for the next frames
  std::vector<SDL_Texture*> freeTargets_;                // SDL layer textures, likewise
  std::unique_ptr<SoftQueue> queue_;
  RenderStats stats_;
};

// Writes RGBA pixels (rows from the top) to a PNG file; false with a logged message on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine
