// Internal: the software backend's triangle rasteriser and layer compositing.
//
// Paints textured, colour-modulated triangles into an RGBA8 pixel buffer (bytes R, G, B, A; rows
// from the top). Pixel centres are at +0.5; a pixel belongs to a triangle when its centre is inside
// (left and top edges in, right and bottom edges out), so the two triangles of a quad meet without
// gaps or double blending. Texels are sampled nearest, clamped at the texture's edges.
// Every painting call takes a row phase and step: only rows y with y % rowStep == rowPhase are
// painted, so that several threads can share one target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

// Vertex positions in target pixels; texture coordinates normalised.
void rasterTriangles(const RasterTarget& target, const RasterClip& clip, const RasterTexture& tex,
                     const SDL_Vertex* vertices, const int* indices, int indexCount,
                     BlendMode blend, int rowPhase = 0, int rowStep = 1);

// Fills the clip rectangle with one colour (no blending).
void rasterFill(const RasterTarget& target, const RasterClip& clip, Color4B color);

// Composites `src` (same size as the target) over the target inside the clip; `premultiplied`
// says whether src's colours are premultiplied by its alpha (a layer as drawn) or straight.
void rasterComposite(const RasterTarget& target, const RasterClip& clip, const uint8_t* src,
                     bool premultiplied, int rowPhase = 0, int rowStep = 1);

// How a smaller premultiplied layer stretches over the whole target with bilinear filtering: for
// each target column and row, the two layer pixels it mixes and the weight (0..256) of the second
// one, sampled at the pixel centres; and for each layer row the columns that hold anything.
// Built once per composite, then read by every painting thread.
struct RasterStretch {
  int sourceWidth = 0, sourceHeight = 0;
  std::vector<int> col0, col1, row0, row1;
  std::vector<uint64_t> colWeight;  // the weight four times, as 16-bit lanes
  std::vector<int> rowWeight;
  std::vector<int> rowFirst, rowEnd;  // non-transparent layer columns [first, end); empty: end 0

  // For a `src` of sw x sh (premultiplied RGBA8, tightly packed) over a tw x th target.
  void build(const uint8_t* src, int sw, int sh, int tw, int th);
};

// Composites the premultiplied `src` that `stretch` was built for over the target inside the
// clip, filtered. `scratch` holds at least stretch.sourceWidth words (one per painting thread).
void rasterCompositeStretched(const RasterTarget& target, const RasterClip& clip,
                              const uint8_t* src, const RasterStretch& stretch, uint32_t* scratch,
                              int rowPhase = 0, int rowStep = 1);

// Straight colours from premultiplied ones (or the reverse), in place: RGBA8, `count` pixels.
void unpremultiply(uint8_t* rgba, std::size_t count);
void premultiply(uint8_t* rgba, std::size_t count);

}  // namespace engine
