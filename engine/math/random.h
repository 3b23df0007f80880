// Uniform random helpers on one process-wide 32-bit Mersenne Twister.
//
//   engine::random::seed(42);
//   int a = engine::random::intRange(-50, 50);      // both ends included
//   float x = engine::random::realRange(0.f, 1.f);  // [min, max)
//
// Separate from the C library's rand(): the game names which draws come from which source, and
// the two sequences never disturb each other. Deterministic for a given seed.
#pragma once

#include <cstdint>
#include <string>

namespace engine::random {

void seed(uint32_t value);
// Uniform in [min, max], both included; min when max < min.
int intRange(int min, int max);
// Uniform in [min, max); min when max <= min.
float realRange(float min, float max);

// The generator's whole state as text (a replay starts from it); loadState is false, and leaves
// the state as it was, for text that is not such a state.
std::string saveState();
bool loadState(const std::string& text);

// A 32-bit hash of the next 624 numbers the generator would give (drawn from a copy; the
// generator itself is untouched). 624 outputs in a row pin the whole state, so two generators
// with equal futures hash alike; far cheaper than hashing saveState()'s text.
uint32_t stateFingerprint();

}  // namespace engine::random
