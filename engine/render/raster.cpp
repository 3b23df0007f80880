/*
 * Fills textured, coloured triangles, solid rectangles and whole layers into RGBA memory on the
 * CPU. rasterTriangles() limits the clip to the target and hands each triangle to
 * rasterTriangle(), which finds the left and right end of each row and calls a span loop
 * specialised for the blend, the colour source and whether texture coordinates need clamping.
 * Layers are laid over a target by rasterComposite() at equal size, or by
 * rasterCompositeStretched(), which reads sampling tables that RasterStretch::build() must have
 * made from the same layer. The SSE2 branches handle four pixels at once and plain loops finish
 * the rest.
 */
#include "engine/render/raster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace engine {

static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN,
              "the rasteriser reads RGBA bytes as little-endian words (R lowest)");

namespace {

// One RGBA pixel as a word: R | G << 8 | B << 16 | A << 24.
inline uint32_t load(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void store(uint8_t* p, uint32_t v) {
  std::memcpy(p, &v, 4);
}
inline uint32_t pack(Color4B c) {
  return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}

// ceil and floor without a libm call (the values here are pixel and fixed-point coordinates, far
// inside the int64 range once clamped).
inline int64_t floorToInt64(double x) {
  // Converting a double that does not fit the integer type is undefined, so the clamp has to come
  // first. The cast then cuts towards zero, and the comparison corrects negative fractions: -1.5
  // becomes -1, which is greater, so the result is -2.
  x = std::clamp(x, -0x1p60, 0x1p60);
  int64_t i = int64_t(x);
  return i - (double(i) > x);
}
inline int ceilToInt(double x) {
  x = std::clamp(x, -0x1p30, 0x1p30);
  int i = int(x);
  return i + (double(i) < x);
}

// round(a * b / 255) for a, b in 0..255.
inline uint32_t mul255(uint32_t a, uint32_t b) {
  // Exact without a division: 200 * 128 + 128 = 25728, plus its own upper part 100 is 25828, and /
  // 256 gives 100 (25600 / 255 = 100.4).
  uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

inline uint32_t modulate(uint32_t t, uint32_t c) {
  return mul255(t & 255, c & 255) | mul255((t >> 8) & 255, (c >> 8) & 255) << 8 |
         mul255((t >> 16) & 255, (c >> 16) & 255) << 16 | mul255(t >> 24, c >> 24) << 24;
}

// Straight source over the target: two channels per multiply. On an opaque target the result is
// straight; on a transparent layer it is premultiplied (see Renderer::readLayer).
inline uint32_t over(uint32_t d, uint32_t s) {
  const uint32_t a = s >> 24;
  // Turns a / 255 into a1 / 256 so that a shift can divide. For a = 128 the weights are 129 and
  // 127; white over opaque black gives 255 * 129 >> 8 = 128, and the alpha below 128 + 127 = 255.
  const uint32_t a1 = a + (a >> 7);  // 0..256, exact at 0 and 255
  const uint32_t ia = 256 - a1;
  // R and B sit 16 bits apart and the two weights add up to 256, so neither sum exceeds 255 * 256
  // and nothing carries into the neighbouring channel.
  const uint32_t rb = (((s & 0xFF00FFu) * a1 + (d & 0xFF00FFu) * ia) >> 8) & 0xFF00FFu;
  const uint32_t g = (((s & 0xFF00u) * a1 + (d & 0xFF00u) * ia) >> 8) & 0xFF00u;
  // +255 rounds up so that an opaque target stays exactly opaque.
  const uint32_t oa = std::min(255u, a + (((d >> 24) * ia + 255) >> 8));
  return rb | g | oa << 24;
}

struct BlendNormal {
  static inline void put(uint8_t* p, uint32_t s) {
    const uint32_t a = s >> 24;
    // Both tests are shortcuts: over() gives the same pixel for alpha 0 and 255, but needs a read
    // and multiplications.
    if (a == 0) return;
    store(p, a == 255 ? s : over(load(p), s));
  }
};

// Blends R, G and B one by one with channel(target, source, source alpha); the target's alpha
// stays. A fully transparent source leaves the pixel alone.
template <class Channel>
inline void putPerChannel(uint8_t* p, uint32_t s, Channel channel) {
  const uint32_t a = s >> 24;
  if (a == 0) return;
  const uint32_t d = load(p);
  uint32_t out = d & 0xFF000000u;
  for (int sh = 0; sh < 24; sh += 8) out |= channel((d >> sh) & 255, (s >> sh) & 255, a) << sh;
  store(p, out);
}

struct BlendAdditive {
  static inline void put(uint8_t* p, uint32_t s) {
    putPerChannel(
        p, s, [](uint32_t d, uint32_t c, uint32_t a) { return std::min(d + mul255(c, a), 255u); });
  }
};

// The factor moves from the source colour towards 255 as alpha falls, so a faint source hardly
// darkens: black at alpha 128 has the factor 127 and turns 200 into 100.
struct BlendMultiply {
  static inline void put(uint8_t* p, uint32_t s) {
    putPerChannel(
        p, s, [](uint32_t d, uint32_t c, uint32_t a) { return mul255(d, mul255(c, a) + 255 - a); });
  }
};

// Replaces the pixel, alpha included, even where the source is fully transparent.
struct BlendOpaque {
  static inline void put(uint8_t* p, uint32_t s) { store(p, s); }
};

enum class Source {
  Texel,      // the texel as it is (white, opaque vertices)
  Modulated,  // the texel times one vertex colour
  Faded,      // the texel with its alpha times one vertex alpha (white vertices)
  Gouraud,    // the texel times the colour interpolated across the triangle
  Constant,   // one colour for every pixel (untextured, one vertex colour)
};

// rasterTriangle() sets the gradients once per triangle and the start values once per row;
// spanLoop() steps copies of them. Faded spans also read color, for its alpha.
struct SpanParams {
  const RasterTexture* tex;
  double u, v, dudx, dvdx;  // texels at the first pixel centre, and per pixel
  float r, g, b, a, drdx, dgdx, dbdx, dadx;
  uint32_t color;  // Modulated: the colour; Constant: the pixel
};

#ifdef __SSE2__
// Four straight source pixels over four target pixels, the same arithmetic as over().
inline void over4(uint8_t* p, __m128i s) {
  const __m128i alphaBits = _mm_set1_epi32(int(0xFF000000u));
  const __m128i sa = _mm_and_si128(s, alphaBits);
  // movemask yields one bit per byte, so 0xFFFF means that all four pixels passed the comparison.
  // Groups that are wholly transparent or wholly opaque skip the blend.
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, _mm_setzero_si128())) == 0xFFFF) return;
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, alphaBits)) == 0xFFFF) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), s);
    return;
  }
  const __m128i zero = _mm_setzero_si128();
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Colour lanes use a1 = a + a / 128; the alpha lane uses 256 so that it comes out as
  // a + (da * (256 - a1) + 255) / 256.
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i alphaLane256 = _mm_set_epi16(256, 0, 0, 0, 256, 0, 0, 0);
  const __m128i full = _mm_set1_epi16(256);
  const __m128i alphaRound = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  auto half = [&](__m128i s16, __m128i d16) {
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
    __m128i a1 = _mm_add_epi16(a, _mm_srli_epi16(a, 7));
    __m128i ia = _mm_sub_epi16(full, a1);
    __m128i m = _mm_or_si128(_mm_and_si128(a1, colourLanes), alphaLane256);
    // Saturating: the alpha lane may pass 255 * 256 and is then opaque.
    __m128i sum = _mm_adds_epu16(_mm_mullo_epi16(s16, m), _mm_mullo_epi16(d16, ia));
    sum = _mm_adds_epu16(sum, alphaRound);
    return _mm_srli_epi16(sum, 8);
  };
  const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
  const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
}
#endif

#ifdef __SSE2__
// modulate() of four pixels by one colour, given as 16-bit lanes for two pixels: the same rounding.
inline __m128i modulate4(__m128i t, __m128i colour16) {
  const __m128i zero = _mm_setzero_si128();
  auto half = [&](__m128i t16) {
    const __m128i m = _mm_add_epi16(_mm_mullo_epi16(t16, colour16), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_epi16(m, 8)), 8);
  };
  return _mm_packus_epi16(half(_mm_unpacklo_epi8(t, zero)), half(_mm_unpackhi_epi8(t, zero)));
}
#endif

// One loop per blend B, source S and clamping mode. Without Clamp the texel indices are used
// unchecked, so a caller must have shown that the whole span stays inside the texture, as
// rasterTriangle() does. p points at the first pixel and advances 4 bytes per pixel.
template <class B, Source S, bool Clamp>
void spanLoop(uint8_t* p, int count, const SpanParams& sp) {
  // Writes `count` pixels, each finish(fetch()), four at a time where the blend allows it.
  auto write = [&](auto&& fetch, auto&& finish) {
    // i and p are shared: the vector loops take groups of four and the plain loop at the end does
    // the 0 to 3 left over, or the whole span for other blends. fetch() and finish() may step
    // their state, so each must run once per pixel, left to right.
    int i = 0;
#ifdef __SSE2__
    if constexpr (std::is_same_v<B, BlendNormal> &&
                  (S == Source::Modulated || S == Source::Faded)) {
      // One colour for the whole span: four texels modulated at once (a faded span's colour is
      // white, which leaves R, G and B as they are).
      const uint32_t c = S == Source::Faded ? (sp.color | 0xFFFFFFu) : sp.color;
      const __m128i colour16 = _mm_set_epi16(
          short(c >> 24), short((c >> 16) & 255), short((c >> 8) & 255), short(c & 255),
          short(c >> 24), short((c >> 16) & 255), short((c >> 8) & 255), short(c & 255));
      for (; i + 4 <= count; i += 4, p += 16) {
        // Separate variables fix the order of the calls; as arguments of _mm_set_epi32 they could
        // run in any order and swap texels.
        uint32_t t0 = fetch(), t1 = fetch(), t2 = fetch(), t3 = fetch();
        over4(p, modulate4(_mm_set_epi32(int(t3), int(t2), int(t1), int(t0)), colour16));
      }
    } else if constexpr (std::is_same_v<B, BlendNormal>) {
      for (; i + 4 <= count; i += 4, p += 16) {
        uint32_t s0 = finish(fetch()), s1 = finish(fetch()), s2 = finish(fetch()),
                 s3 = finish(fetch());
        over4(p, _mm_set_epi32(int(s3), int(s2), int(s1), int(s0)));
      }
    }
#endif
    for (; i < count; ++i, p += 4) B::put(p, finish(fetch()));
  };
  if constexpr (S == Source::Constant) {
    write([&] { return sp.color; }, [](uint32_t t) { return t; });
  } else {
    const RasterTexture& tex = *sp.tex;
    const int w = tex.width, h = tex.height;
    const uint8_t* texels = tex.pixels;
    // 16.16 fixed point, 64-bit so that no triangle, however thin, can overflow it.
    auto fixed = [](double f) { return floorToInt64(std::clamp(f * 65536.0, -0x1p46, 0x1p46)); };
    int64_t U = fixed(sp.u), V = fixed(sp.v);
    // Adding half a unit makes floor round the step to the nearest 1/65536, so a span strays by at
    // most half a unit per pixel, which the margin in rasterTriangle() covers.
    const int64_t dU = fixed(sp.dudx + 0.5 / 65536), dV = fixed(sp.dvdx + 0.5 / 65536);
    float r = sp.r, g = sp.g, b = sp.b, a = sp.a;
    auto finish = [&](uint32_t t) {
      if constexpr (S == Source::Modulated) {
        return modulate(t, sp.color);
      } else if constexpr (S == Source::Faded) {
        return (t & 0xFFFFFFu) | mul255(t >> 24, sp.color >> 24) << 24;
      } else if constexpr (S == Source::Gouraud) {
        // Rounding can carry a colour slightly past its vertices' values, so it is clamped before
        // the cast; + 0.5 then rounds to nearest.
        auto q = [](float f) { return uint32_t(std::clamp(f, 0.0f, 255.0f) + 0.5f); };
        t = modulate(t, q(r) | q(g) << 8 | q(b) << 16 | q(a) << 24);
        r += sp.drdx, g += sp.dgdx, b += sp.dbdx, a += sp.dadx;
        return t;
      } else {
        return t;
      }
    };
    auto column = [&](int64_t x) {
      // Coordinates outside the texture repeat its edge texel. The shift by 16 rounds down, so
      // -0.25 becomes column -1 and is clamped to 0.
      if constexpr (Clamp) x = std::clamp<int64_t>(x, 0, w - 1);
      return std::size_t(x) * 4;
    };
    auto rowOf = [&](int64_t y) {
      if constexpr (Clamp) y = std::clamp<int64_t>(y, 0, h - 1);
      return texels + std::size_t(y) * w * 4;
    };
    if (dV == 0) {
      // One texture row for the whole span (unrotated sprites).
      const uint8_t* row = rowOf(V >> 16);
      write(
          [&] {
            uint32_t t = load(row + column(U >> 16));
            U += dU;
            return t;
          },
          finish);
    } else {
      write(
          [&] {
            uint32_t t = load(rowOf(V >> 16) + column(U >> 16));
            U += dU, V += dV;
            return t;
          },
          finish);
    }
  }
}

using SpanFn = void (*)(uint8_t*, int, const SpanParams&);

template <class B>
SpanFn pickSpan(Source s, bool clamp) {
  switch (s) {
    case Source::Texel:
      return clamp ? spanLoop<B, Source::Texel, true> : spanLoop<B, Source::Texel, false>;
    case Source::Modulated:
      return clamp ? spanLoop<B, Source::Modulated, true> : spanLoop<B, Source::Modulated, false>;
    case Source::Faded:
      return clamp ? spanLoop<B, Source::Faded, true> : spanLoop<B, Source::Faded, false>;
    case Source::Gouraud:
      return clamp ? spanLoop<B, Source::Gouraud, true> : spanLoop<B, Source::Gouraud, false>;
    case Source::Constant:
      return spanLoop<B, Source::Constant, false>;
  }
  return nullptr;
}

SpanFn pickSpan(BlendMode blend, Source s, bool clamp) {
  switch (blend) {
    case BlendMode::Normal:
      return pickSpan<BlendNormal>(s, clamp);
    case BlendMode::Additive:
      return pickSpan<BlendAdditive>(s, clamp);
    case BlendMode::Multiply:
      return pickSpan<BlendMultiply>(s, clamp);
    case BlendMode::Opaque:
      return pickSpan<BlendOpaque>(s, clamp);
  }
  return nullptr;
}

inline uint32_t colorWord(const SDL_Color& c) {
  return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}

// Sorted top to bottom, ties left to right, so an edge shared by two triangles is walked from
// the same end in both and lands on exactly the same pixels.
inline bool above(const SDL_Vertex* a, const SDL_Vertex* b) {
  return a->position.y < b->position.y ||
         (a->position.y == b->position.y && a->position.x < b->position.x);
}

struct Edge {
  double x0, y0, slope;
  Edge(const SDL_Vertex* p, const SDL_Vertex* q) {
    x0 = p->position.x;
    y0 = p->position.y;
    double dy = double(q->position.y) - y0;
    // p must be the upper end. A horizontal edge gets slope 0 in place of a division by zero; no
    // row centre falls between its ends, so rasterTriangle() does not evaluate it.
    slope = dy > 0 ? (double(q->position.x) - x0) / dy : 0;
  }
  double xAt(double y) const { return x0 + (y - y0) * slope; }
};

// Draws one triangle row by row, taking the pixels whose centres lie inside. clip must already lie
// within the target, since no address is checked again.
void rasterTriangle(const RasterTarget& target, const RasterClip& clip, const RasterTexture& tex,
                    const SDL_Vertex* v0, const SDL_Vertex* v1, const SDL_Vertex* v2,
                    BlendMode blend, int rowPhase, int rowStep) {
  const SDL_Vertex *a = v0, *b = v1, *c = v2;
  if (above(b, a)) std::swap(a, b);
  if (above(c, b)) std::swap(b, c);
  if (above(b, a)) std::swap(a, b);

  const double ax = a->position.x, ay = a->position.y;
  const double e1x = double(b->position.x) - ax, e1y = double(b->position.y) - ay;
  const double e2x = double(c->position.x) - ax, e2y = double(c->position.y) - ay;
  const double area = e1x * e2y - e2x * e1y;
  // area is twice the signed area and divides the gradients below. Either sign is accepted, so the
  // winding does not matter; a flat triangle or one with a non-finite area is dropped.
  if (std::fabs(area) < 1e-9 || !std::isfinite(area)) return;

  // A row counts when its centre lies in [top, bottom). From 10.2 to 12.5 these are rows 10 and
  // 11; row 12, centred on 12.5, goes to a triangle that starts there, so neighbours neither
  // overlap nor leave a gap.
  int yStart = std::max(clip.y0, ceilToInt(ay - 0.5));
  int yEnd = std::min(clip.y1, ceilToInt(double(c->position.y) - 0.5));
  // Moves down to the first row that is rowPhase modulo rowStep. The remainder can be negative,
  // hence the second one: yStart 5, phase 0, step 2 gives -1, then 1, so row 6.
  if (rowStep > 1) yStart += ((rowPhase - yStart) % rowStep + rowStep) % rowStep;
  if (yStart >= yEnd) return;

  // Attribute gradients from the plane through the three vertices.
  auto gradient = [&](double fa, double fb, double fc, double& dx, double& dy) {
    const double d1 = fb - fa, d2 = fc - fa;
    dx = (d1 * e2y - d2 * e1y) / area;
    dy = (d2 * e1x - d1 * e2x) / area;
  };
  const double tw = tex.width, th = tex.height;
  const double ua = a->tex_coord.x * tw, va = a->tex_coord.y * th;
  double dudx, dudy, dvdx, dvdy;
  gradient(ua, b->tex_coord.x * tw, c->tex_coord.x * tw, dudx, dudy);
  gradient(va, b->tex_coord.y * th, c->tex_coord.y * th, dvdx, dvdy);

  SpanParams sp{};
  sp.tex = &tex;
  sp.dudx = dudx;
  sp.dvdx = dvdx;
  const uint32_t ca = colorWord(a->color), cb = colorWord(b->color), cc = colorWord(c->color);
  Source source;
  double cdx[4] = {}, cdy[4] = {};
  if (ca == cb && cb == cc) {
    // Every coordinate in a 1x1 texture leads to the same texel, so the product is computed once
    // here.
    if (tex.width == 1 && tex.height == 1) {
      source = Source::Constant;
      sp.color = modulate(load(tex.pixels), ca);
    } else if (ca == 0xFFFFFFFFu) {
      source = Source::Texel;
    } else {
      source = (ca & 0xFFFFFFu) == 0xFFFFFFu ? Source::Faded : Source::Modulated;
      sp.color = ca;
    }
  } else {
    source = Source::Gouraud;
    const SDL_Color &A = a->color, &B = b->color, &C = c->color;
    gradient(A.r, B.r, C.r, cdx[0], cdy[0]);
    gradient(A.g, B.g, C.g, cdx[1], cdy[1]);
    gradient(A.b, B.b, C.b, cdx[2], cdy[2]);
    gradient(A.a, B.a, C.a, cdx[3], cdy[3]);
    sp.drdx = float(cdx[0]), sp.dgdx = float(cdx[1]), sp.dbdx = float(cdx[2]),
    sp.dadx = float(cdx[3]);
  }
  const SpanFn clamped = pickSpan(blend, source, true);
  const SpanFn unclamped = pickSpan(blend, source, false);

  const Edge longEdge(a, c), upper(a, b), lower(b, c);
  const double by = b->position.y;
  const double lim = 2.0 / 65536;  // room for the fixed-point steps' rounding, per pixel
  for (int y = yStart; y < yEnd; y += rowStep) {
    const double yc = y + 0.5;
    const double xl = longEdge.xAt(yc);
    // The long edge runs the whole height; the other side changes from upper to lower at b. b may
    // lie to the left or right of the long edge, so the two are sorted by x below.
    const double xs = yc < by ? upper.xAt(yc) : lower.xAt(yc);
    const double lo = std::min(xl, xs), hi = std::max(xl, xs);
    const int x0 = std::max(clip.x0, ceilToInt(lo - 0.5));
    const int x1 = std::min(clip.x1, ceilToInt(hi - 0.5));
    if (x0 >= x1) continue;
    // Start values are computed from corner a for each row, not stepped from the row before, so no
    // error builds up and skipped or clipped rows do not matter.
    const double fx = x0 + 0.5 - ax, fy = yc - ay;
    sp.u = ua + dudx * fx + dudy * fy;
    sp.v = va + dvdx * fx + dvdy * fy;
    bool inside = true;
    if (source != Source::Constant) {
      // Affine along the span: the ends decide whether any texel index can leave the texture.
      const double n = x1 - x0 - 1;
      const double u1 = sp.u + dudx * n, v1 = sp.v + dvdx * n;
      // The margin grows with the span: 100 pixels need 200 / 65536, about 0.003 texels, from each
      // texture edge. A span that comes closer takes the clamped loop.
      const double room = lim * (n + 1);
      inside = std::min(sp.u, u1) >= room && std::max(sp.u, u1) < tw - room &&
               std::min(sp.v, v1) >= room && std::max(sp.v, v1) < th - room;
    }
    if (source == Source::Gouraud) {
      sp.r = float(a->color.r + cdx[0] * fx + cdy[0] * fy);
      sp.g = float(a->color.g + cdx[1] * fx + cdy[1] * fy);
      sp.b = float(a->color.b + cdx[2] * fx + cdy[2] * fy);
      sp.a = float(a->color.a + cdx[3] * fx + cdy[3] * fy);
    }
    uint8_t* row = target.pixels + std::size_t(y) * target.pitch + std::size_t(x0) * 4;
    (inside ? unclamped : clamped)(row, x1 - x0, sp);
  }
}

}  // namespace

void rasterTriangles(const RasterTarget& target, const RasterClip& clip, const RasterTexture& tex,
                     const SDL_Vertex* vertices, const int* indices, int indexCount,
                     BlendMode blend, int rowPhase, int rowStep) {
  if (!target.pixels || !tex.pixels || tex.width <= 0 || tex.height <= 0) return;
  // After this the clip lies within the target, which rasterTriangle() relies on. Indices are not
  // checked against the vertex array, so that is up to the caller, and an incomplete last triple
  // is ignored.
  RasterClip c{std::max(clip.x0, 0), std::max(clip.y0, 0), std::min(clip.x1, target.width),
               std::min(clip.y1, target.height)};
  if (c.x0 >= c.x1 || c.y0 >= c.y1) return;
  for (int i = 0; i + 2 < indexCount; i += 3)
    rasterTriangle(target, c, tex, &vertices[indices[i]], &vertices[indices[i + 1]],
                   &vertices[indices[i + 2]], blend, rowPhase, std::max(rowStep, 1));
}

// Overwrites without blending, alpha included. An empty or outside clip leaves the loops nothing
// to do.
void rasterFill(const RasterTarget& target, const RasterClip& clip, Color4B color) {
  const int x0 = std::max(clip.x0, 0), x1 = std::min(clip.x1, target.width);
  const int y0 = std::max(clip.y0, 0), y1 = std::min(clip.y1, target.height);
  const uint32_t word = pack(color);
  for (int y = y0; y < y1; ++y) {
    uint8_t* p = target.pixels + std::size_t(y) * target.pitch + std::size_t(x0) * 4;
    for (int x = x0; x < x1; ++x, p += 4) store(p, word);
  }
}

// src is a layer laid out like the target, pixel for pixel, but with target.width pixels per row
// and no padding, while the target's rows are pitch bytes apart.
void rasterComposite(const RasterTarget& target, const RasterClip& clip, const uint8_t* src,
                     bool premultiplied, int rowPhase, int rowStep) {
  const int x0 = std::max(clip.x0, 0), x1 = std::min(clip.x1, target.width);
  int y0 = std::max(clip.y0, 0);
  const int y1 = std::min(clip.y1, target.height);
  rowStep = std::max(rowStep, 1);
  y0 += ((rowPhase - y0) % rowStep + rowStep) % rowStep;
  for (int y = y0; y < y1; y += rowStep) {
    uint8_t* p = target.pixels + std::size_t(y) * target.pitch + std::size_t(x0) * 4;
    const uint8_t* s = src + (std::size_t(y) * target.width + x0) * 4;
    for (int x = x0; x < x1; ++x, p += 4, s += 4) {
      const uint32_t sw = load(s), a = sw >> 24;
      if (a == 0) continue;
      if (!premultiplied) {
        store(p, a == 255 ? sw : over(load(p), sw));
        continue;
      }
      const uint32_t d = load(p);
      uint32_t out = 0;
      for (int sh = 0; sh < 24; sh += 8) {
        // A premultiplied source already holds colour times alpha, so it is added as is. min()
        // catches a colour above its alpha; the alpha sum below needs no cap, as a + (255 - a) is
        // the most it can be.
        uint32_t v = ((sw >> sh) & 255) + mul255((d >> sh) & 255, 255 - a);
        out |= std::min(v, 255u) << sh;
      }
      out |= (a + mul255(d >> 24, 255 - a)) << 24;
      store(p, out);
    }
  }
}

// Prepares tables for stretching a sw by sh layer to tw by th: two source indices and a weight per
// target column and row, and the used part of each source row. That part is read from src, so
// after drawing into the layer the tables must be built again.
void RasterStretch::build(const uint8_t* src, int sw, int sh, int tw, int th) {
  sourceWidth = sw, sourceHeight = sh;
  // Target pixel centre x + 0.5 lies at (x + 0.5) * sw / tw in the layer, whose pixel centres are
  // at i + 0.5; outside the outer centres both taps are the edge pixel.
  auto taps = [](int sn, int tn, std::vector<int>& first, std::vector<int>& second, auto&& weight) {
    first.resize(std::size_t(tn));
    second.resize(std::size_t(tn));
    const double step = double(sn) / tn;
    for (int t = 0; t < tn; ++t) {
      // For 2 pixels stretched to 4, t = 1 gives u = 0.25: taps 0 and 1, weight 64 of 256. t = 0
      // gives u = -0.25: both taps clamp to 0, so the weight of 192 changes nothing.
      const double u = (t + 0.5) * step - 0.5;
      const int i = int(std::floor(u));
      first[t] = std::clamp(i, 0, sn - 1);
      second[t] = std::clamp(i + 1, 0, sn - 1);
      weight(t, uint32_t(std::lround((u - i) * 256)));
    }
  };
  colWeight.resize(std::size_t(tw));
  // Repeats the weight in four 16-bit lanes, one per channel, so that two neighbouring entries
  // fill an SSE register.
  taps(sw, tw, col0, col1,
       [&](int t, uint32_t w) { colWeight[t] = uint64_t(w) * 0x0001000100010001ull; });
  rowWeight.resize(std::size_t(th));
  taps(sh, th, row0, row1, [&](int t, uint32_t w) { rowWeight[t] = int(w); });
  rowFirst.resize(std::size_t(sh));
  rowEnd.resize(std::size_t(sh));
  for (int y = 0; y < sh; ++y) {
    const uint8_t* row = src + std::size_t(y) * sw * 4;
    // Finds the columns [first, end) outside which the row is transparent. A row with nothing in
    // it gets 0 and 0, and rowEnd == 0 is how rasterCompositeStretched() recognises it.
    int first = 0, end = sw;
    while (first < sw && row[first * 4 + 3] == 0) ++first;
    while (end > first && row[(end - 1) * 4 + 3] == 0) --end;
    rowFirst[y] = first < sw ? first : 0;
    rowEnd[y] = first < sw ? end : 0;
  }
}

namespace {

// (a * (256 - w) + b * w) / 256 per channel, rounded; w in 0..256.
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t w) {
  // w = 0 gives a and w = 256 gives b unchanged. With 100, 200 and w = 64: (19200 + 12800 + 128)
  // >> 8 = 125.
  const uint32_t iw = 256 - w;
  const uint32_t rb = (((a & 0xFF00FFu) * iw + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
  const uint32_t ga =
      (((a >> 8) & 0xFF00FFu) * iw + ((b >> 8) & 0xFF00FFu) * w + 0x800080u) & 0xFF00FF00u;
  return rb | ga;
}

// A premultiplied source over the target: d = s + d * (255 - sa) / 255, alpha included.
inline uint32_t overPremultiplied(uint32_t d, uint32_t s) {
  const uint32_t ia = 255 - (s >> 24);
  uint32_t out = 0;
  for (int sh = 0; sh < 32; sh += 8)
    out |= std::min(((s >> sh) & 255) + mul255((d >> sh) & 255, ia), 255u) << sh;
  return out;
}

#ifdef __SSE2__
// round(x * y / 255) in 16-bit lanes holding 0..255.
inline __m128i mul255x8(__m128i x, __m128i y) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
// (a * (256 - w) + b * w + 128) / 256 in 16-bit lanes.
inline __m128i lerpx8(__m128i a, __m128i b, __m128i w) {
  const __m128i iw = _mm_sub_epi16(_mm_set1_epi16(256), w);
  const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, iw), _mm_mullo_epi16(b, w));
  return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}
#endif

// One layer row pair mixed vertically into `out`, columns [x0, x1).
void mixRows(const uint8_t* r0, const uint8_t* r1, uint32_t w, int x0, int x1, uint32_t* out) {
  int x = x0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128(), wv = _mm_set1_epi16(short(w));
  for (; x + 4 <= x1; x += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + x * 4));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + x * 4));
    const __m128i lo = lerpx8(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), wv);
    const __m128i hi = lerpx8(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), wv);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; x < x1; ++x) out[x] = lerp(load(r0 + x * 4), load(r1 + x * 4), w);
}

}  // namespace

// Draws a premultiplied layer through the tables from RasterStretch::build(). Each target row
// first mixes its two layer rows into scratch, which needs sourceWidth entries, then mixes two
// scratch columns per pixel and lays the result over the target.
void rasterCompositeStretched(const RasterTarget& target, const RasterClip& clip,
                              const uint8_t* src, const RasterStretch& st, uint32_t* scratch,
                              int rowPhase, int rowStep) {
  const int sw = st.sourceWidth;
  // Tables made for a smaller target would be read past their end, so nothing is drawn with them.
  if (!target.pixels || !src || sw <= 0 || st.sourceHeight <= 0 ||
      int(st.col0.size()) < target.width || int(st.row0.size()) < target.height)
    return;
  const int cx0 = std::max(clip.x0, 0), cx1 = std::min(clip.x1, target.width);
  int y0 = std::max(clip.y0, 0);
  const int y1 = std::min(clip.y1, target.height);
  rowStep = std::max(rowStep, 1);
  y0 += ((rowPhase - y0) % rowStep + rowStep) % rowStep;
  for (int y = y0; y < y1; y += rowStep) {
    const int r0 = st.row0[y], r1 = st.row1[y];
    const bool any0 = st.rowEnd[r0] > 0, any1 = st.rowEnd[r1] > 0;
    if (!any0 && !any1) continue;
    // An empty row stores 0 and 0, which would wrongly pull lo to 0, so it takes part only if it
    // has content.
    int lo = any0 ? st.rowFirst[r0] : st.rowFirst[r1];
    int hi = any0 ? st.rowEnd[r0] : st.rowEnd[r1];
    if (any0 && any1) lo = std::min(lo, st.rowFirst[r1]), hi = std::max(hi, st.rowEnd[r1]);
    // Every tap of a target pixel that touches [lo, hi) lies in [lo - 1, hi].
    const int mix0 = std::max(lo - 1, 0), mix1 = std::min(hi + 1, sw);
    // Columns of scratch outside [mix0, mix1) may still hold an earlier row, so the loops below
    // must not read them.
    mixRows(src + std::size_t(r0) * sw * 4, src + std::size_t(r1) * sw * 4,
            uint32_t(st.rowWeight[y]), mix0, mix1, scratch);
    // The target columns whose right tap reaches lo and whose left tap lies before hi.
    int x = int(std::lower_bound(st.col1.begin(), st.col1.begin() + target.width, lo) -
                st.col1.begin());
    // Binary search works because the taps never decrease from left to right. For a layer 4 wide
    // stretched to 8 with content in column 2 alone, lo = 2 and hi = 3 give target columns 3 to 6.
    const int xEnd = int(std::lower_bound(st.col0.begin(), st.col0.begin() + target.width, hi) -
                         st.col0.begin());
    x = std::max(x, cx0);
    const int x1 = std::min(xEnd, cx1);
    uint8_t* p = target.pixels + std::size_t(y) * target.pitch + std::size_t(x) * 4;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBits = _mm_set1_epi32(int(0xFF000000u));
    for (; x + 4 <= x1; x += 4, p += 16) {
      const int* c0 = &st.col0[x];
      const int* c1 = &st.col1[x];
      const __m128i a = _mm_set_epi32(int(scratch[c0[3]]), int(scratch[c0[2]]), int(scratch[c0[1]]),
                                      int(scratch[c0[0]]));
      const __m128i b = _mm_set_epi32(int(scratch[c1[3]]), int(scratch[c1[2]]), int(scratch[c1[1]]),
                                      int(scratch[c1[0]]));
      const __m128i w01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&st.colWeight[x]));
      const __m128i w23 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&st.colWeight[x + 2]));
      const __m128i slo = lerpx8(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), w01);
      const __m128i shi = lerpx8(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), w23);
      const __m128i s = _mm_packus_epi16(slo, shi);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaBits), zero)) == 0xFFFF) continue;
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      // 255 - alpha of each pixel, in all four of its lanes.
      auto inverseAlpha = [](__m128i s16) {
        const __m128i a16 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
        return _mm_sub_epi16(_mm_set1_epi16(255), a16);
      };
      const __m128i dlo = mul255x8(_mm_unpacklo_epi8(d, zero), inverseAlpha(slo));
      const __m128i dhi = mul255x8(_mm_unpackhi_epi8(d, zero), inverseAlpha(shi));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_adds_epu8(s, _mm_packus_epi16(dlo, dhi)));
    }
#endif
    for (; x < x1; ++x, p += 4) {
      // The lowest lane is the plain weight; it needs 9 bits because 256 is a possible value.
      const uint32_t s =
          lerp(scratch[st.col0[x]], scratch[st.col1[x]], uint32_t(st.colWeight[x] & 0x1FF));
      if ((s >> 24) == 0) continue;
      store(p, overPremultiplied(load(p), s));
    }
  }
}

void unpremultiply(uint8_t* rgba, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, rgba += 4) {
    const uint32_t a = rgba[3];
    // Alpha 0 cannot be divided by and 255 changes nothing. min() matters when a colour exceeds
    // its alpha; otherwise 64 at alpha 128 gives 16320 / 128 = 127, rounded down.
    if (a == 0 || a == 255) continue;
    for (int c = 0; c < 3; ++c) rgba[c] = uint8_t(std::min(255u, rgba[c] * 255u / a));
  }
}

void premultiply(uint8_t* rgba, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, rgba += 4) {
    const uint32_t a = rgba[3];
    // Alpha 255 leaves colours as they are; alpha 0 turns them to 0, and unpremultiply() cannot
    // bring those back.
    if (a == 255) continue;
    for (int c = 0; c < 3; ++c) rgba[c] = uint8_t(mul255(rgba[c], a));
  }
}

}  // namespace engine
