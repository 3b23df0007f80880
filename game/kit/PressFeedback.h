// PressFeedback: a pressed button shrinks to 95 % of its scale and grows back when the touch that
// began on it ends or is cancelled; only the button the press began on grows back, so a drag
// from one button to another or a touch that began while a screen was not ready leaves no
// button shrunk and grows none that never shrank.
//
//   if (type == TouchEventType::Began) { press_.press(button); return; }
//   if (!press_.release(button)) return;   // Ended or Canceled: not the pressed one
//
// The pressed button is only compared, never followed: it is not retained.
#pragma once

#include "engine/scene/node.h"

namespace game {

class PressFeedback {
 public:
  static constexpr float kPressedScale = 0.95f;

  void press(engine::Node* button) {
    button->setScale(button->getScale() * kPressedScale);
    pressed_ = button;
  }
  // Grows `button` back when it is the pressed one; false (and nothing done) otherwise.
  bool release(engine::Node* button) {
    if (pressed_ != button) return false;
    pressed_ = nullptr;
    button->setScale(button->getScale() / kPressedScale);
    return true;
  }

 private:
  const engine::Node* pressed_ = nullptr;
};

}  // namespace game
