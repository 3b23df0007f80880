// FocusNavigator: buttons reached with a game controller, for a player without a mouse.
//
// The d-pad or the left stick ("Pad dpup".."Pad dpright", "Pad stickup".."Pad stickright" of
// KeyInput), or the arrow keys, move a focus between the targets of the scope, A ("Pad a") or
// Return presses the focused one, B ("Pad b") or Escape taps the scope's way back (without one,
// Escape is the screen's own: the lobby's quit question, a match's leave question). A target is what a finger could press there: a button,
// or a widget with a click or touch listener, that is shown, running, enabled and touch enabled,
// and whose centre a touch would reach (the touch is offered to the widgets there front-most
// first, down to the first that swallows; an item of a scrolling view counts when the view is
// reached, and is scrolled into view when it
// takes the focus). A press is a touch at the target's centre through the director's touch
// dispatcher, held while A is held, so it does exactly what a tap does. The way back is the
// first target whose name is one of the back names.
//
//   FocusNavigator& pad = FocusNavigator::getInstance();
//   pad.install([] { return Director::getInstance()->getRunningScene(); },   // the scope now
//               {"btn_close", "btn_back"},    // the ways back
//               {"btn_start"});               // where the first move lands, when it shows
//   ...
//   pad.uninstall();
//
// The scope function says where the pad moves now; null leaves every key to the game (a match
// being played, where the same buttons steer and fire). With a scope the navigator takes the
// moves; A only while a target has the focus, and B or Escape only while a way back is there, so
// a screen's own answers to A, B and Escape hold otherwise. The first move focuses the first target named one of
// the first names, else the target nearest the top-left corner that is no way back (B is). The
// focus is drawn as a frame over the scene's screens and dialogs (z 9000 of the running scene,
// or just above the screen that holds the focus when that lies higher) while the device used
// last is not the mouse; a focus whose widget stopped being a target is dropped, and the next
// move starts afresh.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/geometry.h"

namespace engine {
class Node;
}

namespace engine::ui {

class Widget;

enum class FocusMove { Up, Down, Left, Right };

class FocusNavigator {
 public:
  using ScopeFunction = std::function<Node*()>;
  // The touch id of a pad's press (the mouse is 0, keys standing in for buttons 1000 and on).
  static constexpr int kTouchId = 2000;

  static FocusNavigator& getInstance();

  // Listens to the keys before the game's own listeners until uninstall().
  void install(ScopeFunction scope, std::vector<std::string> backNames,
               std::vector<std::string> firstNames = {});
  void uninstall();
  bool isInstalled() const { return listenerId_ != 0; }

  // A key change as KeyInput reports it; true when the navigator took it.
  bool onKey(const std::string& key, bool down);

  // Where the focus moves now (the scope function's answer), or null.
  Node* scope() const { return scope_ ? scope_() : nullptr; }
  // The targets of the scope now, in drawing order (front-most last).
  std::vector<Widget*> targets() const;
  // The focused target, or null (none yet, or it stopped being a target).
  Widget* focused() const;
  // Focuses a target of the scope (a dialog that opens says where the focus starts); null
  // changes nothing.
  void setFocus(Widget* target);
  // Moves the focus (or, without one, focuses the first target). False when nothing is there.
  bool move(FocusMove direction);
  // The focused target's rectangle in world units (empty without a focus).
  Rect focusRect() const;

 private:
  void press(bool down);
  bool isBack(const Widget* w) const;
  bool back();
  void focus(Widget* target);
  void showFrame(const Node* target);

  ScopeFunction scope_;
  std::vector<std::string> backNames_;
  std::vector<std::string> firstNames_;
  int listenerId_ = 0;
  RefPtr<Widget> focused_;
  RefPtr<Node> frame_;  // drawn over the running scene
  bool pressing_ = false;
  std::string pressKey_;  // the key whose release ends the press
  Vec2 pressedAt_;
};

}  // namespace engine::ui
