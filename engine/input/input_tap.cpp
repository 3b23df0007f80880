/*
 * Decides which input counts as coming from outside by counting the open scopes in one shared
 * state. A scope opened with an input at depth 0 hands it to the tap, or marks it dropped while
 * outside input is held and nothing is being fed.
 */
#include "engine/input/input_tap.h"

#include "engine/base/director.h"
#include "engine/input/key_input.h"
#include "engine/input/touch.h"

namespace engine {
namespace {
struct TapState {
  InputTapFunction tap;
  int depth = 0;
  bool held = false;
  bool feeding = false;
};
TapState& state() {
  static TapState s;
  return s;
}
}  // namespace

void setInputTap(InputTapFunction tap) {
  state().tap = std::move(tap);
}

InputScope::InputScope(const RawInput* input) {
  TapState& s = state();
  const bool outside = input && s.depth == 0;
  // With held set, a touch arriving at depth 0 is dropped, yet the same touch sent through
  // feedRawInput passes; at depth 1 nothing is dropped.
  dropped_ = outside && s.held && !s.feeding;
  if (outside && !dropped_ && s.tap) s.tap(*input);
  ++s.depth;
}

InputScope::~InputScope() {
  --state().depth;
}

void holdOutsideInput(bool held) {
  state().held = held;
}

void feedRawInput(const RawInput& in) {
  // Fed input is outside input too: the tap hears it (a replay could be recorded again).
  struct Feeding {
    Feeding() { state().feeding = true; }
    // Clearing in a destructor resets the flag even when a handler throws.
    ~Feeding() { state().feeding = false; }
  } feeding;
  EventDispatcher* touches = Director::getInstance()->getEventDispatcher();
  switch (in.kind) {
    case RawInput::Kind::TouchBegan: touches->touchBegan(in.id, in.at); break;
    case RawInput::Kind::TouchMoved: touches->touchMoved(in.id, in.at); break;
    case RawInput::Kind::TouchEnded: touches->touchEnded(in.id, in.at); break;
    case RawInput::Kind::TouchCancelled: touches->touchCancelled(in.id, in.at); break;
    case RawInput::Kind::Key: KeyInput::getInstance().keyChanged(in.key, in.down); break;
    case RawInput::Kind::Stick: KeyInput::getInstance().setStick(in.at); break;
  }
}

}  // namespace engine
