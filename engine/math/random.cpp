#include "engine/math/random.h"

#include <random>

namespace engine::random {
namespace {

std::mt19937& engine() {
  static std::mt19937 generator(5489u);
  return generator;
}

}  // namespace

void seed(uint32_t value) {
  engine().seed(value);
}

int intRange(int min, int max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max)(engine());
}

float realRange(float min, float max) {
  if (!(max > min)) return min;
  const float r = std::uniform_real_distribution<float>(min, max)(engine());
  return r < max ? r : min;  // the distribution may round up to max on some libraries
}

}  // namespace engine::random
