/*
 * Keeps the player's settings in memory, with the settings store as their lasting copy. The first
 * getInstance() reads the store; after that a setter updates its member, writes the store and
 * calls changed(), which acts on the sound manager, director or host where needed and then tells
 * the listeners. Key and pad bindings are held as names but stored as numbers, with storedCode()
 * and decode() translating between the two. Single bindings go through bind(), while whole sets go
 * through checkBindings() and then applyControls(), which can also apply controls without storing
 * them so that borrowed ones can be handed back.
 */
#include "game/data/Settings.h"

#include <algorithm>

#include "engine/base/director.h"
#include "engine/bridge/host_bridge.h"
#include "engine/storage/settings_store.h"
#include "game/kit/SoundManager.h"

namespace game {
namespace {

engine::SettingsStore& store() {
  return engine::SettingsStore::getInstance();
}

// An action's place in the enum picks its row in kActions, its slot in both binding tables and the
// number in its store key, so reordering MatchAction would move saved bindings to other actions.
int index(MatchAction a) {
  return static_cast<int>(a);
}

// Default key, default pad button and text key of one action. An empty pad means no default
// button, as for the four steering actions and the music action.
struct ActionInfo {
  const char* key;
  const char* pad;
  const char* text;
};
// By MatchAction.
constexpr ActionInfo kActions[kMatchActionCount] = {
    {"W", "", "ui_set_act_up"},
    {"S", "", "ui_set_act_down"},
    {"A", "", "ui_set_act_left"},
    {"D", "", "ui_set_act_right"},
    {"Space", "Pad a", "ui_set_act_fire"},
    {"R", "Pad x", "ui_set_act_reload"},
    {"E", "Pad y", "ui_set_act_take"},
    {"Q", "Pad leftshoulder", "ui_set_act_treat"},
    {"Left Shift", "Pad rightshoulder", "ui_set_act_teleport"},
    {"1", "Pad dpleft", "ui_set_act_up1"},
    {"2", "Pad dpup", "ui_set_act_up2"},
    {"3", "Pad dpright", "ui_set_act_up3"},
    {"M", "", "ui_set_act_music"},
};

// None of these names is in the bindable lists either. The separate list lets bind() answer Taken
// for them and checkBindings() give them their own fault text.
constexpr const char* kReserved[] = {"Escape", "Return",      "Keypad Enter", "F3",
                                     "F11",    "Up",          "Down",         "Left",
                                     "Right",  "Mouse Right", "Pad start",    "Pad righttrigger"};

// A name's place here is what the store holds, so inserting or removing an entry before the end
// would change the meaning of saved codes. F3 and F11 are left out because they are reserved.
std::vector<std::string> makeKeyList() {
  std::vector<std::string> keys;
  // The two arguments build a string of one character, a count of 1 and the character itself.
  for (char c = 'A'; c <= 'Z'; ++c) keys.emplace_back(1, c);
  for (char c = '0'; c <= '9'; ++c) keys.emplace_back(1, c);
  for (const char* k :
       {"Space",      "Tab",      "Backspace", "Left Shift", "Right Shift", "Left Ctrl",
        "Right Ctrl", "Left Alt", "Right Alt", ",",          ".",           "/",
        ";",          "'",        "[",         "]",          "\\",          "-",
        "=",          "`",        "F1",        "F2",         "F4",          "F5",
        "F6",         "F7",       "F8",        "F9",         "F10",         "F12"})
    keys.emplace_back(k);
  for (char c = '0'; c <= '9'; ++c) keys.push_back(std::string("Keypad ") + c);
  return keys;
}

int clampPercent(int v, int low, int high) {
  return std::clamp(v, low, high);
}

// Reload is action 5, so its key is stored under "set_key_5" and its pad button under "set_pad_5".
std::string bindingKey(const char* prefix, MatchAction a) {
  return prefix + std::to_string(index(a));
}

// The stored form of a binding: 0 the default, -1 none, else 1 + the name's place in `names`.
int storedCode(const std::string& name, const std::string& fallback,
               const std::vector<std::string>& names) {
  // The default is tested first, so an unbound action whose default is also empty gives 0, not -1.
  // For Reload, "R" gives 0, "T" at place 19 gives 20, and an empty name gives -1.
  if (name == fallback) return 0;
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : int(it - names.begin()) + 1;
}

// The reverse of storedCode(): 20 gives the name at place 19, "T". A code of -1, or one past the
// end of the list, leaves the action unbound instead of reading outside the list.
std::string decode(int code, const std::string& fallback, const std::vector<std::string>& names) {
  if (code == 0) return fallback;
  if (code > 0 && code <= int(names.size())) return names[std::size_t(code - 1)];
  return "";
}

Settings* instance = nullptr;

}  // namespace

// Built on first use, so the store has to be ready before the first call. Reading happens this one
// time, and later changes made directly in the store go unnoticed.
Settings& Settings::getInstance() {
  if (!instance) {
    instance = new Settings();
    instance->read();
  }
  return *instance;
}

// Listeners go with the instance, and references from getInstance() dangle afterwards. Clearing
// the pointer is what makes the next getInstance() build and read afresh.
void Settings::destroyInstance() {
  delete instance;
  instance = nullptr;
}

Settings::Settings() = default;

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
const std::vector<std::string>& Settings::bindableKeys() {
  static const std::vector<std::string> keys = makeKeyList();
  return keys;
}

const std::vector<std::string>& Settings::bindablePadButtons() {
  static const std::vector<std::string> buttons = {"Pad a",
                                                   "Pad b",
                                                   "Pad x",
                                                   "Pad y",
                                                   "Pad back",
                                                   "Pad leftstick",
                                                   "Pad rightstick",
                                                   "Pad leftshoulder",
                                                   "Pad rightshoulder",
                                                   "Pad dpup",
                                                   "Pad dpdown",
                                                   "Pad dpleft",
                                                   "Pad dpright"};
  return buttons;
}

bool Settings::isReserved(const std::string& name) {
  for (const char* r : kReserved)
    if (name == r) return true;
  return false;
}

const char* Settings::defaultKey(MatchAction a) {
  return kActions[index(a)].key;
}
const char* Settings::defaultPadButton(MatchAction a) {
  return kActions[index(a)].pad;
}
const char* Settings::actionTextKey(MatchAction a) {
  return kActions[index(a)].text;
}

// Brings whatever the store holds into range without writing anything back: percentages are
// clamped, unknown codes become unbound, and a repeated name is cleared from the later action in
// memory. Listeners are not told.
void Settings::read() {
  musicVolume_ = clampPercent(store().getIntegerForKey("set_musicVolume", 50), 0, 100);
  effectsVolume_ = clampPercent(store().getIntegerForKey("set_effectsVolume", 50), 0, 100);
  // A number other than 1 or 2 falls back to the device's language, so an unexpected value is
  // never cast into the enum.
  const int language = store().getIntegerForKey("set_language", 0);
  language_ =
      language == 1 ? Language::English : (language == 2 ? Language::Chinese : Language::Device);
  // Keys and pads are decoded against their own lists, so the same code means different names: 2
  // is "B" for a key and "Pad b" for a button.
  for (int n = 0; n < kMatchActionCount; ++n) {
    const auto a = static_cast<MatchAction>(n);
    keys_[std::size_t(n)] = decode(store().getIntegerForKey(bindingKey("set_key_", a), 0),
                                   defaultKey(a), bindableKeys());
    pads_[std::size_t(n)] = decode(store().getIntegerForKey(bindingKey("set_pad_", a), 0),
                                   defaultPadButton(a), bindablePadButtons());
  }
  // A tampered store may bind one key twice: the later action loses it.
  for (auto* table : {&keys_, &pads_})
    for (std::size_t i = 0; i < table->size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (!(*table)[i].empty() && (*table)[i] == (*table)[j]) (*table)[i].clear();
  fireToggle_ = store().getBoolForKey("set_fireToggle", false);
  fullscreen_ = store().getBoolForKey("set_fullscreen", false);
  interfaceScale_ = clampPercent(store().getIntegerForKey("set_uiScale", 100), 100, 150);
  frameStats_ = store().getBoolForKey("set_frameStats", false);
  screenShake_ = clampPercent(store().getIntegerForKey("set_shake", 100), 0, 100);
  reducedFlashing_ = store().getBoolForKey("set_calmFlashes", false);
  gasPattern_ = store().getBoolForKey("set_gasPattern", true);
  hudTextSize_ = clampPercent(store().getIntegerForKey("set_hudTextSize", 100), 100, 150);
}

// The sound manager may not exist yet, in which case the volumes are skipped here.
void Settings::applyAll() {
  if (SoundManager::soundManager) SoundManager::soundManager->applyVolumes();
  engine::Director::getInstance()->setDisplayStats(frameStats_);
}

// Callers set the member first, because the effects below and the listeners read the new value
// from the instance. Settings that reach the default case have no direct effect here and are left
// to the listeners.
void Settings::changed(Setting which) {
  switch (which) {
    case Setting::MusicVolume:
    case Setting::EffectsVolume:
      if (SoundManager::soundManager) SoundManager::soundManager->applyVolumes();
      break;
    case Setting::FrameStats:
      engine::Director::getInstance()->setDisplayStats(frameStats_);
      break;
    case Setting::Fullscreen:
      engine::HostBridge::getInstance().callStaticVoidMethod("app/Window", "setFullscreen",
                                                             fullscreen_ ? 1 : 0);
      break;
    default:
      break;
  }
  // A listener may add or remove listeners: walk a copy.
  const std::vector<Listener> listeners = listeners_;
  // Because of the copy, a listener removed during this round can still be called once more, and
  // one added during it first hears the next change.
  for (const Listener& l : listeners) l.fn(which);
}

// Ids count up from 1 and are not reused while the instance lives, so an old id cannot remove a
// newer listener.
int Settings::addListener(std::function<void(Setting)> listener) {
  listeners_.push_back({nextListenerId_, std::move(listener)});
  return nextListenerId_++;
}

// An id that matches no listener leaves the list as it was.
void Settings::removeListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [id](const Listener& l) { return l.id == id; }),
                   listeners_.end());
}

// The clamped value is what gets stored and heard: 130 becomes 100, and -5 becomes 0.
void Settings::setMusicVolume(int percent) {
  musicVolume_ = clampPercent(percent, 0, 100);
  store().setIntegerForKey("set_musicVolume", musicVolume_);
  changed(Setting::MusicVolume);
}

void Settings::setEffectsVolume(int percent) {
  effectsVolume_ = clampPercent(percent, 0, 100);
  store().setIntegerForKey("set_effectsVolume", effectsVolume_);
  changed(Setting::EffectsVolume);
}

// Stores the enum's number, so the values 0, 1 and 2 must keep their meaning for read() to restore
// the choice.
void Settings::setLanguage(Language language) {
  language_ = language;
  store().setIntegerForKey("set_language", static_cast<int>(language));
  changed(Setting::Language);
}

std::string Settings::languageCode(const std::string& deviceCode) const {
  switch (language_) {
    case Language::English:
      return "en";
    case Language::Chinese:
      return "zh";
    case Language::Device:
      break;
  }
  return deviceCode;
}

// The reference is to the live table entry, so its text changes on a rebind; copy it to keep the
// old name.
const std::string& Settings::getKey(MatchAction a) const {
  return keys_[std::size_t(index(a))];
}

const std::string& Settings::getPadButton(MatchAction a) const {
  return pads_[std::size_t(index(a))];
}

// Shared by setKey() and setPadButton(). The refusals come before any change, so a result of Taken
// or NotBindable leaves table, store and listeners untouched. An empty name is NotBindable, so
// unbinding an action takes setBindings().
Settings::Bind Settings::bind(bool pad, MatchAction action, const std::string& name,
                              MatchAction* holder) {
  auto& table = pad ? pads_ : keys_;
  const std::vector<std::string>& names = pad ? bindablePadButtons() : bindableKeys();
  // Tested before the list search, since reserved names are missing from the lists and would
  // otherwise come back as NotBindable.
  if (isReserved(name)) return Bind::Taken;
  // On a controller the left stick steers.
  if (pad && index(action) <= index(MatchAction::MoveRight)) return Bind::NotBindable;
  if (std::find(names.begin(), names.end(), name) == names.end()) return Bind::NotBindable;
  // Looks for the action that has the name now. Binding "Q" to Reload with the defaults stops at n
  // = 7, reports Treat as the holder and returns Taken; binding "R" to Reload stops at n = 5 and
  // is Done without a write.
  for (int n = 0; n < kMatchActionCount; ++n) {
    if (table[std::size_t(n)] != name) continue;
    if (n == index(action)) return Bind::Done;
    if (holder) *holder = static_cast<MatchAction>(n);
    return Bind::Taken;
  }
  // Overwriting the slot frees the action's former key for others.
  table[std::size_t(index(action))] = name;
  const std::string fallback = pad ? defaultPadButton(action) : defaultKey(action);
  store().setIntegerForKey(bindingKey(pad ? "set_pad_" : "set_key_", action),
                           storedCode(name, fallback, names));
  changed(Setting::Bindings);
  return Bind::Done;
}

Settings::Bind Settings::setKey(MatchAction action, const std::string& key, MatchAction* holder) {
  return bind(false, action, key, holder);
}

Settings::Bind Settings::setPadButton(MatchAction action, const std::string& button,
                                      MatchAction* holder) {
  return bind(true, action, button, holder);
}

// The defaults repeat no name within the keys or within the pads, so they need no check. Code 0 is
// stored for both tables, and listeners hear one change after the whole reset, even if nothing
// differed.
void Settings::resetBindings() {
  for (int n = 0; n < kMatchActionCount; ++n) {
    const auto a = static_cast<MatchAction>(n);
    keys_[std::size_t(n)] = defaultKey(a);
    pads_[std::size_t(n)] = defaultPadButton(a);
    store().setIntegerForKey(bindingKey("set_key_", a), 0);
    store().setIntegerForKey(bindingKey("set_pad_", a), 0);
  }
  changed(Setting::Bindings);
}

Settings::Bindings Settings::getBindings() const {
  return {keys_, pads_};
}

// Goes through the keys first, then the pads, and stops at the first fault. A key and a pad button
// are not compared with each other. With "Q" on both Reload and Treat, the fault appears at n = 7,
// m = 5 and names ui_set_act_reload and ui_set_act_treat.
bool Settings::checkBindings(const Bindings& all, std::string* fault) {
  // Fills in the fault if the caller wants one and returns false, so a check can refuse in a
  // single statement.
  auto refuse = [fault](const std::string& why) {
    if (fault) *fault = why;
    return false;
  };
  for (const bool pad : {false, true}) {
    const auto& table = pad ? all.pads : all.keys;
    const std::vector<std::string>& names = pad ? bindablePadButtons() : bindableKeys();
    for (std::size_t n = 0; n < table.size(); ++n) {
      const std::string& name = table[n];
      // Any number of actions may be unbound, so empty names skip the duplicate test too.
      if (name.empty()) continue;
      const std::string action = actionTextKey(static_cast<MatchAction>(n));
      if (isReserved(name)) return refuse("'" + name + "' (" + action + ") is kept by the game");
      if (std::find(names.begin(), names.end(), name) == names.end())
        return refuse("'" + name + "' (" + action + ") cannot be bound");
      if (pad && int(n) <= index(MatchAction::MoveRight))
        return refuse("'" + name + "' (" + action + "): the left stick steers on a pad");
      for (std::size_t m = 0; m < n; ++m)
        if (table[m] == name)
          return refuse("'" + name + "' is bound to both " +
                        actionTextKey(static_cast<MatchAction>(m)) + " and " + action);
    }
  }
  return true;
}

bool Settings::setBindings(const Bindings& all, std::string* fault) {
  if (!checkBindings(all, fault)) return false;
  // Starting from the current controls keeps the fire toggle and the scale equal to what they
  // were, so applyControls() can report no change but the bindings.
  MatchControls controls = getMatchControls();
  controls.bindings = all;
  applyControls(controls, true);
  return true;
}

Settings::MatchControls Settings::getMatchControls() const {
  return {getBindings(), fireToggle_, interfaceScale_};
}

// Both checks come before the first assignment, so a refusal leaves the current controls in force.
// The scale is refused when out of range, not clamped as in setInterfaceScale().
bool Settings::borrowControls(const MatchControls& controls, std::string* fault) {
  if (!checkBindings(controls.bindings, fault)) return false;
  if (controls.interfaceScale < 100 || controls.interfaceScale > 150) {
    if (fault) *fault = "an interface scale of " + std::to_string(controls.interfaceScale) + "%";
    return false;
  }
  // Saved on the first borrow only. A second borrow would otherwise save the borrowed controls as
  // the player's own.
  if (!borrowed_) own_ = getMatchControls();
  borrowed_ = true;
  applyControls(controls, false);
  return true;
}

// Does nothing when no controls are borrowed, so it may be called twice. The flag drops before the
// controls are applied, so a listener that calls this again returns at once.
void Settings::returnControls() {
  if (!borrowed_) return;
  borrowed_ = false;
  applyControls(own_, false);
}

// Each part that changes is heard once; `stored` writes it to the store as well.
void Settings::applyControls(const MatchControls& c, bool stored) {
  // Taken before the members are overwritten, since the comparisons at the end need the old
  // values. The new values are not checked here: callers pass checked bindings and a scale within
  // 100 to 150.
  const MatchControls before = getMatchControls();
  keys_ = c.bindings.keys;
  pads_ = c.bindings.pads;
  fireToggle_ = c.fireToggle;
  interfaceScale_ = c.interfaceScale;
  if (stored) {
    for (int n = 0; n < kMatchActionCount; ++n) {
      const auto a = static_cast<MatchAction>(n);
      store().setIntegerForKey(bindingKey("set_key_", a),
                               storedCode(keys_[std::size_t(n)], defaultKey(a), bindableKeys()));
      store().setIntegerForKey(
          bindingKey("set_pad_", a),
          storedCode(pads_[std::size_t(n)], defaultPadButton(a), bindablePadButtons()));
    }
    store().setBoolForKey("set_fireToggle", fireToggle_);
    store().setIntegerForKey("set_uiScale", interfaceScale_);
  }
  // Notices go out after all four members are set, so a listener hearing Bindings already sees the
  // new fire toggle and scale.
  if (!(before.bindings == c.bindings)) changed(Setting::Bindings);
  if (before.fireToggle != c.fireToggle) changed(Setting::FireToggle);
  if (before.interfaceScale != c.interfaceScale) changed(Setting::InterfaceScale);
}

void Settings::setFireToggle(bool toggle) {
  fireToggle_ = toggle;
  store().setBoolForKey("set_fireToggle", toggle);
  changed(Setting::FireToggle);
}

void Settings::setFullscreen(bool on) {
  fullscreen_ = on;
  store().setBoolForKey("set_fullscreen", on);
  changed(Setting::Fullscreen);
}

// The lower bound is 100, so the interface can be enlarged but not shrunk: 90 is stored as 100.
void Settings::setInterfaceScale(int percent) {
  interfaceScale_ = clampPercent(percent, 100, 150);
  store().setIntegerForKey("set_uiScale", interfaceScale_);
  changed(Setting::InterfaceScale);
}

// changed() switches the overlay through the director before the listeners hear of it.
void Settings::setFrameStats(bool on) {
  frameStats_ = on;
  store().setBoolForKey("set_frameStats", on);
  changed(Setting::FrameStats);
}

void Settings::setScreenShake(int percent) {
  screenShake_ = clampPercent(percent, 0, 100);
  store().setIntegerForKey("set_shake", screenShake_);
  changed(Setting::ScreenShake);
}

// The store key differs from the member's name. read() uses the same text, so changing it in one
// place would lose the saved choice.
void Settings::setReducedFlashing(bool on) {
  reducedFlashing_ = on;
  store().setBoolForKey("set_calmFlashes", on);
  changed(Setting::ReducedFlashing);
}

void Settings::setGasPattern(bool on) {
  gasPattern_ = on;
  store().setBoolForKey("set_gasPattern", on);
  changed(Setting::GasPattern);
}

// Uses the same 100 to 150 range as read(), so a stored value comes back unchanged at the next
// start.
void Settings::setHudTextSize(int percent) {
  hudTextSize_ = clampPercent(percent, 100, 150);
  store().setIntegerForKey("set_hudTextSize", hudTextSize_);
  changed(Setting::HudTextSize);
}

}  // namespace game
