/*
 * Translates key events into synthetic touches on the buttons of a layout, and held steering keys
 * into a direction. onKey finds the key's row in the binding table; press() and release() then
 * begin and end a touch for that row. The row index also selects the slot in pressed_ and
 * pressedAt_ and the touch id, so several bindings can be held at once without mixing up their
 * touches.
 */
#include "game/screens/match/MatchKeys.h"

#include <array>

#include "engine/base/director.h"
#include "engine/input/key_input.h"
#include "engine/input/touch.h"
#include "engine/ui/widget.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/LeaveMatchLayer.h"

namespace game {
namespace {

struct Binding {
  std::vector<const char*> keys;
  std::vector<const char*> buttons;  // the first one showing takes the press
  bool hold;                         // pressed while the key is down, else tapped on the press
};

// A row's position fixes its touch id: "btn_reload" is row 1 and touches with id 1001. A new row
// also needs a larger array size.
const std::array<Binding, 9>& bindings() {
  static const std::array<Binding, 9> table = {{
      {{"Space", "Mouse Right", "Pad a", "Pad righttrigger"}, {"btn_shoot", "btn_parachute"}, true},
      {{"R", "Pad x"}, {"btn_reload"}, false},
      {{"E", "Pad y"}, {"btn_weapon"}, false},
      {{"Q", "Pad leftshoulder"}, {"btn_treat"}, false},
      {{"Left Shift", "Right Shift", "Pad rightshoulder"}, {"btn_teleport"}, false},
      {{"1", "Pad dpleft"}, {"btn_att_1"}, false},
      {{"2", "Pad dpup"}, {"btn_att_2"}, false},
      {{"3", "Pad dpright"}, {"btn_att_3"}, false},
      {{"M"}, {"btn_music"}, false},
  }};
  return table;
}

struct SteeringKey {
  const char* key;
  engine::Vec2 direction;
};
constexpr SteeringKey kSteering[] = {{"W", {0, 1}},     {"Up", {0, 1}},   {"S", {0, -1}},
                                     {"Down", {0, -1}}, {"A", {-1, 0}},   {"Left", {-1, 0}},
                                     {"D", {1, 0}},     {"Right", {1, 0}}};
constexpr float kStickDeadZone = 0.3f;

bool isBoundKey(const Binding& b, const std::string& key) {
  for (const char* k : b.keys)
    if (key == k) return true;
  return false;
}

bool anyHeld(const Binding& b) {
  for (const char* k : b.keys)
    if (engine::KeyInput::getInstance().isDown(k)) return true;
  return false;
}

// Walks up to the root, because a button marked visible inside a hidden panel is still not on
// screen.
bool isShown(const engine::Node* n) {
  for (; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

}  // namespace

// Each axis is cut to its sign before scaling, so W with Up, which sums to 2, weighs no more than
// W alone. W with D gives (1, 1) and, divided by its length of 1.41, about (0.71, 0.71), so
// diagonals are no faster. The controller's stick is read only when the keys add up to nothing.
engine::Vec2 keySteering() {
  engine::KeyInput& keys = engine::KeyInput::getInstance();
  engine::Vec2 sum;
  for (const SteeringKey& s : kSteering)
    if (keys.isDown(s.key)) sum += s.direction;
  // Both keys of an axis cancel out; opposite arrows and letters do too.
  sum.x = sum.x > 0 ? 1.f : (sum.x < 0 ? -1.f : 0.f);
  sum.y = sum.y > 0 ? 1.f : (sum.y < 0 ? -1.f : 0.f);
  if (sum.x != 0 || sum.y != 0) return sum * (1 / sum.length());
  engine::Vec2 stick = keys.getStick();
  float length = stick.length();
  if (length <= kStickDeadZone) return engine::Vec2();
  // Past the dead zone the tilt no longer matters, since a light push and a full one both give
  // length 1. The check above also rules out a zero length.
  return stick * (1 / length);
}

MatchKeys* MatchKeys::createMatchKeys(engine::Node* buttonsRoot) {
  return engine::create<MatchKeys>(buttonsRoot);
}

bool MatchKeys::init(engine::Node* buttonsRoot) {
  if (!Node::init()) return false;
  setName("MatchKeys");
  root_ = buttonsRoot;
  pressed_.resize(bindings().size());
  pressedAt_.resize(bindings().size());
  return true;
}

void MatchKeys::onEnter() {
  Node::onEnter();
  // A non-zero id means a listener is registered already; a second one would deliver each key
  // twice.
  if (!listenerId_)
    listenerId_ = engine::KeyInput::getInstance().addListener(
        [this](const std::string& key, bool down) { return onKey(key, down); });
}

void MatchKeys::onExit() {
  if (listenerId_) engine::KeyInput::getInstance().removeListener(listenerId_);
  listenerId_ = 0;
  // Ends the touches of keys still held, so no button is left pressed by a key whose release will
  // not be heard.
  for (std::size_t i = 0; i < pressed_.size(); ++i) release(i);
  Node::onExit();
}

// Returns true for the match's keys even when nothing happens, for example when the button is
// hidden. Steering keys are claimed without action, and the release of Escape is claimed too.
bool MatchKeys::onKey(const std::string& key, bool down) {
  if (key == "Escape" || key == "Pad start") {
    if (down) LeaveMatchLayer::ask();
    return true;
  }
  for (const SteeringKey& s : kSteering)
    if (key == s.key) return true;  // read by the joystick's poll
  const auto& table = bindings();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (!isBoundKey(table[i], key)) continue;
    if (down) {
      press(i);
      // Beginning and ending the touch within one event makes a tap, however long the key stays
      // down.
      if (!table[i].hold) release(i);
    } else if (!anyHeld(table[i])) {
      release(i);
    }
    return true;
  }
  return false;
}

// Searched afresh on each press, so the result follows the screen's current state: with
// "btn_shoot" hidden, the same key reaches "btn_parachute".
engine::ui::Widget* MatchKeys::findButton(std::size_t binding) const {
  for (const char* name : bindings()[binding].buttons) {
    auto* w = dynamic_cast<engine::ui::Widget*>(UIUtils::seekNodeByName(root_, name));
    if (!w || !w->isRunning() || !isShown(w) || !w->isEnabled() || !w->isTouchEnabled()) continue;
    return w;
  }
  return nullptr;
}

void MatchKeys::press(std::size_t binding) {
  if (pressed_[binding]) return;  // another key of the binding holds it already
  engine::ui::Widget* button = findButton(binding);
  if (!button) return;
  engine::Size size = button->getContentSize();
  engine::Vec2 centre = button->convertToWorldSpace({size.width / 2, size.height / 2});
  // A button that rejects its own centre gets no touch, and the empty slot makes the later release
  // do nothing.
  if (!button->hitTest(centre)) return;
  pressed_[binding] = button;
  pressedAt_[binding] = centre;
  engine::Director::getInstance()->getEventDispatcher()->touchBegan(kFirstTouchId + int(binding),
                                                                    centre);
}

void MatchKeys::release(std::size_t binding) {
  if (!pressed_[binding]) return;
  // Emptied before the touch ends: the button's handler may take this node off stage, and onExit
  // would otherwise end the same touch again.
  pressed_[binding] = nullptr;
  engine::Director::getInstance()->getEventDispatcher()->touchEnded(kFirstTouchId + int(binding),
                                                                    pressedAt_[binding]);
}

}  // namespace game
