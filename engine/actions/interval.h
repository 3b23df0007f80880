// Interval actions: a node's position, scale, rotation, opacity, colour or progress changing
// evenly over a duration.
//
// "To" kinds go from the node's value at the start to an absolute value; "By" kinds add (or, for
// scale, multiply by) an amount. MoveBy, BezierBy and RotateBy stack: changes that other actions
// or code make to the same property while they run are kept, so two RotateBy on one node add up.
// Every kind ends with its exact end value (MoveTo at its point, RotateBy at start + angle).
//
//   node->runAction(MoveTo::create(0.5f, {100, 40}));
//   node->runAction(BezierBy::create(0.5f, {{80, 120}, {110, 40}, {20, 50}}));
//   node->runAction(ScaleTo::create(0.1f, 1.0f));
//   node->runAction(FadeTo::create(1.0f, 128));          // opacity 0..255
//   timer->runAction(ProgressTo::create(2.0f, 100));     // a ProgressTarget node, 0..100
//
// Units: seconds, design units, degrees clockwise (as Node::setRotation). RotateTo turns from the
// current angle to the given one by plain interpolation; it does not pick the shorter way round.
// Values are not validated: a scale of 0 is allowed (ScaleBy by 0 has no reverse).
#pragma once

#include "engine/actions/action.h"
#include "engine/math/geometry.h"

namespace engine {

// A node whose progress (percent, 0..100) ProgressTo can drive, e.g. a progress timer. ProgressTo
// leaves a node that is not one alone.
class ProgressTarget {
 public:
  virtual ~ProgressTarget() = default;
  virtual void setPercentage(float percent) = 0;
  virtual float getPercentage() const = 0;
};

class MoveTo : public FiniteTimeAction {
 public:
  static MoveTo* create(float duration, Vec2 position);
  bool init(float duration, Vec2 position);
  void startWithTarget(Node* target) override;
  void update(float progress) override;
  MoveTo* clone() const override;

 private:
  Vec2 start_, end_;
};

class MoveBy : public FiniteTimeAction {
 public:
  static MoveBy* create(float duration, Vec2 delta);
  bool init(float duration, Vec2 delta);
  void startWithTarget(Node* target) override;
  void update(float progress) override;
  MoveBy* clone() const override;
  MoveBy* reverse() const override;

 private:
  Vec2 delta_, start_, previous_;
};

// The points of a cubic Bezier curve that starts at the node's position.
struct BezierConfig {
  Vec2 controlPoint1;
  Vec2 controlPoint2;
  Vec2 endPosition;
};

// The value at t of the cubic Bezier curve p0, p1, p2, p3: (1-t)^3 p0 + 3(1-t)^2 t p1 +
// 3(1-t) t^2 p2 + t^3 p3.
Vec2 cubicBezier(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t);

// Control points and end point relative to the start position.
class BezierBy : public FiniteTimeAction {
 public:
  static BezierBy* create(float duration, const BezierConfig& config);
  bool init(float duration, const BezierConfig& config);
  void startWithTarget(Node* target) override;
  void update(float progress) override;
  BezierBy* clone() const override;

 private:
  BezierConfig config_;
  Vec2 start_, previous_;
};

// Control points and end point in the parent's space.
class BezierTo : public FiniteTimeAction {
 public:
  static BezierTo* create(float duration, const BezierConfig& config);
  bool init(float duration, const BezierConfig& config);
  void startWithTarget(Node* target) override;
  void update(float progress) override;
  BezierTo* clone() const override;

 private:
  BezierConfig config_;
  Vec2 start_;
};

class ScaleTo : public FiniteTimeAction {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  bool init(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float progress) override;
  ScaleTo* clone() const override;

 private:
  float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

// Multiplies the scale: ends at start x factor.
class ScaleBy : public FiniteTimeAction {
 public:
  static ScaleBy* create(float duration, float factor);
  static ScaleBy* create(float duration, float factorX, float factorY);
  bool init(float duration, float factorX, float factorY);
  void startWithTarget(Node* target) override;
  void update(float progress) override;
  ScaleBy* clone() const override;
  // Null when a factor is 0.
  ScaleBy* reverse() const override;

 private:
  float factorX_ = 1, factorY_ = 1;
  float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

class RotateTo : public FiniteTimeAction {
 public:
  static RotateTo* create(float duration, float degrees);
  bool init(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float progress) override;
  RotateTo* clone() const override;

 private:
  float start_ = 0, end_ = 0;
};

class RotateBy : public FiniteTimeAction {
 public:
  static RotateBy* create(float duration, float degrees);
  bool init(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float progress) override;
  RotateBy* clone() const override;
  RotateBy* reverse() const override;

 private:
  float angle_ = 0, start_ = 0, previous_ = 0;
};

// Opacity from its value at the start to `opacity`, rounded to the nearest step and clamped to
// 0..255 (eases may overshoot).
class FadeTo : public FiniteTimeAction {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  bool init(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float progress) override;
  FadeTo* clone() const override;

 private:
  uint8_t start_ = 0, end_ = 0;
};

// FadeTo 255.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  bool init(float duration) { return FadeTo::init(duration, 255); }
  FadeIn* clone() const override;
};

// FadeTo 0.
class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  bool init(float duration) { return FadeTo::init(duration, 0); }
  FadeOut* clone() const override;
};

// The node's own colour to `color`, each channel rounded and clamped like FadeTo.
class TintTo : public FiniteTimeAction {
 public:
  static TintTo* create(float duration, Color3B color);
  bool init(float duration, Color3B color);
  void startWithTarget(Node* target) override;
  void update(float progress) override;
  TintTo* clone() const override;

 private:
  Color3B start_, end_;
};

// Waits: changes nothing.
class DelayTime : public FiniteTimeAction {
 public:
  static DelayTime* create(float duration);
  bool init(float duration);
  void update(float) override {}
  DelayTime* clone() const override;
  DelayTime* reverse() const override;
};

// A ProgressTarget's percentage from its value at the start to `percent`.
class ProgressTo : public FiniteTimeAction {
 public:
  static ProgressTo* create(float duration, float percent);
  bool init(float duration, float percent);
  void startWithTarget(Node* target) override;
  void update(float progress) override;
  ProgressTo* clone() const override;

 private:
  ProgressTarget* progressTarget_ = nullptr;  // the target, when it is one
  float start_ = 0, end_ = 0;
};

}  // namespace engine
