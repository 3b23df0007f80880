/*
 * Runs steps, timers and posted functions from update() while letting callbacks add or remove
 * entries. Removal only marks an entry during the callback loops, and compact() erases the marked
 * ones afterwards; outside those loops the unschedule calls compact at once. The mutex guards
 * posted_ alone, so everything but post() belongs on the frame loop's thread.
 */
#include "engine/base/scheduler.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {
// Float frame times summed over many frames drift below the exact total; a timer due within this
// margin fires now rather than one frame late.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void Scheduler::scheduleUpdate(const void* target, ScheduleFunc fn, bool paused) {
  for (Step& s : steps_) {
    // A removed entry is not revived: unscheduling and scheduling again within a frame appends a
    // new step, which loses its old place and first runs next frame.
    if (s.target == target && !s.removed) {
      s.fn = std::move(fn);
      s.paused = paused;
      return;
    }
  }
  steps_.push_back({target, std::move(fn), paused, false});
}

void Scheduler::unscheduleUpdate(const void* target) {
  for (Step& s : steps_)
    if (s.target == target) s.removed = true;
  // Erasing during update() would shift the indexes and invalidate the entry counts its loops rely
  // on.
  if (!updating_) compact();
}

bool Scheduler::isUpdateScheduled(const void* target) const {
  return std::any_of(steps_.begin(), steps_.end(),
                     [&](const Step& s) { return s.target == target && !s.removed; });
}

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) {
  for (Timer& t : timers_)
    if (t.target == target && t.key == key && !t.removed) return &t;
  return nullptr;
}

void Scheduler::schedule(ScheduleFunc fn, const void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
  assert(fn);
  // Progress is kept when settings are replaced: a timer 0.3 s into its wait whose interval
  // becomes 0.5 with no delay fires 0.2 s later, and earlier firings still count against repeat.
  if (Timer* t = findTimer(key, target)) {
    t->fn = std::move(fn);
    t->interval = interval;
    t->repeat = repeat;
    t->delay = delay;
    t->paused = paused;
    return;
  }
  timers_.push_back({target, key, std::move(fn), std::max(0.0f, interval), std::max(0.0f, delay),
                     0.0, repeat, 0, paused, false, false});
}

void Scheduler::scheduleOnce(ScheduleFunc fn, const void* target, float delay,
                             const std::string& key) {
  schedule(std::move(fn), target, 0, 0, delay, false, key);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
  if (Timer* t = findTimer(key, target)) t->removed = true;
  if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  return const_cast<Scheduler*>(this)->findTimer(key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
  for (Step& s : steps_)
    if (s.target == target) s.removed = true;
  for (Timer& t : timers_)
    if (t.target == target) t.removed = true;
  if (!updating_) compact();
}

void Scheduler::pauseTarget(const void* target) {
  for (Step& s : steps_)
    if (s.target == target) s.paused = true;
  for (Timer& t : timers_)
    if (t.target == target) t.paused = true;
}

void Scheduler::resumeTarget(const void* target) {
  for (Step& s : steps_)
    if (s.target == target) s.paused = false;
  for (Timer& t : timers_)
    if (t.target == target) t.paused = false;
}

void Scheduler::post(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(postedMutex_);
  posted_.push_back(std::move(fn));
}

void Scheduler::update(float dt) {
  updating_ = true;

  // Index loops: callbacks may append entries, which reallocates the vectors. Timers added by
  // the steps below wait for the next frame, like steps added now.
  const std::size_t stepCount = steps_.size();
  const std::size_t timerCount = timers_.size();
  for (std::size_t i = 0; i < stepCount; ++i) {
    if (steps_[i].removed || steps_[i].paused) continue;
    ScheduleFunc fn = steps_[i].fn;  // a copy: the step may unschedule itself
    fn(dt);
  }

  for (std::size_t i = 0; i < timerCount; ++i) {
    if (timers_[i].removed || timers_[i].paused) continue;
    timers_[i].elapsed += dt;
    // Waiting out the delay, then one firing per frame at most.
    Timer& t = timers_[i];
    // With delay 0.5 and interval 0.2 the first firing is due at 0.7 s and later ones every 0.2 s.
    double due = t.started ? t.interval : t.delay + t.interval;
    if (t.elapsed + kTimeEpsilon < due) continue;
    // Firing at 0.75 s when 0.7 was due keeps 0.05 s for the next wait. The clamp covers a firing
    // let through early by the epsilon, where the difference is negative.
    t.elapsed = std::max(0.0, t.elapsed - due);
    t.started = true;
    // Compared before the increment, so repeat 2 fires with fired at 0, 1 and 2: three times in
    // all.
    bool last = t.repeat != kRepeatForever && t.fired >= t.repeat;
    ++t.fired;
    // Marked before the callback, so that rescheduling the same key from inside it creates a new
    // timer instead of changing this finished one.
    if (last) t.removed = true;
    // The callback may grow timers_ and leave t dangling, so it runs from a copy and t is not
    // touched after the call.
    ScheduleFunc fn = t.fn;
    fn(static_cast<float>(t.interval > 0 ? t.interval : dt));
  }

  updating_ = false;
  compact();

  std::vector<std::function<void()>> posted;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    // Taken out under the lock but run without it, so a posted function can call post() without
    // deadlock; what it adds waits for the next update().
    posted.swap(posted_);
  }
  for (auto& fn : posted) fn();
}

void Scheduler::compact() {
  steps_.erase(
      std::remove_if(steps_.begin(), steps_.end(), [](const Step& s) { return s.removed; }),
      steps_.end());
  timers_.erase(
      std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
      timers_.end());
}

std::size_t Scheduler::updateCount() const {
  return std::count_if(steps_.begin(), steps_.end(), [](const Step& s) { return !s.removed; });
}

std::size_t Scheduler::timerCount() const {
  return std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.removed; });
}

}  // namespace engine
