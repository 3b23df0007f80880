// Plain geometry values: points, sizes, rectangles, affine transforms, colours.
//
// Design units, y growing upward, angles of transforms in radians counter-clockwise.
//
//   Rect r(0, 0, 100, 50);
//   r.containsPoint(Vec2(100, 50));                 // true: edges are inside
//   AffineTransform t = AffineTransform::translation(10, 0) * AffineTransform::rotation(kPi / 2);
//   Vec2 p = t.apply(Vec2(1, 0));                   // (10, 1)
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  // Exact comparison, with no tolerance; use equals() for values that went through arithmetic.
  constexpr bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(Vec2 o) const { return !(*this == o); }

  constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
  // Positive when o points counter-clockwise of this vector, negative when clockwise, zero when
  // parallel: (1, 0) cross (0, 1) is 1.
  constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
  float length() const { return std::sqrt(x * x + y * y); }
  // Enough for comparing lengths, and saves the square root.
  constexpr float lengthSquared() const { return x * x + y * y; }
  float distance(Vec2 o) const { return (*this - o).length(); }
  // Unit vector in the same direction; the zero vector stays zero.
  Vec2 normalized() const {
    float l = length();
    return l > 0 ? Vec2(x / l, y / l) : Vec2();
  }
  // Angle of the vector from +x, counter-clockwise, in (-pi, pi].
  float angle() const { return std::atan2(y, x); }
  // Each axis is checked on its own, so the tolerance is a square, not a circle: with epsilon 1,
  // (0, 0) equals (1, 1) although they are 1.41 apart.
  bool equals(Vec2 o, float epsilon = 1e-4f) const {
    return std::fabs(x - o.x) <= epsilon && std::fabs(y - o.y) <= epsilon;
  }
};
using Point = Vec2;

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(Size o) const { return width == o.width && height == o.height; }
  constexpr bool operator!=(Size o) const { return !(*this == o); }
  constexpr Size operator*(float s) const { return {width * s, height * s}; }
};

// The origin is the lower-left corner as long as the size is not negative. A negative width puts
// getMaxX() left of getMinX(), and nothing here swaps them back.
struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

  constexpr float getMinX() const { return origin.x; }
  constexpr float getMaxX() const { return origin.x + size.width; }
  constexpr float getMidX() const { return origin.x + size.width / 2; }
  constexpr float getMinY() const { return origin.y; }
  constexpr float getMaxY() const { return origin.y + size.height; }
  constexpr float getMidY() const { return origin.y + size.height / 2; }
  constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }

  // Edges count as inside.
  constexpr bool containsPoint(Vec2 p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  // Rectangles that only touch intersect.
  constexpr bool intersectsRect(const Rect& o) const {
    // Two rectangles are apart when one ends before the other starts on either axis. The
    // comparison is strict, so x ranges 0..10 and 10..20 still meet, since 10 < 10 is false.
    return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
             o.getMaxY() < getMinY());
  }
  // The smallest rectangle holding both.
  Rect unionWithRect(const Rect& o) const {
    // A rectangle of zero size still counts as a point at its origin: a default Rect joined with
    // (5, 5, 10, 10) gives (0, 0, 15, 15), so start a running union from the first real rectangle.
    float x0 = std::fmin(getMinX(), o.getMinX()), y0 = std::fmin(getMinY(), o.getMinY());
    float x1 = std::fmax(getMaxX(), o.getMaxX()), y1 = std::fmax(getMaxY(), o.getMaxY());
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct AffineTransform {
  // Stored column by column: (a, b) is where the unit x vector goes, (c, d) where the unit y
  // vector goes, and (tx, ty) where the origin goes. The brace lists below rely on this field
  // order; the defaults are the identity.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr AffineTransform identity() { return {}; }
  static constexpr AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static constexpr AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Counter-clockwise by radians.
  static AffineTransform rotation(float radians) {
    // A quarter turn has sine 1 and cosine about 0, giving {0, 1, -1, 0, 0, 0}, which takes (1, 0)
    // to (0, 1).
    float s = std::sin(radians), co = std::cos(radians);
    return {co, s, -s, co, 0, 0};
  }

  constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out tx and ty, because a direction or a difference of two points does not move with the
  // origin: translation(10, 0) keeps (1, 0) as it is.
  constexpr Vec2 applyToVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // The axis-aligned box around the transformed rectangle.
  Rect apply(const Rect& r) const;
  // this * o: apply o first, then this.
  constexpr AffineTransform operator*(const AffineTransform& o) const {
    // The offset of o passes through this transform's a, b, c, d before tx and ty are added, so
    // order matters: scaling(2, 2) * translation(10, 0) has tx 20, the reverse has tx 10.
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  AffineTransform inverse() const;
  // Exact on all six numbers, so a transform rebuilt by another route may differ through rounding
  // alone.
  constexpr bool operator==(const AffineTransform& o) const {
    return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
  }
};

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(Color3B o) const { return r == o.r && g == o.g && b == o.b; }
  constexpr bool operator!=(Color3B o) const { return !(*this == o); }
  static constexpr Color3B white() { return {255, 255, 255}; }
  static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  // Alpha counts too: the same red, green and blue with another alpha is a different colour.
  constexpr bool operator==(Color4B o) const {
    return r == o.r && g == o.g && b == o.b && a == o.a;
  }
  constexpr bool operator!=(Color4B o) const { return !(*this == o); }
};

}  // namespace engine
