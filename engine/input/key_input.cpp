/*
 * Keeps the held keys and the stick position, and offers key changes to the listeners until one
 * takes them. A change is first compared with the held state, then passes an InputScope, then is
 * recorded, and only then reaches the listeners, so isDown already gives them the new state.
 */
#include "engine/input/key_input.h"

#include <algorithm>

#include "engine/input/input_tap.h"

namespace engine {

KeyInput& KeyInput::getInstance() {
  static KeyInput instance;
  return instance;
}

bool KeyInput::keyChanged(const std::string& key, bool down) {
  auto it = std::find(held_.begin(), held_.end(), key);
  if (down == (it != held_.end())) return false;
  const RawInput input{RawInput::Kind::Key, 0, Vec2(), key, down};
  InputScope scope(&input);
  if (scope.dropped()) return false;
  if (down)
    held_.push_back(key);
  else
    held_.erase(it);
  // A copy: a listener may add or remove listeners while it runs.
  std::vector<Entry> order = listeners_;
  // Two passes, each newest first: with ordinary listeners 1 and 3 and first listener 2, the order
  // is 2, 3, 1.
  for (bool first : {true, false})
    for (auto e = order.rbegin(); e != order.rend(); ++e) {
      if (e->first != first) continue;
      // A listener called earlier in this loop may have removed this one, which the copy still
      // holds.
      bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                    [&](const Entry& l) { return l.id == e->id; });
      if (stillThere && e->fn && e->fn(key, down)) return true;
    }
  return false;
}

bool KeyInput::isDown(const std::string& key) const {
  return std::find(held_.begin(), held_.end(), key) != held_.end();
}

void KeyInput::setStick(Vec2 position) {
  if (position == stick_) return;
  const RawInput input{RawInput::Kind::Stick, 0, position, {}, false};
  InputScope scope(&input);
  if (scope.dropped()) return;
  stick_ = position;
}

void KeyInput::releaseAll() {
  setStick(Vec2());
  while (!held_.empty()) {
    // A copy, because keyChanged erases the element of held_ that a reference would name.
    std::string key = held_.back();
    keyChanged(key, false);
  }
}

int KeyInput::addListener(KeyListener listener) {
  listeners_.push_back({nextId_, std::move(listener), false});
  return nextId_++;
}

int KeyInput::addFirstListener(KeyListener listener) {
  listeners_.push_back({nextId_, std::move(listener), true});
  return nextId_++;
}

void KeyInput::removeListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [id](const Entry& e) { return e.id == id; }),
                   listeners_.end());
}

}  // namespace engine
