/*
 * Drives a Scheduler by hand, one update() call per simulated frame, and checks which callbacks
 * ran, in what order and on which frame. Targets are plain local variables whose addresses serve
 * as keys, and callbacks record into locals captured by reference. Within an update the per-frame
 * steps come first, then the timers, then the posted functions. Several tests change the
 * registrations from inside a callback, where the order within the frame matters most.
 */
#include "engine/base/scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60;

TEST(Scheduler, StepsRunInRegistrationOrderThenTimersThenPosted) {
  Scheduler s;
  std::vector<std::string> order;
  int a = 0, b = 0, c = 0;
  // The timer is registered before both steps, so its third place in the result comes from its
  // kind, not from registration order.
  s.schedule([&](float) { order.push_back("timer"); }, &c, 0, kRepeatForever, 0, false, "t");
  s.scheduleUpdate(&a, [&](float) { order.push_back("a"); });
  s.scheduleUpdate(&b, [&](float) { order.push_back("b"); });
  s.post([&] { order.push_back("posted"); });
  s.update(kFrame);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "timer", "posted"}));
}

TEST(Scheduler, JoiningAndLeavingDuringAFrame) {
  Scheduler s;
  std::vector<std::string> order;
  int a = 0, b = 0, c = 0, late = 0;
  s.scheduleUpdate(&a, [&](float) {
    order.push_back("a");
    s.unscheduleUpdate(&b);  // b must not run in this frame any more
    s.scheduleUpdate(&late, [&](float) { order.push_back("late"); });
  });
  s.scheduleUpdate(&b, [&](float) { order.push_back("b"); });
  s.scheduleUpdate(&c, [&](float) { order.push_back("c"); });
  s.update(kFrame);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "c"}));
  order.clear();
  // Without this, a would run again and schedule late a second time.
  s.unscheduleUpdate(&a);
  s.update(kFrame);
  EXPECT_EQ(order, (std::vector<std::string>{"c", "late"}));  // the newcomer joined at the end
}

TEST(Scheduler, ManyTargetsComingAndGoingKeepTheOthersInOrder) {
  // Targets leave between frames and during one; the rest keep their order and their timers, and
  // a function freed with its target may unschedule another target from its destructor.
  Scheduler s;
  std::vector<int> order;
  int targets[10] = {};
  for (int i = 0; i < 10; ++i) {
    s.scheduleUpdate(&targets[i], [&order, i](float) { order.push_back(i); });
    if (i % 2 == 0) s.schedule([&order, i](float) { order.push_back(100 + i); }, &targets[i], 0,
                               kRepeatForever, 0, false, "tick");
  }
  struct Farewell {
    Scheduler* s = nullptr;
    const void* other = nullptr;
    ~Farewell() {
      if (s) s->unscheduleAllForTarget(other);
    }
  };
  // Once the local pointer is reset, the "bye" callback holds the last reference. Removing that
  // timer therefore runs ~Farewell, which calls back into the scheduler. Its 5 second interval
  // keeps it from firing in this test.
  auto farewell = std::make_shared<Farewell>();
  farewell->s = &s;
  farewell->other = &targets[7];
  s.schedule([farewell](float) {}, &targets[3], 5, kRepeatForever, 0, false, "bye");
  farewell.reset();
  // Scheduling a target that already has a step replaces the step and keeps its place: 0 still
  // comes first, and only once.
  s.scheduleUpdate(&targets[0], [&](float) {
    order.push_back(0);
    s.unscheduleAllForTarget(&targets[5]);
  });
  s.unscheduleAllForTarget(&targets[2]);
  s.update(kFrame);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 3, 4, 6, 7, 8, 9, 100, 104, 106, 108}));
  order.clear();
  s.unscheduleAllForTarget(&targets[3]);  // its "bye" goes, and takes 7 with it
  s.pauseTarget(&targets[8]);
  s.update(kFrame);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 4, 6, 9, 100, 104, 106}));
  // Ten steps less 2, 5, 3 and 7 leave six, and five "tick" timers less that of 2 leave four.
  // Paused target 8 still counts in both.
  EXPECT_EQ(s.updateCount(), 6u);
  EXPECT_EQ(s.timerCount(), 4u);
  EXPECT_TRUE(s.isScheduled("tick", &targets[8]));
  EXPECT_FALSE(s.isUpdateScheduled(&targets[7]));
}

TEST(Scheduler, OneShotTimerFiresOnTheFrameAtHalfASecond) {
  Scheduler s;
  int target = 0;
  int firedAtFrame = 0, fireCount = 0;
  s.scheduleOnce([&](float) { ++fireCount; }, &target, 0.5f, "load");
  // Runs on to a full second, so a second firing at frame 60 would show in fireCount.
  for (int frame = 1; frame <= 60; ++frame) {
    s.update(kFrame);
    if (fireCount == 1 && firedAtFrame == 0) firedAtFrame = frame;
  }
  EXPECT_EQ(firedAtFrame, 30);
  EXPECT_EQ(fireCount, 1);
  EXPECT_FALSE(s.isScheduled("load", &target));
}

TEST(Scheduler, TimerAddedByAStepStartsCountingNextFrame) {
  Scheduler s;
  int step = 0, target = 0;
  int registeredAt = 0, frame = 0, soonAt = 0, laterAt = 0;
  s.scheduleUpdate(&step, [&](float) {
    // Steps run before timers, so without the wait for the next frame "soon" would fire in frame 3
    // itself.
    if (frame != 3) return;
    registeredAt = frame;
    s.scheduleOnce([&](float) { soonAt = frame; }, &target, 0, "soon");
    s.scheduleOnce([&](float) { laterAt = frame; }, &target, 0.5f, "later");
  });
  for (frame = 1; frame <= 60; ++frame) s.update(kFrame);
  EXPECT_EQ(registeredAt, 3);
  EXPECT_EQ(soonAt, 4);
  EXPECT_EQ(laterAt, 3 + 30);  // half a second of frames after the one that scheduled it
}

TEST(Scheduler, IntervalTimerRepeatsAndCarriesOvershoot) {
  Scheduler s;
  int target = 0;
  int fired = 0;
  s.schedule([&](float) { ++fired; }, &target, 0.25f, kRepeatForever, 0, false, "tick");
  for (int i = 0; i < 10; ++i) s.update(0.1f);  // 1.0 s in all
  // Firings fall due at 0.25, 0.5, 0.75 and 1.0 s. Restarting from zero after each one would fire
  // only on updates 3, 6 and 9.
  EXPECT_EQ(fired, 4);
  s.schedule([&](float) {}, &target, 0.1f, 2, 0, false, "three");  // first + 2 repeats
  int before = static_cast<int>(s.timerCount());
  for (int i = 0; i < 5; ++i) s.update(0.1f);
  // Five updates are enough for all three firings, after which the timer removes itself and only
  // "tick" remains.
  EXPECT_EQ(static_cast<int>(s.timerCount()), before - 1);
}

TEST(Scheduler, PausedTargetsWaitAndUnscheduleAllRemovesEverything) {
  Scheduler s;
  int target = 0;
  int steps = 0, ticks = 0;
  s.scheduleUpdate(&target, [&](float) { ++steps; });
  s.schedule([&](float) { ++ticks; }, &target, 0, kRepeatForever, 0, false, "t");
  s.pauseTarget(&target);
  s.update(kFrame);
  EXPECT_EQ(steps + ticks, 0);
  s.resumeTarget(&target);
  s.update(kFrame);
  EXPECT_EQ(steps, 1);
  // One, not two: the paused frame is not made up for.
  EXPECT_EQ(ticks, 1);
  s.unscheduleAllForTarget(&target);
  s.update(kFrame);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(s.updateCount() + s.timerCount(), 0u);
}

TEST(Scheduler, PostedFromAnotherThreadRunsOnUpdate) {
  Scheduler s;
  std::atomic<bool> ran{false};
  std::thread worker([&] { s.post([&] { ran = true; }); });
  // The join guarantees that post() has returned, so the check below proves that posting alone
  // does not run the function.
  worker.join();
  EXPECT_FALSE(ran);
  s.update(kFrame);
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace engine
