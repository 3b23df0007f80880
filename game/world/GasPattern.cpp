/*
 * Hatches the gas side of the circle and outlines its edge. An update only stores its inputs and
 * invalidates the shapes; the redraw then clears the old lines and builds the stripes first and
 * the ring over them. Each stripe is a line clipped to the area and then cut by the circle, which
 * leaves up to two pieces.
 */
#include "game/world/GasPattern.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/data/Settings.h"

namespace game {
namespace {

constexpr engine::Color4B kDark{16, 24, 16, 170};
constexpr engine::Color4B kLight{235, 255, 235, 120};
constexpr engine::Color4B kRingDark{10, 14, 10, 220};
constexpr engine::Color4B kRingLight{255, 255, 255, 235};
constexpr float kRoot2 = 1.41421356f;
// Stripes run up and to the right; they are spaced along the other diagonal.
const engine::Vec2 kAlong(1 / kRoot2, 1 / kRoot2);
const engine::Vec2 kAcross(1 / kRoot2, -1 / kRoot2);

}  // namespace

GasPattern* GasPattern::createGasPattern(const Style& style) {
  return engine::create<GasPattern>(style);
}

bool GasPattern::init(const Style& style) {
  if (!DrawNode::init()) return false;
  setName("GasPattern");
  style_ = style;
  return true;
}

int GasPattern::outsideCircle(engine::Vec2 origin, engine::Vec2 direction, float t0, float t1,
                              engine::Vec2 center, float radius, float (&out)[2][2]) {
  // An empty or reversed interval means the line misses the area, and nothing is drawn for it.
  if (!(t0 < t1)) return 0;
  // |origin - center + t * direction|^2 = radius^2, direction of length 1.
  const engine::Vec2 q = origin - center;
  // With a unit direction the quadratic is t^2 + 2bt + (|q|^2 - radius^2) = 0, with roots -b -
  // root and -b + root. For a centre 100 ahead, radius 30 and t from 0 to 200, b is -100 and root
  // is 30, so the pieces are 0 to 70 and 130 to 200.
  const float b = q.x * direction.x + q.y * direction.y;
  const float disc = b * b - (q.x * q.x + q.y * q.y - radius * radius);
  // No circle, a miss or a mere touch leaves the whole interval outside.
  if (!(radius > 0) || disc <= 0) {
    out[0][0] = t0;
    out[0][1] = t1;
    return 1;
  }
  const float root = std::sqrt(disc);
  const float enter = -b - root, leave = -b + root;
  int n = 0;
  if (t0 < std::min(t1, enter)) {
    out[n][0] = t0;
    out[n][1] = std::min(t1, enter);
    ++n;
  }
  if (std::max(t0, leave) < t1) {
    out[n][0] = std::max(t0, leave);
    out[n][1] = t1;
    ++n;
  }
  return n;
}

void GasPattern::updatePattern(const engine::Rect& area, engine::Vec2 center, float radius) {
  // The setting is read here and not at the redraw, so a change shows from the next update.
  shown_ = Settings::getInstance().getGasPattern();
  area_ = area;
  center_ = center;
  radius_ = radius;
  invalidateShapes();
}

void GasPattern::redrawShapes() {
  clear();
  if (!shown_) return;
  drawStripes(area_, center_, radius_);
  drawRing(area_, center_, radius_);
}

void GasPattern::drawStripes(const engine::Rect& area, engine::Vec2 center, float radius) {
  if (!(style_.spacing > 0)) return;
  // The corners' positions along kAcross bound the stripes that can touch the area.
  const float corners[4] = {
      area.getMinX() * kAcross.x + area.getMinY() * kAcross.y,
      area.getMaxX() * kAcross.x + area.getMinY() * kAcross.y,
      area.getMinX() * kAcross.x + area.getMaxY() * kAcross.y,
      area.getMaxX() * kAcross.x + area.getMaxY() * kAcross.y,
  };
  const float low = *std::min_element(corners, corners + 4);
  const float high = *std::max_element(corners, corners + 4);
  // Half of both widths puts the stripes edge to edge: with 16 and 7 the offset is 11.5, so dark
  // covers -8 to 8 and light 8 to 15.
  const float lightOffset = (style_.darkWidth + style_.lightWidth) / 2;
  auto line = [&](float k, engine::Color4B color, float width) {
    const engine::Vec2 origin = kAcross * k;
    // Where the line crosses the area: along kAlong both coordinates grow at the same rate.
    const float s = kAlong.x;
    const float t0 = std::max((area.getMinX() - origin.x) / s, (area.getMinY() - origin.y) / s);
    const float t1 = std::min((area.getMaxX() - origin.x) / s, (area.getMaxY() - origin.y) / s);
    float parts[2][2];
    const int n = outsideCircle(origin, kAlong, t0, t1, center, radius, parts);
    for (int i = 0; i < n; ++i)
      drawLine(origin + kAlong * parts[i][0], origin + kAlong * parts[i][1], color, width);
  };
  // Starting from a multiple of the spacing fixes the stripes to the parent's coordinates, so they
  // don't slide when the area moves. With spacing 110, a low of -707 starts at -660.
  for (float k = std::ceil(low / style_.spacing) * style_.spacing; k <= high; k += style_.spacing) {
    line(k, kDark, style_.darkWidth);
    line(k + lightOffset, kLight, style_.lightWidth);
  }
}

void GasPattern::drawRing(const engine::Rect& area, engine::Vec2 center, float radius) {
  // The spacing also divides the circumference below, so it must be positive.
  if (!(radius > 0) || !(style_.spacing > 0)) return;
  const float margin = 2 * style_.ringWidth;
  const engine::Rect near(area.getMinX() - margin, area.getMinY() - margin,
                          area.size.width + 2 * margin, area.size.height + 2 * margin);
  // Segments about half a stripe spacing long: the ring looks round at every size.
  const int segments = std::clamp(int(2 * 3.14159265f * radius / (style_.spacing / 2)), 24, 1024);
  // Runs of consecutive points near the area, each with the neighbours just outside it, so the
  // segments that cross the area's edge still show their part.
  std::vector<std::vector<engine::Vec2>> runs(1);
  engine::Vec2 previous;
  // The last step repeats the first angle, which closes the ring when all of it is near the area.
  for (int i = 0; i <= segments; ++i) {
    const float a = 2 * 3.14159265f * float(i) / float(segments);
    const engine::Vec2 p = center + engine::Vec2(std::cos(a), std::sin(a)) * radius;
    if (near.containsPoint(p)) {
      // The point before the first has no predecessor, so a run that begins at i = 0 starts with
      // its own point.
      if (runs.back().empty() && i > 0) runs.back().push_back(previous);
      runs.back().push_back(p);
    } else if (!runs.back().empty()) {
      runs.back().push_back(p);
      runs.emplace_back();
    }
    previous = p;
  }
  // All dark runs go down before any light one, so a dark end can't cover the light line where two
  // runs meet.
  for (const auto& run : runs)
    if (run.size() >= 2) drawPoly(run, false, kRingDark, 2 * style_.ringWidth);
  for (const auto& run : runs)
    if (run.size() >= 2) drawPoly(run, false, kRingLight, style_.ringWidth);
}

}  // namespace game
