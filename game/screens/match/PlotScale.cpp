/*
 * Picks a tick step for a range, builds the axis from it and maps values onto it. plotAxis and
 * timeAxis only choose the step and share axisWithStep; plotPoints sends each value through
 * plotPosition, so points and single positions agree.
 */
#include "game/screens/match/PlotScale.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

PlotAxis axisWithStep(float low, float high, float step) {
  PlotAxis axis;
  axis.low = low;
  axis.step = step;
  axis.high = std::max(std::ceil(high / step) * step, low + step);
  axis.ticks.push_back(low);
  // Starts at the first multiple above low; the thousandth of a step lets the last tick in despite
  // float rounding.
  for (float m = std::floor(low / step) * step + step; m <= axis.high + step / 1000; m += step)
    if (m - low > step / 2) axis.ticks.push_back(m);
  return axis;
}

}  // namespace

PlotAxis plotAxis(float low, float high, int maxSteps) {
  float span = std::max(high - low, 1.0f);
  // Negated so that NaN is capped too.
  if (!(span <= 1e9f)) span = 1e9f;  // the search below ends for any finite span
  const int steps = std::max(maxSteps, 1);
  for (float decade = 1;; decade *= 10)
    for (float unit : {1.0f, 2.0f, 5.0f})
      if (span / (unit * decade) <= steps) return axisWithStep(low, high, unit * decade);
}

PlotAxis timeAxis(float seconds, int maxSteps) {
  float span = std::max(seconds, 1.0f);
  if (!(span <= 1e9f)) span = 1e9f;
  const int steps = std::max(maxSteps, 1);
  for (float step : {10.0f, 15.0f, 30.0f, 60.0f, 120.0f, 300.0f, 600.0f, 1200.0f, 1800.0f})
    if (span / step <= steps) return axisWithStep(0, seconds, step);
  // Past half-hour steps, whole hours: 20000 s in 4 steps gives 5000 / 3600, rounded up to 2
  // hours.
  return axisWithStep(0, seconds, std::ceil(span / steps / 3600) * 3600);
}

float plotPosition(float value, const PlotAxis& axis, float length, bool flipped) {
  const float t = std::clamp((value - axis.low) / (axis.high - axis.low), 0.0f, 1.0f);
  return (flipped ? 1 - t : t) * length;
}

std::vector<engine::Vec2> plotPoints(const std::vector<float>& values, const PlotAxis& axis,
                                     engine::Rect box, bool flipped) {
  std::vector<engine::Vec2> points;
  const std::size_t n = values.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A lone value would divide by zero in the spread.
    const float x = n == 1 ? box.size.width / 2 : box.size.width * float(i) / float(n - 1);
    points.emplace_back(box.origin.x + x,
                        box.origin.y + plotPosition(values[i], axis, box.size.height, flipped));
  }
  return points;
}

}  // namespace game
