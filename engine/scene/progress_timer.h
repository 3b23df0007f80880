// ProgressTimer: shows part of a sprite, as a bar that grows or as a clock hand that sweeps.
//
// The timer draws its sprite (which it holds but does not add as a child) cut to the given
// percentage, 0..100. ProgressTo actions drive it through the ProgressTarget interface.
//
//   auto* bar = engine::create<ProgressTimer>(engine::create<Sprite>(hpTexture));
//   bar->setType(ProgressType::Bar);
//   bar->setMidpoint({0, 1});          // grows from the left edge ...
//   bar->setBarChangeRate({1, 0});     // ... along x only
//   bar->setPercentage(75);
//   ring->runAction(ProgressTo::create(5.0f, 100));   // a radial timer filling in 5 s
//
// Midpoint and rates are normalised to the sprite's drawn rectangle ((0, 0) lower-left, (1, 1)
// upper-right). Bar: each axis with rate 1 shows the percentage of its length, growing away from
// the midpoint (midpoint 0: from the low edge, 1: from the high edge, 0.5: from the centre); an
// axis with rate 0 is always shown whole. Radial: the part swept clockwise (counter-clockwise when
// reversed) from 12 o'clock around the midpoint, angles measured in the normalised rectangle.
// The content size is the sprite's; the anchor defaults to (0.5, 0.5). The sprite's frame, flip,
// colour, opacity and blend mode are used; its position, scale and rotation are not.
#pragma once

#include "engine/actions/interval.h"
#include "engine/scene/node.h"

namespace engine {

class Sprite;

enum class ProgressType { Radial, Bar };

class ProgressTimer : public Node, public ProgressTarget {
 public:
  ProgressTimer();
  bool init() { return true; }
  // Null sprite: the timer draws nothing until it gets one.
  bool init(Sprite* sprite);

  void setSprite(Sprite* sprite);
  Sprite* getSprite() const { return sprite_.get(); }
  void setType(ProgressType type) { type_ = type; }
  ProgressType getType() const { return type_; }
  // Percent, clamped to 0..100.
  void setPercentage(float percent) override;
  float getPercentage() const override { return percentage_; }
  // Clamped to 0..1 on each axis.
  void setMidpoint(Vec2 midpoint);
  Vec2 getMidpoint() const { return midpoint_; }
  // Bar only; clamped to 0..1 on each axis.
  void setBarChangeRate(Vec2 rate);
  Vec2 getBarChangeRate() const { return barChangeRate_; }
  // Radial only: sweep counter-clockwise.
  void setReverseDirection(bool reverse) { reverse_ = reverse; }
  bool isReverseDirection() const { return reverse_; }

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 private:
  RefPtr<Sprite> sprite_;
  ProgressType type_ = ProgressType::Radial;
  float percentage_ = 0;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 barChangeRate_{1, 1};
  bool reverse_ = false;
};

}  // namespace engine
