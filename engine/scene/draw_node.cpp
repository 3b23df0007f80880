/*
 * Turns lines, outlines and filled shapes into coloured triangles, kept in the node's own
 * coordinates until the next clear. Outlines go through stroke and fills through drawPolygon; both
 * append to one shared vertex list and one index list, so shapes added later are drawn over
 * earlier ones in a single renderer call. Drawing and the two queries, isEmpty and getDrawBounds,
 * first let a stale node rebuild its shapes. The transform, tint and opacity are applied to a
 * scratch copy at draw time, so the stored shapes stay unchanged from frame to frame.
 */
#include "engine/scene/draw_node.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The left-hand unit normal of the segment a -> b.
Vec2 normalOf(Vec2 a, Vec2 b) {
  Vec2 d = (b - a).normalized();
  return {-d.y, d.x};
}

// Points around a circle, counter-clockwise from +x.
std::vector<Vec2> circlePoints(Vec2 center, float radius, int segments) {
  // Fewer than three points enclose no area. The first point is not repeated at the end; callers
  // close the ring themselves.
  segments = std::max(segments, 3);
  std::vector<Vec2> points(static_cast<std::size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    float a = 2 * kPi * float(i) / float(segments);
    points[std::size_t(i)] = center + Vec2(std::cos(a), std::sin(a)) * radius;
  }
  return points;
}

}  // namespace

int DrawNode::addVertex(Vec2 p, Color4B color) {
  vertices_.push_back(Vertex{p, {0, 0}, color});
  return int(vertices_.size()) - 1;
}

void DrawNode::addTriangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

// Each remaining point becomes two vertices, half a width to either side of the path, and
// neighbouring pairs are joined by two triangles. Corner vertices are shared, so a translucent
// line does not double up at an ordinary joint.
void DrawNode::stroke(const Vec2* points, int count, bool closed, Color4B color, float width) {
  // Written as a negation so that a NaN width is rejected too.
  if (!points || count < 2 || !(width > 0)) return;
  std::vector<Vec2> p;
  p.reserve(std::size_t(count));
  // Repeated neighbours go first, because a segment without length has no direction to take a
  // normal from.
  for (int i = 0; i < count; ++i)
    if (p.empty() || !p.back().equals(points[i])) p.push_back(points[i]);
  if (closed && p.size() > 2 && p.front().equals(p.back())) p.pop_back();
  const int n = int(p.size());
  if (n < 2) return;
  if (n < 3) closed = false;  // two points closed are one line

  const float hw = width / 2;
  // Indices are absolute, so they start from the vertices that earlier shapes already added.
  const int base = int(vertices_.size());
  for (int i = 0; i < n; ++i) {
    const bool hasPrev = closed || i > 0;
    const bool hasNext = closed || i < n - 1;
    const Vec2 before =
        hasPrev ? normalOf(p[std::size_t((i + n - 1) % n)], p[std::size_t(i)]) : Vec2();
    const Vec2 after = hasNext ? normalOf(p[std::size_t(i)], p[std::size_t((i + 1) % n)]) : Vec2();
    Vec2 offset;
    if (!hasPrev) {
      offset = after * hw;
    } else if (!hasNext) {
      offset = before * hw;
    } else {
      // Mitre: along the bisector of the two normals, long enough to keep the width on both
      // sides; very sharp corners are capped at four half-widths.
      Vec2 m = before + after;
      float len = m.length();
      // The two normals cancel out here, so there is no bisector to divide by.
      if (len < 1e-4f) {
        offset = after * hw;  // the path turns straight back
      } else {
        m = m / len;
        // The dot product is the cosine of half the turn: at a right angle it is about 0.707,
        // giving an offset of about 1.41 half-widths.
        offset = m * (hw / std::max(m.dot(after), 0.25f));
      }
    }
    addVertex(p[std::size_t(i)] + offset, color);
    addVertex(p[std::size_t(i)] - offset, color);
  }
  // Four points make four quads when closed and three when open; the modulo below leads the last
  // closed quad back to the first pair.
  const int segments = closed ? n : n - 1;
  for (int i = 0; i < segments; ++i) {
    const int j = (i + 1) % n;
    const int a = base + 2 * i, b = a + 1, c = base + 2 * j, d = c + 1;
    addTriangle(a, b, c);
    addTriangle(c, b, d);
  }
}

void DrawNode::drawLine(Vec2 from, Vec2 to, Color4B color, float width) {
  const Vec2 points[2] = {from, to};
  stroke(points, 2, false, color, width);
}

void DrawNode::drawPoly(const Vec2* points, int count, bool closed, Color4B color, float width) {
  stroke(points, count, closed, color, width);
}

void DrawNode::drawRect(Vec2 origin, Vec2 destination, Color4B color, float width) {
  const Vec2 points[4] = {
      origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
  stroke(points, 4, true, color, width);
}

void DrawNode::drawCircle(Vec2 center, float radius, Color4B color, int segments, float width) {
  if (!(radius > 0)) return;
  std::vector<Vec2> points = circlePoints(center, radius, segments);
  stroke(points.data(), int(points.size()), true, color, width);
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, Color4B color) {
  const Vec2 points[4] = {
      origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
  drawPolygon(points, 4, color);
}

void DrawNode::drawSolidCircle(Vec2 center, float radius, Color4B color, int segments) {
  if (!(radius > 0)) return;
  std::vector<Vec2> points = circlePoints(center, radius, segments);
  drawPolygon(points.data(), int(points.size()), color);
}

void DrawNode::drawTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color) {
  const Vec2 points[3] = {a, b, c};
  drawPolygon(points, 3, color);
}

void DrawNode::drawPolygon(const Vec2* points, int count, Color4B fill, float borderWidth,
                           Color4B border) {
  if (!points || count < 3) return;
  if (fill.a > 0) {
    const int base = int(vertices_.size());
    for (int i = 0; i < count; ++i) addVertex(points[i], fill);
    // A fan around the first point: four points give 0-1-2 and 0-2-3. It fills convex outlines
    // correctly, but a concave one may be covered outside its edge.
    for (int i = 1; i + 1 < count; ++i) addTriangle(base, base + i, base + i + 1);
  }
  if (borderWidth > 0 && border.a > 0) stroke(points, count, true, border, borderWidth);
}

// Both lists must be emptied together, since the indices refer to positions in the vertex list.
void DrawNode::clear() {
  vertices_.clear();
  indices_.clear();
}

void DrawNode::refreshShapes() const {
  if (!shapesStale_) return;
  // Cleared before the redraw, so a query made from within redrawShapes does not start it again.
  shapesStale_ = false;
  const_cast<DrawNode*>(this)->redrawShapes();
}

bool DrawNode::isEmpty() const {
  refreshShapes();
  return indices_.empty();
}

Rect DrawNode::getDrawBounds() const {
  refreshShapes();
  if (indices_.empty()) return {};
  // Stroke vertices already include the line width, so the box covers the outlines' full
  // thickness.
  float x0 = vertices_[0].position.x, x1 = x0, y0 = vertices_[0].position.y, y1 = y0;
  for (const Vertex& v : vertices_) {
    x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& t) {
  refreshShapes();
  if (indices_.empty()) return;
  const Color3B tint = getDisplayedColor();
  const uint8_t opacity = getDisplayedOpacity();
  if (opacity == 0) return;
  const bool plain = tint == Color3B::white() && opacity == 255;
  // Rounds to nearest: 255 leaves a channel as it is, and 200 scaled by 128 gives 25727 / 255 =
  // 100.
  auto scale = [](uint8_t a, uint8_t b) { return uint8_t((a * b + 127) / 255); };
  scratch_.resize(vertices_.size());
  for (std::size_t i = 0; i < vertices_.size(); ++i) {
    Vertex v = vertices_[i];
    v.position = t.apply(v.position);
    if (!plain)
      v.color = {scale(v.color.r, tint.r), scale(v.color.g, tint.g), scale(v.color.b, tint.b),
                 scale(v.color.a, opacity)};
    scratch_[i] = v;
  }
  renderer.drawTriangles(nullptr, scratch_.data(), int(scratch_.size()), indices_.data(),
                         int(indices_.size()), blend_);
}

}  // namespace engine
