// The scheduler: per-frame steps, timers and functions posted from other threads.
//
// One Scheduler::update(dt) per frame runs, in this order:
//   1. the per-frame steps, in the order they registered (one per target);
//   2. the timers: per-frame timers (interval 0), interval timers and one-shot timers;
//   3. the functions handed to post() since the last frame.
// A step or timer registered during a frame first runs in the next frame; one removed during a
// frame does not run again, not even later in the same frame.
//
//   scheduler.scheduleUpdate(node, [node](float dt) { node->update(dt); });
//   scheduler.scheduleOnce([](float) { load(); }, node, 0.5f, "load");
//   scheduler.post([] { onVideoWatched(); });   // from any thread
//
// Targets are plain keys (usually the node that owns the callback); the scheduler never
// dereferences them. Times are seconds. Every node that enters, leaves or goes away asks about
// its target, so the per-target operations look the target up instead of scanning every step and
// timer; removed entries are dropped once per frame, after the timers.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

using ScheduleFunc = std::function<void(float dt)>;
constexpr unsigned kRepeatForever = UINT_MAX;

class Scheduler {
 public:
  // Registers the target's per-frame step; a second call for the same target replaces the function
  // but keeps its place in the order.
  void scheduleUpdate(const void* target, ScheduleFunc fn, bool paused = false);
  void unscheduleUpdate(const void* target);
  bool isUpdateScheduled(const void* target) const;

  // A timer: fires first after `delay` + `interval`, then every `interval` seconds (0: every
  // frame), `repeat` more times after the first (kRepeatForever: until unscheduled). The time a
  // frame overshoots an interval carries over to the next firing. Same target and key replace the
  // timer's settings.
  void schedule(ScheduleFunc fn, const void* target, float interval, unsigned repeat, float delay,
                bool paused, const std::string& key);
  // A one-shot timer `delay` seconds from now.
  void scheduleOnce(ScheduleFunc fn, const void* target, float delay, const std::string& key);
  void unschedule(const std::string& key, const void* target);
  bool isScheduled(const std::string& key, const void* target) const;

  // Removes the target's step and timers.
  void unscheduleAllForTarget(const void* target);
  void pauseTarget(const void* target);
  void resumeTarget(const void* target);

  // Runs fn on the frame loop's thread during the next update(). Safe from any thread.
  void post(std::function<void()> fn);

  void update(float dt);

  std::size_t updateCount() const;
  std::size_t timerCount() const;

 private:
  struct Step {
    const void* target;
    ScheduleFunc fn;
    std::uint64_t serial;  // order of registration; steps_ is sorted by it
    bool paused;
    bool removed;
  };
  struct Timer {
    const void* target;
    std::string key;
    ScheduleFunc fn;
    double interval, delay, elapsed;
    std::uint64_t serial;  // timers_ is sorted by it
    unsigned repeat, fired;
    bool paused, removed, started;
  };
  // A target's running step and timers (serials, in order of registration).
  struct Registered {
    std::vector<std::uint64_t> steps;  // at most one
    std::vector<std::uint64_t> timers;
  };
  Step* findStep(std::uint64_t serial);
  Timer* findTimerBySerial(std::uint64_t serial);
  Step* stepOf(const void* target);
  Timer* findTimer(const std::string& key, const void* target);
  void removeStep(Step& s);
  void removeTimer(Timer& t);
  void forget(const void* target, std::vector<std::uint64_t> Registered::*list, std::uint64_t serial);
  // Outside a frame, drops removed entries once they are half of them.
  void settle();
  void compact();

  std::vector<Step> steps_;
  std::vector<Timer> timers_;
  std::unordered_map<const void*, Registered> byTarget_;
  std::uint64_t nextSerial_ = 0;
  std::size_t removedSteps_ = 0;
  std::size_t removedTimers_ = 0;
  bool updating_ = false;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
};

}  // namespace engine
