/*
 * Turns key and controller input into touches on the match's buttons, into a steering vector and
 * into the short texts that prompts show. The tables here name the fixed keys and the buttons,
 * while the player's own bindings are read from Settings at each use, so a changed binding needs
 * no refresh. MatchKeys listens while on stage: onKey() finds the binding, findButton() picks a
 * usable button, and press() and release() send the touch. Steering keys are only claimed there;
 * keySteering() reads their state when polled. The cap functions read the same tables as the key
 * handling.
 */
#include "game/screens/match/MatchKeys.h"

#include <array>
#include <cctype>

#include "engine/base/director.h"
#include "engine/input/key_input.h"
#include "engine/input/touch.h"
#include "engine/ui/widget.h"
#include "game/data/DataManager.h"
#include "game/data/Settings.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/LeaveMatchLayer.h"

namespace game {
namespace {

// A binding's place in bindings() is its identity: the same index picks its slot in pressed_ and
// pressedAt_ and its touch id, so Fire at index 0 touches with id 1000 and Reload at index 1 with
// 1001.
struct Binding {
  MatchAction action;
  std::vector<const char*> fixedKeys;  // kept whatever the settings bind
  std::vector<const char*> buttons;    // the first one showing takes the press
  bool hold;                           // pressed while the key is down, else tapped on the press
};

// Order matters twice: onKey() stops at the first binding that has the key, and findButton() takes
// the first usable button, so btn_shoot wins over btn_parachute when both show.
const std::array<Binding, 9>& bindings() {
  static const std::array<Binding, 9> table = {{
      {MatchAction::Fire,
       {"Mouse Right", "Pad righttrigger"},
       {"btn_shoot", "btn_parachute"},
       true},
      {MatchAction::Reload, {}, {"btn_reload"}, false},
      {MatchAction::TakeWeapon, {}, {"btn_weapon"}, false},
      {MatchAction::Treat, {}, {"btn_treat"}, false},
      {MatchAction::Teleport, {}, {"btn_teleport"}, false},
      {MatchAction::Upgrade1, {}, {"btn_att_1"}, false},
      {MatchAction::Upgrade2, {}, {"btn_att_2"}, false},
      {MatchAction::Upgrade3, {}, {"btn_att_3"}, false},
      {MatchAction::Music, {}, {"btn_music"}, false},
  }};
  return table;
}

// Every key of a binding: the player's key and pad button first, then the fixed ones.
std::vector<std::string> keysOf(const Binding& b) {
  const Settings& settings = Settings::getInstance();
  std::vector<std::string> keys;
  // An unbound action gives an empty name, dropped here so that no caller compares, polls or names
  // an empty key.
  for (const std::string& k : {settings.getKey(b.action), settings.getPadButton(b.action)})
    if (!k.empty()) keys.push_back(k);
  // The fixed keys go last because firstCap() takes the first match: Fire's cap shows the player's
  // own key, and falls back to "Mouse Right" only when none is bound.
  keys.insert(keys.end(), b.fixedKeys.begin(), b.fixedKeys.end());
  return keys;
}

// Asks whether to leave the match.
const std::vector<const char*>& leaveKeys() {
  static const std::vector<const char*> keys = {"Escape", "Pad start"};
  return keys;
}

// The player's key of each direction (W A S D by default), and its fixed arrow.
struct SteeringKey {
  MatchAction action;
  const char* arrow;
  engine::Vec2 direction;
};
constexpr SteeringKey kSteering[] = {{MatchAction::MoveUp, "Up", {0, 1}},
                                     {MatchAction::MoveDown, "Down", {0, -1}},
                                     {MatchAction::MoveLeft, "Left", {-1, 0}},
                                     {MatchAction::MoveRight, "Right", {1, 0}}};
constexpr float kStickDeadZone = 0.3f;
constexpr const char* kPadPrefix = "Pad ";

// Searching from position 0 alone makes this a prefix test. "Pad a" passes; "Keypad Enter" does
// not, so it counts as a keyboard key.
bool isPadKey(const std::string& key) {
  return key.rfind(kPadPrefix, 0) == 0;
}

bool isDeviceKey(const std::string& key, engine::InputDevice device) {
  return isPadKey(key) == (device == engine::InputDevice::Pad);
}

// How a cap writes a key: short, and the controller's buttons as printed on a common pad. The
// names printed on a keyboard stay as they are; those a player reads as words come from the
// dictionary, in his language.
std::string capName(const std::string& key) {
  static const std::pair<const char*, const char*> kShort[] = {{"Left Shift", "Shift"},
                                                               {"Right Shift", "Shift"},
                                                               {"Escape", "Esc"},
                                                               {"Return", "Enter"},
                                                               {"Up", "↑"},
                                                               {"Down", "↓"},
                                                               {"Left", "←"},
                                                               {"Right", "→"},
                                                               {"Pad dpleft", "◀"},
                                                               {"Pad dpup", "▲"},
                                                               {"Pad dpright", "▶"},
                                                               {"Pad dpdown", "▼"}};
  // Holds dictionary entries rather than words: the text is looked up on each call, so a cap
  // follows a change of language.
  static const std::pair<const char*, const char*> kWords[] = {
      {"Mouse Right", "ui_cap_mouse_right"},
      {"Pad leftshoulder", "ui_cap_leftshoulder"},
      {"Pad rightshoulder", "ui_cap_rightshoulder"},
      {"Pad righttrigger", "ui_cap_righttrigger"},
      {"Pad leftstick", "ui_cap_leftstick_press"},
      {"Pad rightstick", "ui_cap_rightstick_press"},
      {"Pad start", "ui_cap_start"},
      {"Pad back", "ui_cap_back"}};
  for (const auto& [from, to] : kShort)
    if (key == from) return to;
  for (const auto& [from, text] : kWords)
    if (key == from) return DataManager::getInstance()->getStringByName(text);
  if (!isPadKey(key)) return key;
  // Drops the four characters of "Pad " and capitalises the rest: "Pad x" becomes "x", then "X".
  std::string button = key.substr(std::char_traits<char>::length(kPadPrefix));
  for (char& c : button) c = char(std::toupper(static_cast<unsigned char>(c)));
  return button;
}

// The order of the list is the priority. An empty result means the device has no key in it, as
// with Music on a controller that has no button bound.
template <class Keys>
std::string firstCap(const Keys& keys, engine::InputDevice device) {
  for (const auto& k : keys)
    if (isDeviceKey(k, device)) return capName(k);
  return "";
}

bool isBoundKey(const Binding& b, const std::string& key) {
  for (const std::string& k : keysOf(b))
    if (key == k) return true;
  return false;
}

bool anyHeld(const Binding& b) {
  for (const std::string& k : keysOf(b))
    if (engine::KeyInput::getInstance().isDown(k)) return true;
  return false;
}

bool isSteeringKey(const SteeringKey& s, const std::string& key) {
  return key == s.arrow || key == Settings::getInstance().getKey(s.action);
}

// A visible node under a hidden parent is not on screen, so every ancestor is checked up to the
// root.
bool isShown(const engine::Node* n) {
  for (; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

}  // namespace

engine::Vec2 keySteering() {
  engine::KeyInput& keys = engine::KeyInput::getInstance();
  engine::Vec2 sum;
  const Settings& settings = Settings::getInstance();
  for (const SteeringKey& s : kSteering) {
    const std::string& key = settings.getKey(s.action);
    // Key and arrow share one test, so holding both adds the direction once. An unbound direction
    // still has its arrow.
    if (keys.isDown(s.arrow) || (!key.empty() && keys.isDown(key))) sum += s.direction;
  }
  // Both keys of an axis cancel out; opposite arrows and letters do too.
  sum.x = sum.x > 0 ? 1.f : (sum.x < 0 ? -1.f : 0.f);
  sum.y = sum.y > 0 ? 1.f : (sum.y < 0 ? -1.f : 0.f);
  // Scaling to length 1 keeps diagonals from being stronger: up and right give (1, 1), returned as
  // about (0.71, 0.71). Any direction left from the keys wins over the stick.
  if (sum.x != 0 || sum.y != 0) return sum * (1 / sum.length());
  engine::Vec2 stick = keys.getStick();
  float length = stick.length();
  // The dead zone also keeps a stick at rest from dividing by zero below. Past it only the angle
  // counts: (0.3, 0.4) has length 0.5 and becomes (0.6, 0.8).
  if (length <= kStickDeadZone) return engine::Vec2();
  return stick * (1 / length);
}

// Steering actions are not in bindings(), so they are answered first. On a controller all four
// share the stick's name, which is why steeringKeysName() asks for just one of them there.
std::string keyCapName(MatchAction action, engine::InputDevice device) {
  for (const SteeringKey& s : kSteering) {
    if (action != s.action) continue;
    if (device == engine::InputDevice::Pad)
      return DataManager::getInstance()->getStringByName("ui_cap_leftstick");
    const std::string& key = Settings::getInstance().getKey(s.action);
    return capName(key.empty() ? s.arrow : key);
  }
  for (const Binding& b : bindings())
    if (b.action == action) return firstCap(keysOf(b), device);
  return "";
}

std::string steeringKeysName(engine::InputDevice device) {
  if (device == engine::InputDevice::Pad) return keyCapName(MatchAction::MoveUp, device);
  // Up, left, down, right: "WASD".
  return keyCapName(MatchAction::MoveUp, device) + keyCapName(MatchAction::MoveLeft, device) +
         keyCapName(MatchAction::MoveDown, device) + keyCapName(MatchAction::MoveRight, device);
}

std::string leaveKeyName(engine::InputDevice device) {
  return firstCap(leaveKeys(), device);
}

std::string keyCapName(MatchAction action) {
  return keyCapName(action, engine::KeyInput::getInstance().getLastDevice());
}

namespace {

struct WatchBinding {
  WatchKey which;
  std::vector<const char*> keys;  // the keyboard's cap first, then the controller's
};

// For each device the first key listed is the one shown: Continue reads "Enter" or "A", though
// Escape and the other pad buttons work as well.
const std::vector<WatchBinding>& watchBindings() {
  static const std::vector<WatchBinding> table = {
      {WatchKey::Previous, {"Z", "Pad leftshoulder"}},
      {WatchKey::Next, {"X", "Pad rightshoulder"}},
      {WatchKey::Continue, {"Return", "Pad a", "Escape", "Pad b", "Pad start"}}};
  return table;
}

}  // namespace

// `out` is written only on a match; after false it still holds the caller's value.
bool watchKeyOf(const std::string& key, WatchKey& out) {
  for (const WatchBinding& b : watchBindings())
    for (const char* k : b.keys)
      if (key == k) {
        out = b.which;
        return true;
      }
  return false;
}

std::string watchKeyCapName(WatchKey which, engine::InputDevice device) {
  for (const WatchBinding& b : watchBindings())
    if (b.which == which) return firstCap(b.keys, device);
  return "";
}

// A button appears once with its action, so Fire gives two entries, one for btn_shoot and one for
// btn_parachute.
std::vector<std::pair<std::string, MatchAction>> matchButtons() {
  std::vector<std::pair<std::string, MatchAction>> buttons;
  for (const Binding& b : bindings())
    for (const char* name : b.buttons) buttons.emplace_back(name, b.action);
  return buttons;
}

MatchKeys* MatchKeys::createMatchKeys(engine::Node* buttonsRoot) {
  return engine::create<MatchKeys>(buttonsRoot);
}

bool MatchKeys::init(engine::Node* buttonsRoot) {
  if (!Node::init()) return false;
  setName("MatchKeys");
  root_ = buttonsRoot;
  // One slot per binding, sized before any key can arrive, because press() and release() index
  // both vectors without a check.
  pressed_.resize(bindings().size());
  pressedAt_.resize(bindings().size());
  return true;
}

void MatchKeys::onEnter() {
  Node::onEnter();
  if (!listenerId_)
    listenerId_ = engine::KeyInput::getInstance().addListener(
        [this](const std::string& key, bool down) { return onKey(key, down); });
}

void MatchKeys::onExit() {
  if (listenerId_) engine::KeyInput::getInstance().removeListener(listenerId_);
  listenerId_ = 0;
  // Once the listener is gone no key release will be heard, so a button still held is let go here;
  // otherwise its touch would never end.
  for (std::size_t i = 0; i < pressed_.size(); ++i) release(i);
  Node::onExit();
}

// Tries the leave keys, then steering, then the bindings; the first match claims the key, so a key
// bound both to steering and to a button only steers. Releases are claimed too, so they go with
// their presses.
bool MatchKeys::onKey(const std::string& key, bool down) {
  for (const char* k : leaveKeys()) {
    if (key != k) continue;
    if (down) LeaveMatchLayer::ask();
    return true;
  }
  for (const SteeringKey& s : kSteering)
    if (isSteeringKey(s, key)) return true;  // read by the joystick's poll
  const auto& table = bindings();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (!isBoundKey(table[i], key)) continue;
    // If the toggle setting is switched off while firing, the code below takes over: the next
    // press finds the button already held and does nothing, and its release stops the fire.
    if (table[i].hold && Settings::getInstance().getFireToggle() && isToggled(i)) {
      // Toggled fire: a press starts firing and the next one stops; releases do nothing.
      if (!down) return true;
      if (pressed_[i])
        release(i);
      else
        press(i);
      return true;
    }
    if (down) {
      press(i);
      // A tap ends at once, so the later key release finds nothing held. A held binding lets go
      // only with its last key: with Space and the right mouse button both down, lifting one keeps
      // firing.
      if (!table[i].hold) release(i);
    } else if (!anyHeld(table[i])) {
      release(i);
    }
    return true;
  }
  return false;
}

// While a touch is held, the button that took it decides, not the one showing now, so the press
// that stops the fire still gets through if btn_shoot has been hidden since.
bool MatchKeys::isToggled(std::size_t binding) const {
  // The jump from the plane stays a plain press: only firing is toggled.
  if (pressed_[binding]) return pressed_[binding]->getName() == "btn_shoot";
  engine::ui::Widget* button = findButton(binding);
  return button && button->getName() == "btn_shoot";
}

// Skips a button that is missing, off stage, hidden, disabled or closed to touch, and goes on to
// the next name. Null means the key does nothing for now.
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
  // The touch goes through the dispatcher by position, so it is sent only if the button accepts
  // its own centre.
  if (!button->hitTest(centre)) return;
  pressed_[binding] = button;
  // Kept so that release() ends the touch where it began, even if the button has moved or been
  // hidden in between.
  pressedAt_[binding] = centre;
  engine::Director::getInstance()->getEventDispatcher()->touchBegan(kFirstTouchId + int(binding),
                                                                    centre);
}

void MatchKeys::release(std::size_t binding) {
  if (!pressed_[binding]) return;
  // Cleared before the touch ends: the button's handler may change the screen and lead to
  // onExit(), whose release() must then find nothing to end again.
  pressed_[binding] = nullptr;
  engine::Director::getInstance()->getEventDispatcher()->touchEnded(kFirstTouchId + int(binding),
                                                                    pressedAt_[binding]);
}

}  // namespace game
