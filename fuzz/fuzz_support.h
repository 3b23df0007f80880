// What every fuzz target shares: the engine set up once over the project's resources, a small
// headless view that really paints, and a way to hand the fuzzer's bytes to a reader in place of
// one resource file.
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//     fuzz::Round round;
//     fuzz::Substitute input("map/prepare.tmx", fuzz::bytes(data, size));
//     if (auto* map = engine::TMXTiledMap::create("map/prepare.tmx")) fuzz::drawOnce(map);
//     return 0;
//   }
//
// Engine log lines are dropped: a broken input is expected to be reported, and printing every
// report would be most of the run time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Node;
}

namespace fuzz {

// One input's run: sets the engine up on first use and, at the end, drains the autorelease pool
// so that whatever the input made and nobody kept is freed now (a leak check then sees only real
// leaks). At exit the director and its last scene go as well.
class Round {
 public:
  Round();
  ~Round();
  Round(const Round&) = delete;
  Round& operator=(const Round&) = delete;
};

inline std::string bytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Splits the input at the first `separator`: for readers that take two files at once.
std::pair<std::string, std::string> splitAt(const std::string& input, std::string_view separator);

// While alive, reading the named resources (names as the game passes them to FileUtils; each must
// exist under res/) yields the given texts; every other file reads as usual.
class Substitute {
 public:
  Substitute(const std::string& name, std::string contents);
  explicit Substitute(std::vector<std::pair<std::string, std::string>> files);
  ~Substitute();
  Substitute(const Substitute&) = delete;
  Substitute& operator=(const Substitute&) = delete;
};

// Shows `node` (an autoreleased, parentless node) in a fresh scene, runs `frames` frames of
// 1/60 s so that its actions and steps run, and paints the last one. The scene goes away with the
// next call or at exit.
void drawOnce(engine::Node* node, int frames = 2);

}  // namespace fuzz
