/*
 * Implements actions whose whole effect is one execute() call: running a stored function, removing
 * the node or switching its visibility. Each clone is built through create() from the stored
 * parameter, so it carries no running state.
 */
#include "engine/actions/instant.h"

#include <utility>

#include "engine/scene/node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> fn) {
  return engine::create<CallFunc>(std::move(fn));
}

bool CallFunc::init(std::function<void()> fn) {
  fn_ = std::move(fn);
  return true;
}

void CallFunc::execute() {
  // Calling an empty std::function would throw std::bad_function_call.
  if (fn_) fn_();
}

CallFunc* CallFunc::clone() const {
  // The function object is copied, so values captured by copy are separate in the clone, while
  // captured pointers and references still lead to the same objects.
  return create(fn_);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
  return engine::create<CallFuncN>(std::move(fn));
}

bool CallFuncN::init(std::function<void(Node*)> fn) {
  fn_ = std::move(fn);
  return true;
}

void CallFuncN::execute() {
  if (fn_) fn_(target_);
}

CallFuncN* CallFuncN::clone() const {
  return create(fn_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
  return engine::create<RemoveSelf>(cleanup);
}

bool RemoveSelf::init(bool cleanup) {
  cleanup_ = cleanup;
  return true;
}

void RemoveSelf::execute() {
  // Keep this the last use of target_, since the removal may delete the node.
  target_->removeFromParentAndCleanup(cleanup_);
}

RemoveSelf* RemoveSelf::clone() const {
  return create(cleanup_);
}

Show* Show::create() {
  return engine::create<Show>();
}
void Show::execute() {
  target_->setVisible(true);
}
Show* Show::clone() const {
  return create();
}

Hide* Hide::create() {
  return engine::create<Hide>();
}
void Hide::execute() {
  target_->setVisible(false);
}
Hide* Hide::clone() const {
  return create();
}

}  // namespace engine
