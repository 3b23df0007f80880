// The "current time" clock: real wall time, or a fixed clock for reproducible runs.
//
// Random seeds and anything else that asks for "now" read currentTimeSeconds(). Tests and the
// host's --clock option replace it with a fixed clock that starts at a given value and moves on
// only with frame time (the director advances it once per frame), so a run is the same frame for
// frame.
//
//   engine::setClockOverride(1700000000);     // fixed clock
//   std::srand(unsigned(std::fmod(engine::currentTimeSeconds(), 4294967296.0)));  // whole range
//   engine::clearClockOverride();             // back to wall time
//
// Not a timer: durations inside the game come from frame times, not from this clock.
#pragma once

namespace engine {

// Seconds since the Unix epoch (wall time), or the fixed clock's value when one is set.
double currentTimeSeconds();

// Replaces the clock by a fixed one reading `start` seconds until frames advance it.
void setClockOverride(double start);
// Back to wall time.
void clearClockOverride();
bool hasClockOverride();
// Moves a fixed clock on by `seconds` of frame time (no effect on wall time).
void advanceClock(double seconds);

}  // namespace engine
