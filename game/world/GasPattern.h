// GasPattern: the gas told apart without its colour.
//
// Diagonal hatching, a dark stripe beside a light one, over every part of a rectangle that lies
// outside the gas-free circle, and the circle's edge drawn as a light ring with a dark border: in
// greyscale, or for a player who cannot tell the gas's green from the grass, the gas is the
// striped side of the ring. The stripes are cut exactly at the circle (no clipping node, no
// offscreen surface), so the pattern costs a few dozen lines a frame. The battle screen keeps one
// over the gas on the map and the minimap one over its gas tint; both follow the player's gas
// pattern setting (Settings::getGasPattern) at every update.
//
//   GasPattern* p = GasPattern::createGasPattern(GasPattern::kMapStyle);
//   map->getDynamicLayer()->addChild(p, 99);
//   p->updatePattern(viewRect, gasCenter, gasRadius);   // parent's units (map units here)
#pragma once

#include "engine/math/geometry.h"
#include "engine/scene/draw_node.h"

namespace game {

class GasPattern : public engine::DrawNode {
 public:
  // Sizes in the parent's units.
  struct Style {
    float spacing;     // between stripes, across them
    float darkWidth;   // the dark stripe
    float lightWidth;  // the light stripe beside it
    float ringWidth;   // the ring's light line (its dark border is twice as wide)
  };
  static constexpr Style kMapStyle{110, 16, 7, 14};
  static constexpr Style kMiniMapStyle{7, 2, 1, 1.5f};

  static GasPattern* createGasPattern(const Style& style);
  bool init(const Style& style);

  // Draws the pattern for the part of `area` outside the circle (nothing when the setting is
  // off, or with no gas in the area). The lines are made when next drawn or asked about.
  void updatePattern(const engine::Rect& area, engine::Vec2 center, float radius);

  // The parameter intervals of the line `origin + t * direction` (direction of length 1), within
  // [t0, t1], that lie outside the circle: up to two, written to `out`; returns how many.
  static int outsideCircle(engine::Vec2 origin, engine::Vec2 direction, float t0, float t1,
                           engine::Vec2 center, float radius, float (&out)[2][2]);

 protected:
  void redrawShapes() override;

 private:
  void drawStripes(const engine::Rect& area, engine::Vec2 center, float radius);
  void drawRing(const engine::Rect& area, engine::Vec2 center, float radius);

  Style style_{};
  // What the last update asked for.
  bool shown_ = false;
  engine::Rect area_;
  engine::Vec2 center_;
  float radius_ = 0;
};

}  // namespace game
