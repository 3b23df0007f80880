#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/random.h"

namespace {

std::vector<int> draws(int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(engine::random::intRange(0, 1 << 30));
  return out;
}

// A replay starts from a saved state and checks the running one by its fingerprint: a state
// loaded back must give the same draws and the same fingerprint, taking the fingerprint must not
// move the generator, and one draw more must show.
TEST(RandomTest, ASavedStateReplaysAndItsFingerprintTellsStatesApart) {
  engine::random::seed(7);
  draws(1000);  // mid-block, so the fingerprint's copy must draw across a refill
  const std::string saved = engine::random::saveState();
  const uint32_t fingerprint = engine::random::stateFingerprint();
  EXPECT_EQ(engine::random::stateFingerprint(), fingerprint);
  const std::vector<int> expected = draws(700);

  ASSERT_TRUE(engine::random::loadState(saved));
  EXPECT_EQ(engine::random::stateFingerprint(), fingerprint);
  EXPECT_EQ(draws(700), expected);

  ASSERT_TRUE(engine::random::loadState(saved));
  draws(1);
  EXPECT_NE(engine::random::stateFingerprint(), fingerprint);
  engine::random::seed(8);
  draws(1000);
  EXPECT_NE(engine::random::stateFingerprint(), fingerprint);
}

TEST(RandomTest, TextThatIsNoStateLeavesTheGeneratorAsItWas) {
  engine::random::seed(3);
  const uint32_t before = engine::random::stateFingerprint();
  const std::string cases[] = {"", "12 34", "not a state", engine::random::saveState() + " 5"};
  for (const std::string& bad : cases)
    EXPECT_FALSE(engine::random::loadState(bad)) << bad.substr(0, 20);
  EXPECT_EQ(engine::random::stateFingerprint(), before);
}

}  // namespace
