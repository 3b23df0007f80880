/*
 * Keeps one process-wide switch between wall time and a fixed value. Only advanceClock() moves the
 * fixed value on, and clearing the override also resets the stored value to 0.
 */
#include "engine/base/clock.h"

#include <chrono>

namespace engine {
namespace {
struct ClockState {
  bool fixed = false;
  double now = 0;
};
ClockState& state() {
  static ClockState s;
  return s;
}
}  // namespace

double currentTimeSeconds() {
  const ClockState& s = state();
  if (s.fixed) return s.now;
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

void setClockOverride(double start) {
  state().fixed = true;
  state().now = start;
}

void clearClockOverride() {
  state() = ClockState{};
}

bool hasClockOverride() {
  return state().fixed;
}

void advanceClock(double seconds) {
  if (state().fixed) state().now += seconds;
}

}  // namespace engine
