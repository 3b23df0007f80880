#include "engine/math/random.h"

#include <random>
#include <sstream>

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

std::string saveState() {
  std::ostringstream out;
  out << engine();
  return out.str();
}

uint32_t stateFingerprint() {
  std::mt19937 copy = engine();
  uint32_t hash = 2166136261u;  // FNV-1a over whole words: the words are already well mixed
  for (std::size_t i = 0; i < std::mt19937::state_size; ++i) hash = (hash ^ copy()) * 16777619u;
  return hash;
}

bool loadState(const std::string& text) {
  std::istringstream in(text);
  std::mt19937 loaded;
  in >> loaded;
  if (in.fail()) return false;
  in >> std::ws;
  if (!in.eof()) return false;
  engine() = loaded;
  return true;
}

}  // namespace engine::random
