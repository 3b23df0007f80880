// The game's draws from the C library generator: r = rand() / 2^31, uniform in [0, 1).
//
// Every seed and draw of that generator goes through here, so its state can be told and set
// again: the last seed and the number of draws since. A replay starts a match from that state,
// and a seed filter lets it hand out the seeds its recording was given (a window run seeds from
// the wall clock).
//
//   game::seedRandom(clockSeconds);            // instead of std::srand
//   double r = game::randomUnit();
//   game::RandomState s = game::randomState(); // ... game::restoreRandomState(s);
#pragma once

#include <cstdint>
#include <functional>

namespace game {

// A fresh draw in [0, 1). Double precision: a float would round rand() = 2^31 - 1 up to 1.0.
double randomUnit();

// floor(r x n): a uniform choice among n.
inline int randomIndex(int n) {
  return int(randomUnit() * n);
}

// The generator's seed (1 before any, as the C library has it) and the draws since.
struct RandomState {
  unsigned seed = 1;
  uint64_t draws = 0;
};

// Seeds the generator with `seed`, or with what the seed filter makes of it.
void seedRandom(unsigned seed);
RandomState randomState();
// Seeds with s.seed and draws s.draws times (the filter is not asked).
void restoreRandomState(RandomState s);

// Told each seed the game asks for; returns the one to use. Null: the asked one.
using SeedFilter = std::function<unsigned(unsigned asked)>;
void setSeedFilter(SeedFilter filter);

}  // namespace game
