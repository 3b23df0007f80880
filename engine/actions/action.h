// Actions: things that change a node over time (move, fade, scale...), stepped by the
// ActionManager.
//
// An action is created, handed to Node::runAction(), started on that node and stepped every frame
// until it is done. Finite actions have an exact duration: step() reports the part of a frame's
// time left over after the action ended, so a chain of 0.5 s + 0.5 s ends at exactly 1.0 s and the
// overshoot of one part carries into the next. A finished action leaves exact end values.
//
//   #include "engine/actions/actions.h"
//   node->runAction(Sequence::create({MoveTo::create(0.5f, {100, 0}), RemoveSelf::create()}));
//   auto* spin = RepeatForever::create(RotateBy::create(1.0f, 360));
//   spin->setTag(7);
//   node->runAction(spin);   // later: node->stopActionByTag(7)
//
// This header holds the base classes; the kinds live in interval.h, instant.h, composite.h and
// ease.h (actions.h includes them all). An action runs on one node at a time: clone() it to run
// the same thing elsewhere. Actions never retain their target; the manager keeps it alive while
// stepping it.
#pragma once

#include "engine/base/ref.h"

namespace engine {

class Node;

constexpr int kInvalidActionTag = -1;

// Time comparisons of actions tolerate this much float noise (seconds).
constexpr double kActionTimeEpsilon = 1e-6;

class Action : public Ref {
 public:
  // Binds the action to its node and resets it to its start.
  virtual void startWithTarget(Node* target);
  // Called once when the action finishes or is removed; clears the target.
  virtual void stop();
  virtual bool isDone() const = 0;
  // Advances by dt seconds (dt >= 0); returns the seconds of dt not used because the action ended
  // within this step (0 while it keeps running).
  virtual float step(float dt) = 0;
  // A fresh, unstarted copy (autoreleased).
  virtual Action* clone() const = 0;

  // The node being changed; null before the start and after stop().
  Node* getTarget() const { return target_; }
  Node* getOriginalTarget() const { return originalTarget_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;
  int tag_ = kInvalidActionTag;
};

// An action with a duration (0 allowed: it ends at its first step).
//
// Kinds implement update(progress): put the target in the state at `progress` (0 = start, 1 =
// end). step() turns elapsed time into progress and calls update(1) exactly once time is up, so an
// update(1) must write exact end values. Easing wrappers call update() with eased progress, which
// can leave [0, 1] (back and elastic eases overshoot); kinds extrapolate or clamp as they see fit.
class FiniteTimeAction : public Action {
 public:
  // Seconds.
  float getDuration() const { return duration_; }

  void startWithTarget(Node* target) override;
  bool isDone() const override { return done_; }
  float step(float dt) override;
  virtual void update(float progress) = 0;
  FiniteTimeAction* clone() const override = 0;
  // The action that undoes this one (autoreleased), or null for kinds without an obvious reverse.
  virtual FiniteTimeAction* reverse() const { return nullptr; }

 protected:
  // For init(): a negative or NaN duration counts as 0.
  void setDuration(float seconds) { duration_ = seconds > 0 ? seconds : 0; }

  float duration_ = 0;

 private:
  double elapsed_ = 0;
  bool done_ = false;
};

// An action that happens at one instant (duration 0): execute() runs once per start, on the
// first update().
class ActionInstant : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void update(float progress) final;
  ActionInstant* clone() const override = 0;

 protected:
  virtual void execute() = 0;

 private:
  bool fired_ = false;
};

}  // namespace engine
