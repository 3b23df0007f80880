#include "engine/base/scheduler.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {
// Float frame times summed over many frames drift below the exact total; a timer due within this
// margin fires now rather than one frame late.
constexpr double kTimeEpsilon = 1e-6;

// Steps and timers stay sorted by serial: appended in order, compacted in order.
template <typename Entry>
Entry* findSerial(std::vector<Entry>& entries, std::uint64_t serial) {
  auto it = std::lower_bound(entries.begin(), entries.end(), serial,
                             [](const Entry& e, std::uint64_t s) { return e.serial < s; });
  return it != entries.end() && it->serial == serial ? &*it : nullptr;
}
}  // namespace

Scheduler::Step* Scheduler::findStep(std::uint64_t serial) {
  return findSerial(steps_, serial);
}

Scheduler::Timer* Scheduler::findTimerBySerial(std::uint64_t serial) {
  return findSerial(timers_, serial);
}

Scheduler::Step* Scheduler::stepOf(const void* target) {
  auto it = byTarget_.find(target);
  if (it == byTarget_.end() || it->second.steps.empty()) return nullptr;
  return findStep(it->second.steps.front());
}

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) {
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return nullptr;
  for (std::uint64_t serial : it->second.timers) {
    Timer* t = findTimerBySerial(serial);
    if (t->key == key) return t;
  }
  return nullptr;
}

void Scheduler::forget(const void* target, std::vector<std::uint64_t> Registered::*list,
                       std::uint64_t serial) {
  auto it = byTarget_.find(target);
  assert(it != byTarget_.end());
  std::vector<std::uint64_t>& serials = it->second.*list;
  serials.erase(std::find(serials.begin(), serials.end(), serial));
  if (it->second.steps.empty() && it->second.timers.empty()) byTarget_.erase(it);
}

void Scheduler::removeStep(Step& s) {
  s.removed = true;
  ++removedSteps_;
  forget(s.target, &Registered::steps, s.serial);
  // Outside a frame the function goes at once (a step being run keeps its own copy); its
  // destructor may come back here, so it runs last.
  ScheduleFunc gone;
  if (!updating_) gone = std::move(s.fn);
}

void Scheduler::removeTimer(Timer& t) {
  t.removed = true;
  ++removedTimers_;
  forget(t.target, &Registered::timers, t.serial);
  ScheduleFunc gone;
  if (!updating_) gone = std::move(t.fn);
}

void Scheduler::settle() {
  if (!updating_ && (removedSteps_ * 2 > steps_.size() || removedTimers_ * 2 > timers_.size()))
    compact();
}

void Scheduler::scheduleUpdate(const void* target, ScheduleFunc fn, bool paused) {
  if (Step* s = stepOf(target)) {
    s->fn = std::move(fn);
    s->paused = paused;
    return;
  }
  const std::uint64_t serial = nextSerial_++;
  steps_.push_back({target, std::move(fn), serial, paused, false});
  byTarget_[target].steps.push_back(serial);
}

void Scheduler::unscheduleUpdate(const void* target) {
  if (Step* s = stepOf(target)) removeStep(*s);
  settle();
}

bool Scheduler::isUpdateScheduled(const void* target) const {
  auto it = byTarget_.find(target);
  return it != byTarget_.end() && !it->second.steps.empty();
}

void Scheduler::schedule(ScheduleFunc fn, const void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
  assert(fn);
  if (Timer* t = findTimer(key, target)) {
    t->fn = std::move(fn);
    t->interval = interval;
    t->repeat = repeat;
    t->delay = delay;
    t->paused = paused;
    return;
  }
  const std::uint64_t serial = nextSerial_++;
  timers_.push_back({target, key, std::move(fn), std::max(0.0f, interval), std::max(0.0f, delay),
                     0.0, serial, repeat, 0, paused, false, false});
  byTarget_[target].timers.push_back(serial);
}

void Scheduler::scheduleOnce(ScheduleFunc fn, const void* target, float delay,
                             const std::string& key) {
  schedule(std::move(fn), target, 0, 0, delay, false, key);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
  if (Timer* t = findTimer(key, target)) removeTimer(*t);
  settle();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  return const_cast<Scheduler*>(this)->findTimer(key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return;
  const Registered registered = it->second;  // the removals below change the map
  // A function's destructor may remove others of the target first.
  for (std::uint64_t serial : registered.steps)
    if (Step* s = findStep(serial); s && !s->removed) removeStep(*s);
  for (std::uint64_t serial : registered.timers)
    if (Timer* t = findTimerBySerial(serial); t && !t->removed) removeTimer(*t);
  settle();
}

void Scheduler::pauseTarget(const void* target) {
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return;
  for (std::uint64_t serial : it->second.steps) findStep(serial)->paused = true;
  for (std::uint64_t serial : it->second.timers) findTimerBySerial(serial)->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return;
  for (std::uint64_t serial : it->second.steps) findStep(serial)->paused = false;
  for (std::uint64_t serial : it->second.timers) findTimerBySerial(serial)->paused = false;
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
    double due = t.started ? t.interval : t.delay + t.interval;
    if (t.elapsed + kTimeEpsilon < due) continue;
    t.elapsed = std::max(0.0, t.elapsed - due);
    t.started = true;
    bool last = t.repeat != kRepeatForever && t.fired >= t.repeat;
    ++t.fired;
    if (last) removeTimer(t);
    ScheduleFunc fn = t.fn;
    fn(static_cast<float>(t.interval > 0 ? t.interval : dt));
  }

  updating_ = false;
  if (removedSteps_ > 0 || removedTimers_ > 0) compact();

  std::vector<std::function<void()>> posted;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted.swap(posted_);
  }
  for (auto& fn : posted) fn();
}

void Scheduler::compact() {
  // The functions still held (removed during a frame) go after the vectors are whole again:
  // their destructors may schedule or unschedule.
  std::vector<ScheduleFunc> gone;
  for (Step& s : steps_)
    if (s.removed && s.fn) gone.push_back(std::move(s.fn));
  for (Timer& t : timers_)
    if (t.removed && t.fn) gone.push_back(std::move(t.fn));
  steps_.erase(
      std::remove_if(steps_.begin(), steps_.end(), [](const Step& s) { return s.removed; }),
      steps_.end());
  timers_.erase(
      std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
      timers_.end());
  removedSteps_ = 0;
  removedTimers_ = 0;
}

std::size_t Scheduler::updateCount() const {
  return steps_.size() - removedSteps_;
}

std::size_t Scheduler::timerCount() const {
  return timers_.size() - removedTimers_;
}

}  // namespace engine
