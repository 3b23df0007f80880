// KeyHint: the first match's list of every control, each action beside its key, on a dark plate.
//
// The keys come from keyCapName() (MatchKeys), so the list follows the bindings and the device
// used last (a controller's buttons once a controller was touched; the keyboard's key where the
// controller has none, as for music). The texts of the actions are the general dictionary's
// "ui_key_*" entries, in the profile's language, drawn anew when the language changes.
//
// The screen keeps it clear of the crowd: placeAwayFrom() puts it on the screen's left or right
// side, whichever covers fewer of the given rectangles (the roles), staying put on a tie.
//
//   KeyHint* hint = KeyHint::createKeyHint();
//   screen->addChild(hint, 10);
//   hint->keepBelow(lowestTopButtonY);         // once: the bottom of the buttons at the top
//   hint->placeAwayFrom(roleRectsOnScreen);   // every frame; world (screen) coordinates
//
// Design units; about 230 x 300 at scale 1.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "engine/input/key_input.h"
#include "engine/math/geometry.h"
#include "engine/scene/node.h"
#include "game/data/Settings.h"

namespace engine {
class DrawNode;
class Label;
}  // namespace engine

namespace game {

class KeyHint : public engine::Node {
 public:
  // One line of the list: what it does and the key that does it.
  struct Line {
    std::string action;
    std::string key;
  };
  // The lines for a device, from the bindings: move, fire, reload, take weapon, treat, teleport,
  // jump, upgrades, music, leave.
  static std::vector<Line> lines(engine::InputDevice device);

  static KeyHint* createKeyHint();
  bool init();

  // The plate's top stays a margin below this screen height (the lowest bottom of the buttons in
  // the screen's top corners, whose place and size depend on the window's shape); without it,
  // a fixed gap below the top that clears them in a wide window.
  void keepBelow(float screenY);
  // Moves to the side of the screen that covers fewer of `avoid` (screen rectangles).
  void placeAwayFrom(const std::vector<engine::Rect>& avoid);
  bool getIsOnLeft() const { return onLeft_; }
  // The plate's rectangle in screen coordinates, on the given side.
  engine::Rect screenRect(bool left) const;
  // The two columns as drawn: the actions and the keys, one line each.
  const std::string& getActionsText() const { return actionsText_; }
  const std::string& getKeysText() const { return keysText_; }

  void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;

 private:
  void refresh();

  bool onLeft_ = true;
  float topLimit_ = std::numeric_limits<float>::infinity();  // screen y; see keepBelow()
  bool drawn_ = false;
  engine::InputDevice device_ = engine::InputDevice::Keyboard;
  Language language_ = Language::Device;
  std::string actionsText_, keysText_;
  engine::DrawNode* plate_ = nullptr;  // a child
  engine::Label* title_ = nullptr;     // a child
  engine::Label* actions_ = nullptr;   // a child
  engine::Label* keys_ = nullptr;      // a child
};

}  // namespace game
