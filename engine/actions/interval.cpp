/*
 * Moves a node's position, scale, rotation, opacity, colour or percentage along with a progress
 * value t. create() passes the settings on, init() stores them, startWithTarget() captures the
 * node's current value, and update(t) derives the new value from that capture, so the start has to
 * come before the first update. The kinds that keep previous_ also compare the node with what they
 * last wrote and shift their start by the difference; the other kinds that write a value overwrite
 * what was set in between. clone() and reverse() build new actions from the settings, not from a
 * run in progress.
 */
#include "engine/actions/interval.h"

#include "engine/scene/node.h"

namespace engine {
namespace {

// Exact at t == 1, so that a finished action leaves exactly its end value.
float lerp(float a, float b, float t) {
  // The formula alone can miss b through rounding: from 1e8 to 0.1, b - a rounds to -1e8 and the
  // sum gives 0.
  return t == 1.0f ? b : a + (b - a) * t;
}
Vec2 lerp(Vec2 a, Vec2 b, float t) {
  return t == 1.0f ? b : a + (b - a) * t;
}

// Rounded half away from zero, as std::round does, without its library call: every fade steps
// here each frame. The fraction v - whole is exact for these magnitudes.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
  if (t == 1.0f) return b;
  // From 0 to 255 at t = 0.5, v is 127.5: whole is 127, and the fraction 0.5 rounds it up to 128.
  const float v = float(a) + (float(b) - float(a)) * t;
  // Written as a negation so that NaN ends here too, because converting NaN to int is undefined.
  // From 0 to 255 at t = -0.1, v is -25.5 and gives 0.
  if (!(v > 0)) return 0;
  // Has to precede the rounding: 255.5 would become 256 there, which wraps to 0 in a uint8_t.
  if (v >= 255) return 255;
  const int whole = int(v);
  return static_cast<uint8_t>(v - float(whole) >= 0.5f ? whole + 1 : whole);
}

}  // namespace

Vec2 cubicBezier(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
  float u = 1 - t;
  // The four weights sum to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125. At t = 0 only p0
  // counts, at t = 1 only p3.
  return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

// ---- Move -------------------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, Vec2 position) {
  // The engine:: qualifier is needed: a plain create would find MoveTo::create, which is not a
  // template.
  return engine::create<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, Vec2 position) {
  setDuration(duration);
  end_ = position;
  return true;
}

void MoveTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  // Read at the start and not in init(), since the node may have moved after the action was
  // created. The target is used unchecked, so it must not be null.
  start_ = target->getPosition();
}

void MoveTo::update(float t) {
  if (target_) target_->setPosition(lerp(start_, end_, t));
}

MoveTo* MoveTo::clone() const {
  // start_ is left out on purpose: the copy captures its own when it is started, perhaps on
  // another node.
  return create(duration_, end_);
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
  return engine::create<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, Vec2 delta) {
  setDuration(duration);
  delta_ = delta;
  return true;
}

void MoveBy::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  // Both begin equal, so the first update sees no outside movement unless something moved the node
  // after this point.
  start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
  if (!target_) return;
  // Keep what others moved since our last update.
  start_ += target_->getPosition() - previous_;
  // With start x 100 and delta 50, t = 0.5 writes 125. If other code then moves the node to 135,
  // the next update raises start_ to 110, and t = 0.6 writes 140.
  Vec2 p = t == 1.0f ? start_ + delta_ : start_ + delta_ * t;
  target_->setPosition(p);
  // Must hold exactly what was just written; otherwise the next update would take our own step for
  // someone else's and add it to start_.
  previous_ = p;
}

MoveBy* MoveBy::clone() const {
  return create(duration_, delta_);
}
MoveBy* MoveBy::reverse() const {
  return create(duration_, -delta_);
}

// ---- Bezier -----------------------------------------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
  return engine::create<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config) {
  setDuration(duration);
  config_ = config;
  return true;
}

void BezierBy::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  start_ = previous_ = target->getPosition();
}

void BezierBy::update(float t) {
  if (!target_) return;
  start_ += target_->getPosition() - previous_;
  // The curve begins at the zero vector, so it yields an offset from the start. With control
  // points (80, 120) and (110, 40) and end (20, 50), t = 0.5 gives (73.75, 66.25).
  Vec2 offset = t == 1.0f ? config_.endPosition
                          : cubicBezier(Vec2(), config_.controlPoint1, config_.controlPoint2,
                                        config_.endPosition, t);
  Vec2 p = start_ + offset;
  target_->setPosition(p);
  previous_ = p;
}

BezierBy* BezierBy::clone() const {
  return create(duration_, config_);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
  return engine::create<BezierTo>(duration, config);
}

bool BezierTo::init(float duration, const BezierConfig& config) {
  setDuration(duration);
  config_ = config;
  return true;
}

void BezierTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  start_ = target->getPosition();
}

void BezierTo::update(float t) {
  if (!target_) return;
  // The curve is absolute, with start_ as its first point, so it leaves from where the node stood
  // however far away the control points are.
  target_->setPosition(t == 1.0f ? config_.endPosition
                                 : cubicBezier(start_, config_.controlPoint1, config_.controlPoint2,
                                               config_.endPosition, t));
}

BezierTo* BezierTo::clone() const {
  return create(duration_, config_);
}

// ---- Scale ------------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
  return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  return engine::create<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
  setDuration(duration);
  endX_ = scaleX;
  endY_ = scaleY;
  return true;
}

void ScaleTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  // The axes are interpolated separately, so a node scaled unevenly at the start can still end up
  // uniform.
  if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

ScaleTo* ScaleTo::clone() const {
  return create(duration_, endX_, endY_);
}

ScaleBy* ScaleBy::create(float duration, float factor) {
  return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
  return engine::create<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
  setDuration(duration);
  factorX_ = factorX;
  factorY_ = factorY;
  return true;
}

void ScaleBy::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
  // The factor is applied once, to the scale at the start: 2 with factor 1.5 ends at 3. Scale
  // changes made by others during the run do not alter this end.
  endX_ = startX_ * factorX_;
  endY_ = startY_ * factorY_;
}

void ScaleBy::update(float t) {
  if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::clone() const {
  return create(duration_, factorX_, factorY_);
}

ScaleBy* ScaleBy::reverse() const {
  // A zero factor has no reciprocal, so one zero axis is enough to return null, and callers have
  // to check for it. Otherwise factor 4 reverses to 0.25, which brings a scale of 8 back to 2.
  if (factorX_ == 0 || factorY_ == 0) return nullptr;
  return create(duration_, 1 / factorX_, 1 / factorY_);
}

// ---- Rotate -----------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
  return engine::create<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
  setDuration(duration);
  end_ = degrees;
  return true;
}

void RotateTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  start_ = target->getRotation();
}

void RotateTo::update(float t) {
  // From 350 to 10 degrees the halfway value is 180: the node turns back 340 degrees, not forward
  // 20.
  if (target_) target_->setRotation(lerp(start_, end_, t));
}

RotateTo* RotateTo::clone() const {
  return create(duration_, end_);
}

RotateBy* RotateBy::create(float duration, float degrees) {
  return engine::create<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
  setDuration(duration);
  angle_ = degrees;
  return true;
}

void RotateBy::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  start_ = previous_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (!target_) return;
  // Two 90 degree turns from 0 show the stacking. At t = 0.5 the first writes 45; the second finds
  // 45 where it last saw 0, moves its start to 45 and writes 90. At t = 1 they write 135 and then
  // 180.
  start_ += target_->getRotation() - previous_;
  float r = t == 1.0f ? start_ + angle_ : start_ + angle_ * t;
  target_->setRotation(r);
  previous_ = r;
}

RotateBy* RotateBy::clone() const {
  return create(duration_, angle_);
}
RotateBy* RotateBy::reverse() const {
  return create(duration_, -angle_);
}

// ---- Opacity and colour -----------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  return engine::create<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
  setDuration(duration);
  end_ = opacity;
  return true;
}

void FadeTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  // Fades begin at the current opacity, FadeIn included: a node already at 255 shows no change,
  // and one meant to appear from nothing must be set to 0 first.
  start_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

FadeTo* FadeTo::clone() const {
  return create(duration_, end_);
}

FadeIn* FadeIn::create(float duration) {
  return engine::create<FadeIn>(duration);
}
// Overridden so that the copy is again a FadeIn; the inherited clone() would build a plain FadeTo.
FadeIn* FadeIn::clone() const {
  return create(duration_);
}
FadeOut* FadeOut::create(float duration) {
  return engine::create<FadeOut>(duration);
}
FadeOut* FadeOut::clone() const {
  return create(duration_);
}

TintTo* TintTo::create(float duration, Color3B color) {
  return engine::create<TintTo>(duration, color);
}

bool TintTo::init(float duration, Color3B color) {
  setDuration(duration);
  end_ = color;
  return true;
}

void TintTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  start_ = target->getColor();
}

void TintTo::update(float t) {
  if (!target_) return;
  // Channels are rounded one by one, so at a given t each is within half a step of its own exact
  // value.
  target_->setColor({lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t),
                     lerpByte(start_.b, end_.b, t)});
}

TintTo* TintTo::clone() const {
  return create(duration_, end_);
}

// ---- Delay and progress -----------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
  return engine::create<DelayTime>(duration);
}

bool DelayTime::init(float duration) {
  setDuration(duration);
  return true;
}

DelayTime* DelayTime::clone() const {
  return create(duration_);
}
// Waiting is the same in either direction, so the reverse is a new delay of equal length.
DelayTime* DelayTime::reverse() const {
  return create(duration_);
}

ProgressTo* ProgressTo::create(float duration, float percent) {
  return engine::create<ProgressTo>(duration, percent);
}

bool ProgressTo::init(float duration, float percent) {
  setDuration(duration);
  end_ = percent;
  return true;
}

void ProgressTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  // The cast gives null for a node that is not a ProgressTarget; update() then writes nothing. The
  // pointer refers to the target itself and is not owned.
  progressTarget_ = dynamic_cast<ProgressTarget*>(target);
  start_ = progressTarget_ ? progressTarget_->getPercentage() : 0;
}

void ProgressTo::update(float t) {
  // target_ is tested as well because progressTarget_ is a second pointer to the same node, and
  // only startWithTarget() sets it.
  if (target_ && progressTarget_) progressTarget_->setPercentage(lerp(start_, end_, t));
}

ProgressTo* ProgressTo::clone() const {
  return create(duration_, end_);
}

}  // namespace engine
