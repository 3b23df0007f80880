/*
 * Maps rectangles through affine transforms and inverts such transforms.
 */
#include "engine/math/geometry.h"

#include <algorithm>

namespace engine {

// Rotation or shear can make any corner the extreme one, so all four are mapped and boxed.
Rect AffineTransform::apply(const Rect& r) const {
  Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
               apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& q : p) {
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::inverse() const {
  float det = a * d - b * c;
  if (det == 0) return identity();
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  // Undoes the translation through the inverted linear part: scale 2 with tx 10 gives 0.5 and -5.
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

}  // namespace engine
