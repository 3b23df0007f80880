/*
 * Condenses the running match into 32-bit hashes and names each entry of that list. matchDigest()
 * puts the shared state first and then a fixed group of entries per role, and
 * matchDigestPartName() works back from an index by that same layout, so the two have to change
 * together.
 */
#include "game/world/MatchHash.h"

#include <cstring>

#include "engine/math/random.h"
#include "game/actors/RoleSprite.h"
#include "game/actors/WeaponSprite.h"
#include "game/kit/Random.h"
#include "game/world/SpriteManager.h"

namespace game {
namespace {

class Fnv {
 public:
  Fnv& add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // XOR comes before the multiplication, which makes this FNV-1a, and the unsigned product wraps
    // modulo 2^32.
    for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 16777619u;
    return *this;
  }
  // Hashes the value's own bytes, so its type counts: a bool adds one byte, a float four.
  template <typename T>
  Fnv& add(T value) {
    return add(&value, sizeof value);
  }
  uint32_t value() const { return hash_; }

 private:
  uint32_t hash_ = 2166136261u;
};

uint32_t circle(engine::Vec2 centre, float radius) {
  return Fnv().add(centre.x).add(centre.y).add(radius).value();
}

}  // namespace

std::vector<uint32_t> matchDigest() {
  SpriteManager* world = SpriteManager::getInstance();
  const RandomState c = randomState();
  std::vector<uint32_t> out = {
      Fnv().add(c.seed).add(c.draws).value(),
      engine::random::stateFingerprint(),
      circle(world->getSafeCenterPoint(), world->getSafeCenterRadius()),
      circle(world->getGasCenter(), world->getGasRadius()),
  };
  for (RoleSprite* role : world->getRoles()) {
    const engine::Vec2 at = role->getPosition();
    const WeaponSprite* weapon = role->getWeaponsprite();
    out.push_back(Fnv().add(at.x).add(at.y).value());
    out.push_back(Fnv().add(role->getCurrHp()).add(role->isDead()).value());
    // A role without a weapon hashes -1 here instead of being skipped, because every role must add
    // three entries for the index arithmetic to hold.
    out.push_back(Fnv().add(weapon ? weapon->getWeaponInfoRef().currclip : -1).value());
  }
  return out;
}

std::string matchDigestPartName(std::size_t index) {
  static const char* const shared[kDigestSharedParts] = {
      "the C generator", "the Mersenne Twister", "the safe circle", "the gas circle"};
  if (index < kDigestSharedParts) return shared[index];
  static const char* const fields[kDigestPartsPerRole] = {"position", "health", "clip"};
  // Index 11, for example, gives (11 - 4) / 3 = 2 with remainder 1: the health of role 2.
  const std::size_t role = (index - kDigestSharedParts) / kDigestPartsPerRole;
  const char* field = fields[(index - kDigestSharedParts) % kDigestPartsPerRole];
  const auto& roles = SpriteManager::getInstance()->getRoles();
  const std::string name = role < roles.size() ? " (" + roles.at(role)->getRoleName() + ")" : "";
  return "role " + std::to_string(role) + name + ": " + field;
}

}  // namespace game
