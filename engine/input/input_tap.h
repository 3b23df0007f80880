// The input tap: hears the input that comes into the engine from outside (the view's touches,
// keys and stick, or a pilot's synthetic touches), once each, as it arrives.
//
// Input the engine or the game makes while handling other input or during a frame (a key that
// presses an on-screen button as a touch, a button let go by a timer) is not heard: it follows
// again from the outside input when that is fed in once more. That is what a replay needs: the
// outside input of each pass, and nothing twice.
//
//   engine::setInputTap([](const engine::RawInput& in) { log.push_back(in); });
//   ... later, to feed it back: engine::feedRawInput(in);
//   engine::setInputTap(nullptr);
//
// The entry points (EventDispatcher::touch*, KeyInput::keyChanged / setStick) open an InputScope;
// so does Director::mainLoop for the whole frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/math/geometry.h"

namespace engine {

struct RawInput {
  enum class Kind : uint8_t { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, Key, Stick };
  Kind kind = Kind::Key;
  int id = 0;   // the touch's id
  Vec2 at;      // a touch's location (world design units) or the stick's position (-1..1)
  std::string key;  // Kind::Key: the key's name as KeyInput has it
  bool down = false;
};

using InputTapFunction = std::function<void(const RawInput&)>;

// Null: nobody listens.
void setInputTap(InputTapFunction tap);

// Hands `input` to the touch dispatcher or the key input, as the view would.
void feedRawInput(const RawInput& input);

// While held (a replay plays in a window), outside input is dropped where it comes in: only
// feedRawInput reaches the game. KeyInput::keyChanged then returns false, so the view hands keys
// to its host's handler.
void holdOutsideInput(bool held);

// Marks the inside of input handling or of a frame: input made there is not outside input. The
// tap hears `input` when the scope is the outermost one.
class InputScope {
 public:
  explicit InputScope(const RawInput* input = nullptr);
  ~InputScope();
  // The input is outside input while outside input is held: the entry point drops it.
  bool dropped() const { return dropped_; }
  InputScope(const InputScope&) = delete;
  InputScope& operator=(const InputScope&) = delete;

 private:
  bool dropped_ = false;
};

}  // namespace engine
