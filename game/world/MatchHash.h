// The match state as a short list of numbers, for replays to check that a match plays again as it
// was played: the two random generators, the safe and gas circles, and per role its position,
// health and clip. Two runs that agree on every number agree on what decides the match.
//
//   std::vector<uint32_t> now = game::matchDigest();
//   for (size_t i = 0; i < now.size(); ++i)
//     if (now[i] != recorded[i]) report(game::matchDigestPartName(i));
//
// Each number is a 32-bit FNV-1a hash of the part's exact bits (floats as they are stored); the
// Mersenne Twister's is engine::random::stateFingerprint().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// In this order: the C generator, the Mersenne Twister, the safe circle, the gas circle, then for
// every role of the world (in the world's order) its position, its health and its clip.
std::vector<uint32_t> matchDigest();

// What entry `index` of matchDigest() stands for, in words ("role 3 (Mia): position"), read from
// the world as it is now.
std::string matchDigestPartName(std::size_t index);

// The number of entries before the roles' entries, and per role.
constexpr std::size_t kDigestSharedParts = 4;
constexpr std::size_t kDigestPartsPerRole = 3;

}  // namespace game
