// Composite actions: run actions one after another (Sequence), together (Spawn), a number of
// times (Repeat) or endlessly (RepeatForever); PartedAction times parts its subclass holds itself
// as Sequence times its actions.
//
// Time is exact across parts: the overshoot of a frame past the end of one part carries into the
// next part (and into the next loop of a Repeat), and instant parts run in the frame the part
// before them ends. A sequence of 0.5 s and 0.5 s ends in the frame that reaches 1.0 s.
//
//   node->runAction(Sequence::create({MoveBy::create(0.5f, {0, 80}), Hide::create()}));
//   node->runAction(Spawn::create({ScaleTo::create(0.1f, 1), FadeIn::create(0.1f)}));
//   node->runAction(Repeat::create(RotateBy::create(0.1f, 60), 3));
//   node->runAction(RepeatForever::create(
//       Sequence::create({FadeOut::create(0.5f), FadeIn::create(0.5f)})));
//
// Composites retain their parts; a part must not be shared with another running action (clone
// it). A part starts when its turn comes (a Sequence part captures its start values then); a
// Spawn starts all parts with itself. RepeatForever never finishes: stop it by tag or with the
// node. An endless loop of parts taking no time runs one loop per frame.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/actions/action.h"

namespace engine {

namespace detail {

// Whether time `now` has reached `moment` (both seconds), allowing for float noise.
inline bool partReached(double now, double moment) {
  return now + kActionTimeEpsilon >= moment;
}

// How Sequence steps its run of parts, shared with PartedAction. Every part whose end has passed
// is finished (parts only move forward, also under an ease that swings back), then the part that
// holds the moment is stepped. `ends` are the parts' end times in seconds; `parts` starts,
// updates and stops part i, gives its length, and says when the action has lost its target (a
// part that removed the node, say).
template <class Parts>
void stepParts(Parts&& parts, float progress, const double* ends, std::size_t count,
               std::size_t& current, bool& currentStarted) {
  const std::size_t last = count - 1;
  const double now = double(progress) * ends[last];
  for (;;) {
    if (!currentStarted) {
      parts.start(current);
      currentStarted = true;
    }
    if (current == last || !partReached(now, ends[current])) break;
    parts.update(current, 1.0f);
    if (parts.lost()) return;
    parts.stop(current);
    currentStarted = false;
    ++current;
  }
  const double start = current ? ends[current - 1] : 0;
  const double length = parts.length(current);
  float local;
  if (progress == 1.0f && current == last) {
    local = 1.0f;
  } else if (length <= 0) {
    if (!partReached(now, start)) return;  // eased time before an instant first part
    local = 1.0f;
  } else {
    local = static_cast<float>((now - start) / length);
  }
  parts.update(current, local);
}

}  // namespace detail

// The parts one after another; the duration is their sum. Null parts are skipped.
class Sequence : public FiniteTimeAction {
 public:
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  bool init(std::initializer_list<FiniteTimeAction*> actions);
  bool init(const std::vector<FiniteTimeAction*>& actions);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float progress) override;
  Sequence* clone() const override;
  // The reversed parts in reverse order; null if a part has no reverse.
  Sequence* reverse() const override;
  const RefVector<FiniteTimeAction>& getActions() const { return actions_; }

 private:
  bool initParts(FiniteTimeAction* const* parts, std::size_t count);

  RefVector<FiniteTimeAction> actions_;
  std::vector<double> ends_;  // end time of each part, seconds from the start
  std::size_t current_ = 0;
  bool currentStarted_ = false;
};

// The parts together; the duration is the longest part's. Null parts are skipped.
class Spawn : public FiniteTimeAction {
 public:
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  bool init(std::initializer_list<FiniteTimeAction*> actions);
  bool init(const std::vector<FiniteTimeAction*>& actions);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float progress) override;
  Spawn* clone() const override;
  const RefVector<FiniteTimeAction>& getActions() const { return actions_; }

 private:
  bool initParts(FiniteTimeAction* const* parts, std::size_t count);

  RefVector<FiniteTimeAction> actions_;
  std::vector<uint8_t> finished_;  // per part: ended and stopped
};

// The action `times` times in a row (0: nothing); each loop restarts it from the node's state.
class Repeat : public FiniteTimeAction {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  bool init(FiniteTimeAction* action, unsigned times);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float progress) override;
  Repeat* clone() const override;
  FiniteTimeAction* getInnerAction() const { return inner_.get(); }
  unsigned getTimes() const { return times_; }

 private:
  RefPtr<FiniteTimeAction> inner_;
  unsigned times_ = 0;
  unsigned loop_ = 0;
  bool innerStarted_ = false;
};

// An action made of a fixed run of parts that the subclass holds itself (by value, say) and
// drives through three hooks, timed exactly as Sequence times its parts: each part starts when
// its turn comes, the overshoot of one carries into the next, one that ends is stepped to 1 and
// stopped, and a part taking no time runs in the frame the part before it ends. For actions that
// would otherwise be a Sequence of many small actions made for every shot or hit. The hooks are
// the subclass's own (called directly, not virtually: such actions step by the thousand).
//
//   class Blink : public PartedAction<Blink> {   // FadeOut 0.2 s, FadeIn 0.2 s, held by value
//    public:
//     bool init() { out_.init(0.2f); in_.init(0.2f); setParts({0.2f, 0.2f}); return true; }
//    private:
//     friend PartedAction<Blink>;
//     FadeTo& part(std::size_t i) { return i == 0 ? out_ : in_; }
//     void startPart(std::size_t i) { part(i).startWithTarget(target_); }
//     void updatePart(std::size_t i, float progress) { part(i).update(progress); }
//     void stopPart(std::size_t i) { part(i).stop(); }
//     FadeOut out_;
//     FadeIn in_;
//   };
template <class Derived>
class PartedAction : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override {
    if (currentStarted_) self().stopPart(current_);
    FiniteTimeAction::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
  }

  void stop() override {
    if (currentStarted_) self().stopPart(current_);
    currentStarted_ = false;
    FiniteTimeAction::stop();
  }

  // The same steps as Sequence::update, on the subclass's own parts.
  void update(float progress) override {
    if (!target_ || count_ == 0) return;
    struct Parts {
      PartedAction& a;
      void start(std::size_t i) { a.self().startPart(i); }
      void update(std::size_t i, float p) { a.self().updatePart(i, p); }
      void stop(std::size_t i) { a.self().stopPart(i); }
      double length(std::size_t i) const { return a.durations_[i]; }
      bool lost() const { return !a.target_; }
    };
    detail::stepParts(Parts{*this}, progress, ends_, count_, current_, currentStarted_);
  }

 protected:
  // The parts' durations in order (seconds; negative or NaN count as 0), for init(); the
  // action's duration is their sum.
  void setParts(std::initializer_list<float> durations) {
    assert(durations.size() <= kMaxParts && "more parts than a PartedAction holds");
    count_ = 0;
    double end = 0;
    for (float d : durations) {
      if (count_ == kMaxParts) break;
      durations_[count_] = d > 0 ? d : 0;
      end += durations_[count_];
      ends_[count_++] = end;
    }
    setDuration(static_cast<float>(end));
  }

 private:
  static constexpr std::size_t kMaxParts = 4;
  Derived& self() { return static_cast<Derived&>(*this); }

  float durations_[kMaxParts] = {};
  double ends_[kMaxParts] = {};  // end time of each part, seconds from the start
  std::size_t count_ = 0;
  std::size_t current_ = 0;
  bool currentStarted_ = false;
};

class RepeatForever : public Action {
 public:
  static RepeatForever* create(FiniteTimeAction* action);
  bool init(FiniteTimeAction* action);
  void startWithTarget(Node* target) override;
  void stop() override;
  bool isDone() const override { return false; }
  float step(float dt) override;
  RepeatForever* clone() const override;
  FiniteTimeAction* getInnerAction() const { return inner_.get(); }

 private:
  RefPtr<FiniteTimeAction> inner_;
};

}  // namespace engine
