// Internal: the software backend's triangle rasteriser and layer compositing.
//
// Paints textured, colour-modulated triangles into an RGBA8 pixel buffer (bytes R, G, B, A; rows
// from the top). Pixel centres are at +0.5; a pixel belongs to a triangle when its centre is inside
// (left and top edges in, right and bottom edges out), so the two triangles of a quad meet without
// gaps or double blending. Texels are sampled nearest, clamped at the texture's edges.
#pragma once

#include <cstdint>

#include "engine/render/renderer.h"

struct SDL_Vertex;

namespace engine {

struct RasterTarget {
  uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  int pitch = 0;  // bytes per row
};

// Pixels [x0, x1) x [y0, y1).
struct RasterClip {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct RasterTexture {
  const uint8_t* pixels = nullptr;  // RGBA8, tightly packed
  int width = 0, height = 0;
};

// Vertex positions in target pixels; texture coordinates normalised. Only rows y with
// y % rowStep == rowPhase are painted, so that several threads can share one target.
void rasterTriangles(const RasterTarget& target, const RasterClip& clip, const RasterTexture& tex,
                     const SDL_Vertex* vertices, const int* indices, int indexCount,
                     BlendMode blend, int rowPhase = 0, int rowStep = 1);

// Fills the clip rectangle with one colour (no blending).
void rasterFill(const RasterTarget& target, const RasterClip& clip, Color4B color);

// Composites `src` (same size as the target) over the target inside the clip; `premultiplied`
// says whether src's colours are premultiplied by its alpha (a layer as drawn) or straight.
void rasterComposite(const RasterTarget& target, const RasterClip& clip, const uint8_t* src,
                     bool premultiplied);

}  // namespace engine
