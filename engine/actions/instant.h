// Instant actions: things that happen at one moment of a sequence (call a function, show, hide,
// remove the node).
//
// They take no time: run alone, they happen at the next frame's action step; in a sequence they
// happen in the same frame as the step that ends before them.
//
//   node->runAction(Sequence::create({DelayTime::create(2), CallFunc::create([] { fire(); })}));
//   node->runAction(Sequence::create({FadeOut::create(0.5f), RemoveSelf::create()}));
//   node->runAction(CallFuncN::create([](Node* n) { n->setTag(3); }));
//
// A CallFunc holds its function for its whole life: captured pointers must stay valid until the
// action is released (capture RefPtr to keep a node alive). An empty function does nothing.
#pragma once

#include <functional>

#include "engine/actions/action.h"

namespace engine {

class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> fn);
  bool init(std::function<void()> fn);
  CallFunc* clone() const override;

 protected:
  void execute() override;

 private:
  std::function<void()> fn_;
};

// Calls the function with the action's node.
class CallFuncN : public ActionInstant {
 public:
  static CallFuncN* create(std::function<void(Node*)> fn);
  bool init(std::function<void(Node*)> fn);
  CallFuncN* clone() const override;

 protected:
  void execute() override;

 private:
  std::function<void(Node*)> fn_;
};

// Removes the node from its parent, by default with clean-up (its actions, this one included,
// and its timers stop). The node is released by its parent; it is deleted at once unless
// something else holds it.
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create(bool cleanup = true);
  bool init(bool cleanup);
  RemoveSelf* clone() const override;

 protected:
  void execute() override;

 private:
  bool cleanup_ = true;
};

class Show : public ActionInstant {
 public:
  static Show* create();
  bool init() { return true; }
  Show* clone() const override;

 protected:
  void execute() override;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  bool init() { return true; }
  Hide* clone() const override;

 protected:
  void execute() override;
};

}  // namespace engine
