// ReplayBar: the small strip low in the middle of a window that plays a recorded match, so the
// player can tell it from a live one: the speed ("Replay  2x") or "Replay  Paused", and the keys
// that steer it. It is drawn over every scene (engine::Director::setOverlay), outside the scene
// graph: it takes no input and draws no random numbers, so the match plays exactly as recorded.
// A headless replay has none. Its texts come from the game's dictionary, in the player's language.
// The keys are those of the device used last: a controller's buttons once the pad was used.
//
//   ReplayBar bar;                               // once the game's texts are loaded (the lobby)
//   ... each pass: bar.show(pace.speed(), pace.paused());
#pragma once

#include <string>

#include "engine/input/key_input.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace host {

// The bar's first line: the speed (1, 2 or 4 times the recorded pace), or that it is paused.
std::string replayBarStatus(int speed, bool paused);
// The bar's second line: the keys of `device` (the keyboard's for the mouse, which steers nothing).
std::string replayBarKeys(engine::InputDevice device);

class ReplayBar {
 public:
  // Puts the bar over every scene; the director keeps it until this goes, or until the director
  // itself goes.
  ReplayBar();
  ~ReplayBar();
  ReplayBar(const ReplayBar&) = delete;
  ReplayBar& operator=(const ReplayBar&) = delete;

  // Says this state and the keys of the device used last, and keeps to the middle of the window
  // as it is now.
  void show(int speed, bool paused);

 private:
  engine::Node* bar_ = nullptr;  // the director's overlay while it has one
  engine::Label* status_ = nullptr;
  engine::Label* keys_ = nullptr;
  int speed_ = 0;
  bool paused_ = false;
  engine::InputDevice keysOf_ = engine::InputDevice::Keyboard;  // whose keys keys_ names
};

}  // namespace host
