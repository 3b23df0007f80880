// MatchKeys: keys and a game controller standing in for the match's touch controls.
//
// The keys are the player's bindings (Settings: one key and one pad button per action), read at
// every key, so a change in the settings acts at once. Steering: the bound keys (W A S D by
// default) or the fixed arrow keys, or a controller's left stick, steer through the joystick:
// keySteering() is what JoyStick reports while no finger holds it, so keys and fingers share one
// code path. Buttons: a key press touches the named on-screen button at its centre through the
// touch dispatcher, exactly as a finger would, so a key does what its button does and nothing while
// the button is hidden. With fire toggled (Settings::getFireToggle) a fire key press starts firing
// and the next press stops it. Escape asks whether to leave the match (LeaveMatchLayer).
//
// | MatchAction     | default keys (fixed ones in brackets)      | button                        |
// |-----------------|--------------------------------------------|-------------------------------|
// | Fire (and jump) | Space, Pad a (right mouse, right trigger)  | "btn_shoot" held, or the jump |
// | Reload          | R, Pad x                                   | "btn_reload"                  |
// | TakeWeapon      | E, Pad y                                   | "btn_weapon"                  |
// | Treat           | Q, Pad leftshoulder                        | "btn_treat"                   |
// | Teleport        | Left Shift, Pad rightshoulder              | "btn_teleport"                |
// | Upgrade1..3     | 1 2 3, Pad dpleft dpup dpright             | "btn_att_1".."3"              |
// | Music           | M                                          | "btn_music"                   |
// | (leave)         | (Escape, Pad start)                        | (the leave question)          |
//
// After the player's death, while the match goes on to be watched (WatchPanel), fixed keys that no
// default binding uses switch the camera and go on to the results (WatchKey):
//
// | WatchKey | keys                                    | button                    |
// |-------------|-----------------------------------------|---------------------------|
// | Previous    | Z, Pad leftshoulder                     | "btn_watch_prev"       |
// | Next        | X, Pad rightshoulder                    | "btn_watch_next"       |
// | Continue    | Return, Escape, Pad a, Pad b, Pad start | "btn_watch_continue"   |
//
// The bindings and this table are the one place that says which key does what: keyCapName()
// names the key of an action for the prompts (key caps on the buttons, the first match's hint), so
// a prompt follows the binding and the device used last (engine::KeyInput::getLastDevice, told by
// the view).
//
//   screen->addChild(MatchKeys::createMatchKeys(layoutRoot));   // listens while on stage
//   label->setString(keyCapName(MatchAction::Reload));          // "R", or "X" on a controller
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/base/ref.h"
#include "engine/input/key_input.h"
#include "engine/scene/node.h"
#include "game/data/Settings.h"

namespace engine::ui {
class Widget;
}

namespace game {

// The short name of the first key (or controller button) of `device` bound to `action`, as a key
// cap shows it: "Space", "R", "Shift", "W"; "A", "X", "LB", "RB", "▲", "L stick" on a controller.
// Empty when the device has no key for the action (a controller has no music key). The jump from
// the plane is Fire's.
std::string keyCapName(MatchAction action, engine::InputDevice device);
// The same for the device the player used last.
std::string keyCapName(MatchAction action);
// All four steering directions at once: "WASD", or "L stick" on a controller.
std::string steeringKeysName(engine::InputDevice device);
// The key that asks whether to leave the match: "Esc", or "Start" on a controller.
std::string leaveKeyName(engine::InputDevice device);

enum class WatchKey { Previous, Next, Continue };
// Which watching key `key` is (see the table above); false for any other key.
bool watchKeyOf(const std::string& key, WatchKey& out);
// The cap of a watching key on `device`: "Z", "LB", "Enter", "A".
std::string watchKeyCapName(WatchKey which, engine::InputDevice device);

// Every button the keys press, with the action whose keys press it ("btn_parachute" is Fire's).
std::vector<std::pair<std::string, MatchAction>> matchButtons();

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
  // Whether a press of the binding toggles its button rather than holding it.
  bool isToggled(std::size_t binding) const;
  void press(std::size_t binding);
  void release(std::size_t binding);

  engine::Node* root_ = nullptr;
  int listenerId_ = 0;
  // Per binding: the button a held key is pressing, and where.
  std::vector<engine::RefPtr<engine::ui::Widget>> pressed_;
  std::vector<engine::Vec2> pressedAt_;
};

}  // namespace game
