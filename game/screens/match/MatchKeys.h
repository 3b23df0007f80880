// MatchKeys: keys and a game controller standing in for the match's touch controls.
//
// Steering: W A S D or the arrow keys, or a controller's left stick, steer through the joystick:
// keySteering() is what JoyStick reports while no finger holds it, so keys and fingers share one
// code path. Buttons: a key press touches the named on-screen button at its centre through the
// touch dispatcher, exactly as a finger would, so a key does what its button does and nothing while
// the button is hidden. Escape asks whether to leave the match (LeaveMatchLayer).
//
// | keys                                        | button            |
// |---------------------------------------------|-------------------|
// | Space, right mouse, Pad a, right trigger     | "btn_shoot" held, or "btn_parachute" |
// | R, Pad x                                    | "btn_reload"      |
// | E, Pad y                                    | "btn_weapon"      |
// | Q, Pad leftshoulder                         | "btn_treat"       |
// | Shift, Pad rightshoulder                    | "btn_teleport"    |
// | 1 2 3, Pad dpleft dpup dpright              | "btn_att_1".."3"  |
// | M                                           | "btn_music"       |
//
//   screen->addChild(MatchKeys::createMatchKeys(layoutRoot));   // listens while on stage
#pragma once

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/node.h"

namespace engine::ui {
class Widget;
}

namespace game {

// The direction the held steering keys (or else the controller's left stick, past a dead zone of
// 0.3) ask for: a unit vector, or (0, 0).
engine::Vec2 keySteering();

class MatchKeys : public engine::Node {
 public:
  // Touch ids of synthesised presses start here (the mouse is 0).
  static constexpr int kFirstTouchId = 1000;

  // Binds the keys to the buttons found by name under `buttonsRoot` (not retained: the screen
  // that holds both outlives this child).
  static MatchKeys* createMatchKeys(engine::Node* buttonsRoot);
  bool init(engine::Node* buttonsRoot);
  void onEnter() override;
  void onExit() override;

  // A key press or release; true when it was one of the match's keys.
  bool onKey(const std::string& key, bool down);

 private:
  // The shown, touchable button of the binding, or null.
  engine::ui::Widget* findButton(std::size_t binding) const;
  void press(std::size_t binding);
  void release(std::size_t binding);

  engine::Node* root_ = nullptr;
  int listenerId_ = 0;
  // Per binding: the button a held key is pressing, and where.
  std::vector<engine::RefPtr<engine::ui::Widget>> pressed_;
  std::vector<engine::Vec2> pressedAt_;
};

}  // namespace game
