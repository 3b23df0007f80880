// Actions: things that change a node over time (move, fade, scale...), stepped by the ActionManager.
//
// An action is created, handed to Node::runAction(), started on that node and stepped every frame
// until it is done. Finite actions have an exact duration: step() reports the part of a frame's
// time left over after the action ended, so a sequence hands that overshoot to its next step and
// a chain of 0.5 s + 0.5 s ends at exactly 1.0 s.
//
//   node->runAction(Sequence::create({MoveTo::create(0.5f, {100, 0}), RemoveSelf::create()}));
//
// The kinds of actions live in actions/*.h; this header holds the base classes only.
#pragma once

#include "engine/base/ref.h"

namespace engine {

class Node;

constexpr int kInvalidActionTag = -1;

class Action : public Ref {
 public:
  // Binds the action to its node and resets it to its start.
  virtual void startWithTarget(Node* target);
  // Called once when the action finishes or is removed.
  virtual void stop();
  virtual bool isDone() const = 0;
  // Advances by dt seconds (dt >= 0); returns the seconds of dt not used because the action ended
  // within this step (0 while it keeps running).
  virtual float step(float dt) = 0;
  // A fresh, unstarted copy (autoreleased).
  virtual Action* clone() const = 0;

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
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }

 protected:
  float duration_ = 0;
};

}  // namespace engine
