/*
 * Turns the time of one action into starts, updates and stops of the parts it holds. Sequence,
 * Spawn and Repeat receive progress from outside, scale it to seconds in double and compare that
 * with the ends of their parts; RepeatForever works on frame time instead and restarts its inner
 * action from step(). Each remembers which parts are started, so that stop() or a restart ends
 * just those. A part may remove the node from inside its own update, so target_ is tested again
 * before further parts are touched.
 */
#include "engine/actions/composite.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {

// Retains the parts in order; a null part is a caller's mistake (asserted, then skipped).
void takeParts(FiniteTimeAction* const* parts, std::size_t count,
               RefVector<FiniteTimeAction>& into) {
  // The count is an upper bound, as null parts are dropped below.
  into.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    assert(parts[i] && "null part in a composite action");
    if (parts[i]) into.pushBack(parts[i]);
  }
}

}  // namespace

// ---- Sequence ---------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
  return engine::create<Sequence>(actions);
}

// Takes lists built at run time, as clone() and reverse() do.
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  return engine::create<Sequence>(actions);
}

bool Sequence::init(std::initializer_list<FiniteTimeAction*> actions) {
  return initParts(actions.begin(), actions.size());
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
  return initParts(actions.data(), actions.size());
}

bool Sequence::initParts(FiniteTimeAction* const* parts, std::size_t count) {
  takeParts(parts, count, actions_);
  // Sized and filled from actions_, not from count: with a null part skipped, the indices of both
  // lists must still match.
  ends_.reserve(actions_.size());
  double end = 0;
  for (FiniteTimeAction* a : actions_) {
    // Parts of 0.5 s and 0.25 s give ends 0.5 and 0.75; the sum stays in double, so rounding does
    // not build up over many parts.
    end += a->getDuration();
    ends_.push_back(end);
  }
  setDuration(static_cast<float>(end));
  return true;
}

void Sequence::startWithTarget(Node* target) {
  // On a restart in mid-run the current part is stopped first, while current_ still points to it.
  if (currentStarted_) actions_[current_]->stop();
  FiniteTimeAction::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
}

void Sequence::stop() {
  // At most one part is running: earlier ones were stopped as they ended, later ones have not
  // started.
  if (currentStarted_) actions_[current_]->stop();
  currentStarted_ = false;
  FiniteTimeAction::stop();
}

void Sequence::update(float progress) {
  // stepParts() takes the last index as count - 1, which would wrap around for an empty list.
  if (!target_ || actions_.empty()) return;
  struct Parts {
    Sequence& s;
    void start(std::size_t i) { s.actions_[i]->startWithTarget(s.target_); }
    void update(std::size_t i, float p) { s.actions_[i]->update(p); }
    void stop(std::size_t i) { s.actions_[i]->stop(); }
    double length(std::size_t i) const { return s.actions_[i]->getDuration(); }
    bool lost() const { return !s.target_; }
  };
  // current_ and currentStarted_ go in by reference and carry the position from frame to frame.
  // With two parts of 0.5 s, progress 0.7 finishes the first and gives the second (0.7 - 0.5) /
  // 0.5 = 0.4.
  detail::stepParts(Parts{*this}, progress, ends_.data(), actions_.size(), current_,
                    currentStarted_);
}

Sequence* Sequence::clone() const {
  std::vector<FiniteTimeAction*> parts;
  parts.reserve(actions_.size());
  for (FiniteTimeAction* a : actions_) parts.push_back(a->clone());
  return create(parts);
}

Sequence* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> parts;
  parts.reserve(actions_.size());
  // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0 and an
  // empty list is skipped.
  for (std::size_t i = actions_.size(); i-- > 0;) {
    FiniteTimeAction* r = actions_[i]->reverse();
    if (!r) return nullptr;  // the ones made so far are in the autorelease pool
    parts.push_back(r);
  }
  return create(parts);
}

// ---- Spawn ------------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
  return engine::create<Spawn>(actions);
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  return engine::create<Spawn>(actions);
}

bool Spawn::init(std::initializer_list<FiniteTimeAction*> actions) {
  return initParts(actions.begin(), actions.size());
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
  return initParts(actions.data(), actions.size());
}

bool Spawn::initParts(FiniteTimeAction* const* parts, std::size_t count) {
  takeParts(parts, count, actions_);
  float longest = 0;
  for (FiniteTimeAction* a : actions_) longest = std::max(longest, a->getDuration());
  finished_.assign(actions_.size(), 1);  // nothing to stop before the start
  setDuration(longest);
  return true;
}

void Spawn::startWithTarget(Node* target) {
  // Ends what an earlier run left running before the parts get the new target.
  for (std::size_t i = 0; i < actions_.size(); ++i)
    if (!finished_[i]) actions_[i]->stop();
  FiniteTimeAction::startWithTarget(target);
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    finished_[i] = 0;
    actions_[i]->startWithTarget(target);
  }
}

void Spawn::stop() {
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    // Marked before the call, so a stop() re-entered from the part passes over it.
    finished_[i] = 1;
    actions_[i]->stop();
  }
  FiniteTimeAction::stop();
}

void Spawn::update(float progress) {
  if (!target_) return;
  // For parts of 0.1 s and 0.4 s, progress 0.5 is 0.2 s: the first is updated to 1 and stopped,
  // the second gets 0.5.
  const double now = double(progress) * duration_;
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    FiniteTimeAction* part = actions_[i];
    const float length = part->getDuration();
    if (length < duration_) {
      // A shorter part ends (and stops) within the spawn.
      if (detail::partReached(now, length)) {
        part->update(1.0f);
        // The part may have ended the whole spawn, so neither its flag nor the other parts are
        // touched after that.
        if (!target_) return;
        finished_[i] = 1;
        part->stop();
      } else {
        part->update(static_cast<float>(now / length));
      }
    } else if (length <= 0) {
      if (detail::partReached(now, 0)) part->update(1.0f);  // instants only: all of them at once
    } else {
      // A longest part follows the spawn's progress (eased progress may overshoot 1).
      part->update(progress);
    }
    if (!target_) return;
  }
}

Spawn* Spawn::clone() const {
  std::vector<FiniteTimeAction*> parts;
  parts.reserve(actions_.size());
  for (FiniteTimeAction* a : actions_) parts.push_back(a->clone());
  return create(parts);
}

// ---- Repeat -----------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  return engine::create<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
  assert(action && "Repeat of nothing");
  if (!action) return false;
  inner_ = action;
  times_ = times;
  // Zero times gives duration 0, and update() then returns without starting the inner action.
  setDuration(static_cast<float>(double(action->getDuration()) * times));
  return true;
}

void Repeat::startWithTarget(Node* target) {
  if (innerStarted_) inner_->stop();
  FiniteTimeAction::startWithTarget(target);
  loop_ = 0;
  innerStarted_ = false;
}

void Repeat::stop() {
  if (innerStarted_) inner_->stop();
  innerStarted_ = false;
  FiniteTimeAction::stop();
}

void Repeat::update(float progress) {
  if (!target_ || times_ == 0) return;
  const double length = inner_->getDuration();
  const double now = double(progress) * length * times_;
  for (;;) {
    if (!innerStarted_) {
      inner_->startWithTarget(target_);
      innerStarted_ = true;
    }
    // The last loop is never ended here; it stays started until stop(). With 3 loops of 0.1 s,
    // progress 0.75 is 0.225 s: two loops end in this call and the third gets about 0.25.
    if (loop_ + 1 >= times_ || !detail::partReached(now, (loop_ + 1) * length)) break;
    inner_->update(1.0f);
    if (!target_) return;
    inner_->stop();
    innerStarted_ = false;
    ++loop_;
  }
  float local;
  // Passes exactly 1 at the end, where the division below could land slightly beside it.
  if (progress == 1.0f && loop_ + 1 == times_) {
    local = 1.0f;
  } else if (length <= 0) {
    if (!detail::partReached(now, 0)) return;
    local = 1.0f;
  } else {
    local = static_cast<float>((now - loop_ * length) / length);
  }
  inner_->update(local);
}

Repeat* Repeat::clone() const {
  return create(inner_->clone(), times_);
}

// ---- RepeatForever ----------------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
  return engine::create<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
  assert(action && "RepeatForever of nothing");
  if (!action) return false;
  inner_ = action;
  return true;
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  // There is no separate started flag: the inner action is started together with this one, so a
  // set target_ means it is running.
  if (target_) inner_->stop();
  Action::stop();
}

float RepeatForever::step(float dt) {
  float remaining = dt;
  for (;;) {
    // Returns the time the inner action did not use. With 0.1 s left in the loop and a frame of
    // 0.3 s, 0.2 s goes into the next loop.
    remaining = inner_->step(remaining);
    if (!target_) return 0;  // stopped meanwhile
    if (!inner_->isDone()) return 0;
    // The next loop starts now, with what is left of the frame (its instant parts at the start
    // run in this frame too).
    inner_->stop();
    inner_->startWithTarget(target_);
    // A loop that takes no time would never use up the remaining time, and this for would not end;
    // the loop just started runs in the next step.
    if (inner_->getDuration() <= kActionTimeEpsilon) return 0;  // one loop per frame
  }
}

RepeatForever* RepeatForever::clone() const {
  return create(inner_->clone());
}

}  // namespace engine
