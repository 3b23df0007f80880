#include "engine/scene/progress_timer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/texture.h"
#include "engine/scene/sprite.h"

namespace engine {
namespace {

Vec2 lerp(Vec2 a, Vec2 b, float t) {
  return a + (b - a) * t;
}

Vec2 clamp01(Vec2 v) {
  return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)};
}

uint8_t mul(uint8_t a, uint8_t b) {
  return uint8_t((a * b + 127) / 255);
}

// The most points a shape below can have: the centre, two exit points and four corners.
constexpr int kMaxPolygon = 7;

// The polygon (a fan from its first point) of the unit square swept clockwise from 12 o'clock
// around m by `turns` (0..1) of a full turn, into `fan`; returns its number of points.
int radialFan(Vec2 m, float turns, Vec2 (&fan)[kMaxPolygon]) {
  if (turns >= 1) {
    fan[0] = {0, 0}, fan[1] = {1, 0}, fan[2] = {1, 1}, fan[3] = {0, 1};
    return 4;
  }
  const float sweep = turns * 2 * kPi;
  // Where the ray from m at angle a (clockwise from +y) leaves the square.
  auto exitPoint = [&](float a) {
    const Vec2 d(std::sin(a), std::cos(a));
    float t = std::numeric_limits<float>::infinity();
    if (d.x > 1e-6f) t = std::min(t, (1 - m.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - m.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
    return m + d * t;
  };
  struct Corner {
    float angle;
    Vec2 p;
  };
  Corner corners[4];
  int count = 0;
  for (Vec2 c : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) {
    float a = std::atan2(c.x - m.x, c.y - m.y);
    if (a < 0) a += 2 * kPi;
    if (a > 0 && a < sweep) corners[count++] = {a, c};
  }
  // At most four corners: a plain insertion sort (std::sort trips a false bounds warning here).
  for (int i = 1; i < count; ++i)
    for (int j = i; j > 0 && corners[j].angle < corners[j - 1].angle; --j)
      std::swap(corners[j], corners[j - 1]);
  int n = 0;
  fan[n++] = m;
  fan[n++] = exitPoint(0);
  for (int i = 0; i < count; ++i) fan[n++] = corners[i].p;
  fan[n++] = exitPoint(sweep);
  return n;
}

}  // namespace

ProgressTimer::ProgressTimer() {
  setAnchorPoint({0.5f, 0.5f});
}

bool ProgressTimer::init(Sprite* sprite) {
  setSprite(sprite);
  return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
  sprite_ = sprite;
  if (sprite) setContentSize(sprite->getContentSize());
}

void ProgressTimer::setPercentage(float percent) {
  percentage_ = std::isnan(percent) ? 0 : std::clamp(percent, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
  midpoint_ = clamp01(midpoint);
}

void ProgressTimer::setBarChangeRate(Vec2 rate) {
  barChangeRate_ = clamp01(rate);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& t) {
  if (!sprite_ || percentage_ <= 0) return;
  SpriteFrame* frame = sprite_->getSpriteFrame();
  if (!frame) return;
  Texture* tex = frame->getTexture();

  // The sprite's quad as Sprite::draw lays it out: the trimmed part inside the untrimmed size.
  const Rect& r = frame->getRect();
  const bool rotated = frame->isRotated();
  const Size drawn = rotated ? Size(r.size.height, r.size.width) : r.size;
  const Size full = sprite_->getContentSize();
  const Vec2 offset = frame->getOffset();
  float x0 = (full.width - drawn.width) / 2 + offset.x;
  float y0 = (full.height - drawn.height) / 2 + offset.y;
  float x1 = x0 + drawn.width, y1 = y0 + drawn.height;
  if (sprite_->isFlippedX()) x0 = full.width - x0, x1 = full.width - x1;
  if (sprite_->isFlippedY()) y0 = full.height - y0, y1 = full.height - y1;
  if (x0 == x1 || y0 == y1) return;
  const float tw = float(tex->getPixelsWide()), th = float(tex->getPixelsHigh());
  const float u0 = r.getMinX() / tw, u1 = r.getMaxX() / tw;
  const float v0 = r.getMinY() / th, v1 = r.getMaxY() / th;
  Vec2 uv[4];  // at (x0, y0), (x1, y0), (x0, y1), (x1, y1)
  if (!rotated)
    uv[0] = {u0, v1}, uv[1] = {u1, v1}, uv[2] = {u0, v0}, uv[3] = {u1, v0};
  else
    uv[0] = {u0, v0}, uv[1] = {u0, v1}, uv[2] = {u1, v0}, uv[3] = {u1, v1};

  // Normalised coordinates run over the drawn rectangle as seen (lower-left to upper-right).
  const float minX = std::min(x0, x1), maxX = std::max(x0, x1);
  const float minY = std::min(y0, y1), maxY = std::max(y0, y1);
  const float p = percentage_ / 100;
  Vec2 polygon[kMaxPolygon];
  int points = 0;
  if (type_ == ProgressType::Bar) {
    const float fx = 1 - barChangeRate_.x * (1 - p), fy = 1 - barChangeRate_.y * (1 - p);
    const Vec2 lo(midpoint_.x * (1 - fx), midpoint_.y * (1 - fy));
    const Vec2 hi(midpoint_.x + (1 - midpoint_.x) * fx, midpoint_.y + (1 - midpoint_.y) * fy);
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    polygon[0] = lo, polygon[1] = {hi.x, lo.y}, polygon[2] = hi, polygon[3] = {lo.x, hi.y};
    points = 4;
  } else {
    // Counter-clockwise is the clockwise sweep of the mirrored square, mirrored back.
    Vec2 m = midpoint_;
    if (reverse_) m.x = 1 - m.x;
    points = radialFan(m, p, polygon);
    if (reverse_)
      for (int i = 0; i < points; ++i) polygon[i].x = 1 - polygon[i].x;
  }

  const Color3B tint = getDisplayedColor(), own = sprite_->getColor();
  const Color4B color{mul(tint.r, own.r), mul(tint.g, own.g), mul(tint.b, own.b),
                      mul(getDisplayedOpacity(), sprite_->getOpacity())};
  if (color.a == 0) return;
  Vertex vertices[kMaxPolygon];
  for (int i = 0; i < points; ++i) {
    const Vec2 n = polygon[i];
    const Vec2 local(minX + n.x * (maxX - minX), minY + n.y * (maxY - minY));
    const float s = (local.x - x0) / (x1 - x0), u = (local.y - y0) / (y1 - y0);
    const Vec2 texCoord = lerp(lerp(uv[0], uv[1], s), lerp(uv[2], uv[3], s), u);
    vertices[i] = Vertex{t.apply(local), texCoord, color};
  }
  int indices[3 * (kMaxPolygon - 2)];
  int indexCount = 0;
  for (int i = 1; i + 1 < points; ++i) {
    indices[indexCount++] = 0;
    indices[indexCount++] = i;
    indices[indexCount++] = i + 1;
  }
  renderer.drawTriangles(tex, vertices, points, indices, indexCount, sprite_->getBlendMode());
}

}  // namespace engine
