// KeyCap: the small key cap on a match button that says which key or controller button presses
// it ("R", "Shift", "Space"; "X", "RB", "A" while a controller was used last).
//
// The name comes from keyCapName() (MatchKeys), so a cap follows the binding and the device used
// last; it is looked up again just before each drawing, and the cap draws nothing when the device
// has no key for the action. It is a child of its button, so it shows, hides, scales and moves
// with it, and it draws only: touches go to the button as before.
//
//   KeyCap::attachTo(layoutRoot, "btn_reload", MatchAction::Reload);   // on its upper-left rim
//   KeyCap::attachToMatchButtons(layoutRoot);   // every button the match keys press
//   button->addChild(KeyCap::createWatchKeyCap(WatchKey::Next));   // "X", or "RB"
//
// Sizes are design units; the cap is about 26 high. The d-pad's arrows ("◀▲▶▼") are drawn as
// triangles as tall as a letter, not written.
#pragma once

#include <string>

#include "engine/scene/node.h"
#include "game/screens/match/MatchKeys.h"

namespace engine {
class DrawNode;
class Label;
}  // namespace engine

namespace game {

class KeyCap : public engine::Node {
 public:
  static KeyCap* createKeyCap(MatchAction action);
  bool init(MatchAction action);
  // A cap of a fixed key for watching (after the player's death).
  static KeyCap* createWatchKeyCap(WatchKey key);
  // A cap on the named button under `root` (the button owns it), centred where a round button's
  // rim meets its upper-left diagonal; null when there is no such node.
  static KeyCap* attachTo(engine::Node* root, const std::string& buttonName, MatchAction action);
  // A cap on each of matchButtons() found under `root`.
  static void attachToMatchButtons(engine::Node* root);

  // Looks the key's name up again; redraws only when it changed.
  void refresh();
  // What the cap shows now ("" when the device has no key for it).
  const std::string& getText() const { return text_; }
  MatchAction getAction() const { return action_; }

  void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;

 private:
  MatchAction action_ = MatchAction::Fire;
  bool isWatchKey_ = false;  // then watchKey_ names the key, not action_
  WatchKey watchKey_ = WatchKey::Continue;
  std::string text_;
  bool drawn_ = false;
  engine::DrawNode* plate_ = nullptr;  // a child
  engine::Label* label_ = nullptr;     // a child
};

}  // namespace game
