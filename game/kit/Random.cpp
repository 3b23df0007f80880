/*
 * Counts draws beside the C library generator, whose state cannot be read back: restoring means
 * reseeding and discarding that many draws, which takes longer the more were made.
 */
#include "game/kit/Random.h"

#include <cstdlib>

namespace game {
namespace {
struct Generator {
  RandomState state;
  SeedFilter filter;
};
Generator& generator() {
  static Generator g;
  return g;
}
}  // namespace

double randomUnit() {
  ++generator().state.draws;
  return double(std::rand()) / 2147483648.0;
}

void seedRandom(unsigned seed) {
  Generator& g = generator();
  if (g.filter) seed = g.filter(seed);
  // Stores the filtered seed, the one srand() gets, so a restore needs no filter.
  g.state = {seed, 0};
  std::srand(seed);
}

RandomState randomState() {
  return generator().state;
}

void restoreRandomState(RandomState s) {
  generator().state = s;
  std::srand(s.seed);
  for (uint64_t i = 0; i < s.draws; ++i) std::rand();
}

void setSeedFilter(SeedFilter filter) {
  generator().filter = std::move(filter);
}

}  // namespace game
