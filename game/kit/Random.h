// The game's draws from the C library generator: r = rand() / 2^31, uniform in [0, 1).
#pragma once

#include <cstdlib>

namespace game {

// A fresh draw in [0, 1). Double precision: a float would round rand() = 2^31 - 1 up to 1.0.
inline double randomUnit() {
  return double(std::rand()) / 2147483648.0;
}

// floor(r x n): a uniform choice among n.
inline int randomIndex(int n) {
  return int(randomUnit() * n);
}

}  // namespace game
