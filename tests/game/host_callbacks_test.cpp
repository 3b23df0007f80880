// The host's two callbacks arrive on threads of its own while the frame loop runs: each is carried
// over to the game thread and applied there, in full, at the next frame. Run under the thread
// sanitizer too (STORMCIRCUIT_TSAN=ON), where any touch of game state from the callers' threads is
// a reported race.
#include "game/app/HostCallbacks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "game/data/DataManager.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

using testing_support::GameEnv;

constexpr int kThreads = 4;
constexpr int kCallsPerThread = 25;
constexpr int kCoinsPerVideo = 500;

// Callers on kThreads threads, each calling both callbacks kCallsPerThread times.
void callFromThreads(const std::function<void()>& whileCalling) {
  std::atomic<int> running{kThreads};
  std::vector<std::thread> callers;
  for (int t = 0; t < kThreads; ++t)
    callers.emplace_back([&running] {
      for (int i = 0; i < kCallsPerThread; ++i) {
        stormcircuit_seeSuccess();
        stormcircuit_loadADSSuccess(i % 2);
        std::this_thread::yield();
      }
      running.fetch_sub(1);
    });
  while (running.load() > 0) whileCalling();
  for (auto& c : callers) c.join();
}

TEST(HostCallbacksTest, CallsFromOtherThreadsAreAppliedOnTheGameThreadWhileFramesRun) {
  GameEnv env;
  env.bootToLobby();
  DataManager* dm = DataManager::getInstance();
  dm->setNowGiftType(0);  // the coin gift
  const int coins = dm->getCoinNum();
  const int chests = dm->getOpenBoxTimes();

  callFromThreads([&env] { env.frames(1); });
  env.frames(30);  // the last posts, and the reward notices 0.2 s after them
  const int calls = kThreads * kCallsPerThread;
  EXPECT_EQ(dm->getCoinNum(), coins + calls * kCoinsPerVideo);
  EXPECT_EQ(dm->getOpenBoxTimes(), chests + calls);
}

TEST(HostCallbacksTest, NothingIsAppliedBeforeTheNextFrame) {
  GameEnv env;
  env.bootToLobby();
  DataManager* dm = DataManager::getInstance();
  dm->setNowGiftType(0);
  const int coins = dm->getCoinNum();
  callFromThreads([] { std::this_thread::yield(); });
  EXPECT_EQ(dm->getCoinNum(), coins) << "a callback touched the profile off the game thread";
  env.frames(1);
  EXPECT_EQ(dm->getCoinNum(), coins + kThreads * kCallsPerThread * kCoinsPerVideo);
}

}  // namespace
}  // namespace game
