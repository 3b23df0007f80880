// Keys and game-controller input: what is held now, and listeners that hear every change.
//
// The view reports each press and release by name: keyboard keys by SDL's key name ("W", "Up",
// "Space", "Left Shift", "Escape"), the right mouse button as "Mouse Right", controller buttons as
// "Pad " + SDL's button name ("Pad a", "Pad x", "Pad leftshoulder", "Pad dpup"), the right trigger
// as the button "Pad righttrigger" once pulled past half way; and the left stick's position, and
// the stick pushed past half way to a side as "Pad stickleft", "Pad stickright", "Pad stickup",
// "Pad stickdown".
// Listeners are asked newest first (those added with addFirstListener before all others); one
// that returns true takes the change, so the listeners after it and the host do not hear it. What
// is held is recorded either way.
//
//   KeyInput& keys = KeyInput::getInstance();
//   int id = keys.addListener([](const std::string& key, bool down) { return key == "R" && down;
//   }); if (keys.isDown("Space")) ... keys.removeListener(id);
//
// The view also says which device the player touched last (the keyboard, the mouse or the
// controller), so that prompts can show that device's keys; nothing else is remembered.
//
// It maps nothing to meanings (that is the game's business).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/geometry.h"

namespace engine {

using KeyListener = std::function<bool(const std::string& key, bool down)>;

// The device the player used last: the keyboard, the mouse (whose right button is a key among
// the keyboard's), or a game controller.
enum class InputDevice { Keyboard, Mouse, Pad };

class KeyInput {
 public:
  static KeyInput& getInstance();

  // A press (down) or a release; a repeat of the same state is ignored. True when a listener took
  // it.
  bool keyChanged(const std::string& key, bool down);
  bool isDown(const std::string& key) const;
  // Releases every held key (listeners hear each release) and centres the stick: the window lost
  // the focus, or a test starts afresh.
  void releaseAll();

  // The controller's left stick, each axis -1..1, y up; (0, 0) at rest.
  void setStick(Vec2 position);
  Vec2 getStick() const { return stick_; }

  // Set by the view on every press of a key, mouse button or controller button and on every
  // stick or trigger movement past its dead zone; the keyboard until then.
  void setLastDevice(InputDevice device) { lastDevice_ = device; }
  InputDevice getLastDevice() const { return lastDevice_; }

  // Returns an id for removeListener(); the listener may add or remove listeners.
  int addListener(KeyListener listener);
  // A listener asked before every one added by addListener, however new (a modal overlay of the
  // host); among these, too, the newest first.
  int addFirstListener(KeyListener listener);
  void removeListener(int id);
  std::size_t listenerCount() const { return listeners_.size(); }

 private:
  struct Entry {
    int id;
    KeyListener fn;
    bool first;
  };
  std::vector<std::string> held_;
  std::vector<Entry> listeners_;
  Vec2 stick_;
  InputDevice lastDevice_ = InputDevice::Keyboard;
  int nextId_ = 1;
};

}  // namespace engine
