// PlotScale: where values land on the small plots of the recap and the career screen.
//
// An axis runs from its low end to a high end rounded up to a friendly tick step (1, 2 or 5 times
// a power of ten; for times 10 s, 15 s, 30 s, 1 min ...), with at most the asked number of steps.
// A value's place along an axis is a plain linear map, clamped to the axis; a flipped axis puts
// the low end at the far side (rank 1 at the top of a rank plot).
//
//   const PlotAxis kills = plotAxis(0, 7, 4);             // 0 .. 8, ticks 0 2 4 6 8
//   const PlotAxis rank = plotAxis(1, 26, 3);             // 1 .. 30, ticks 1 10 20 30
//   const PlotAxis time = timeAxis(169, 4);               // 0 .. 180 s, ticks every 60 s
//   float y = plotPosition(3, kills, 120);                // 45 of 120 units
//   std::vector<engine::Vec2> at = plotPoints({4, 1, 9}, rank, box, true);
//
// Pure functions of their arguments; units are whatever the caller's values and box are in.
#pragma once

#include <vector>

#include "engine/math/geometry.h"

namespace game {

struct PlotAxis {
  float low = 0;
  float high = 1;  // above low
  float step = 1;
  // low, then the multiples of step above it up to high; a multiple nearer to low than half a
  // step or half a step is left out (1, 10, 20, 30 rather than 1, 0 .. or 1, 2, 4 crowded).
  std::vector<float> ticks;
};

// From low to at least high (a high at or below low gives one step above low), steps of at least
// 1 (the plots count things).
PlotAxis plotAxis(float low, float high, int maxSteps);
// From 0 to at least `seconds`, in steps of whole minutes or their usual parts.
PlotAxis timeAxis(float seconds, int maxSteps);

// 0 at low, length at high (flipped: length at low, 0 at high); clamped into 0 .. length.
float plotPosition(float value, const PlotAxis& axis, float length, bool flipped = false);

// Each value's point in box: spread evenly from the left edge to the right (a single value at
// the middle), heights by the axis from the bottom edge up.
std::vector<engine::Vec2> plotPoints(const std::vector<float>& values, const PlotAxis& axis,
                                     engine::Rect box, bool flipped = false);

}  // namespace game
