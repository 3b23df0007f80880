// PadFocus: where a game controller's focus moves in each screen (engine/ui/focus_navigator.h).
//
// - The front-most screen or dialog (a dialog's panel takes every touch, so only its buttons can
//   be pressed while it shows); the lobby together with its currency bar.
// - A match screen itself: nowhere, the pad plays (MatchKeys), until the battle's end panel
//   shows; a dialog over a match (the leave question, the settings) takes the focus.
// - Nowhere while a settings key cell waits for the pad button to bind.
// - A host's overlay in front of the game (a stand-in advertisement, the quit question) while it
//   shows, when the host says which (install's `front`).
// B goes back through the first of these buttons reachable: close, back, stay (the leave
// question), the end panel's way back to the lobby. The first move lands on the start button
// where there is one (the lobby's, the skin choice's).
//
//   PadFocus::install(host.frontOverlay);   // once the game has started
//   PadFocus::uninstall();                  // before it is torn down
#pragma once

#include <functional>

namespace engine {
class Node;
}

namespace game {

class PadFocus {
 public:
  // `front`: the host's overlay in front of the game now, or null (none, or no host's).
  static void install(std::function<engine::Node*()> front = nullptr);
  static void uninstall();
  // The part of the running scene the focus moves in now, or null.
  static engine::Node* scope();
};

}  // namespace game
