// Settings: the player's choices about sound, language, controls, display and accessibility.
//
// Every setting is one entry of the settings store, beside the profile's keys, read once when the
// instance is first made and written through on every change. A key never written yields the
// default of the table below, so a first start, a wiped store and today's game behave alike.
// Every setter clamps what it is given, writes it, applies it at once (the volumes to the sound
// manager, the statistics overlay to the director, fullscreen to the host through the bridge
// method "app/Window" "setFullscreen" "(I)V") and then tells the listeners, which apply the rest
// (a new language, the interface scale, the HUD's text size).
//
// | key                 | type | default   | meaning                                              |
// |---------------------|------|-----------|------------------------------------------------------|
// | "set_musicVolume"   | int  | 50        | music volume, percent 0..100                         |
// | "set_effectsVolume" | int  | 50        | effects volume, percent 0..100                       |
// | "set_language"      | int  | 0         | Language: 0 the device's, 1 English, 2 Chinese       |
// | "set_key_" n        | int  | 0         | keyboard key of MatchAction n: 0 its default, else   |
// |                     |      |           | 1 + its place in bindableKeys(), -1 none             |
// | "set_pad_" n        | int  | 0         | the same for the pad, over bindablePadButtons()      |
// | "set_fireToggle"    | bool | false     | a fire key press starts firing, the next one stops   |
// | "set_fullscreen"    | bool | false     | the window fills the screen                          |
// | "set_uiScale"       | int  | 100       | interface scale, percent 100..150                    |
// | "set_frameStats"    | bool | false     | the frame-statistics overlay (F3 toggles it)         |
// | "set_shake"         | int  | 100       | screen shake, percent 0..100 (0: the map never moves)|
// | "set_calmFlashes"   | bool | false     | reduced flashing                                     |
// | "set_gasPattern"    | bool | true      | the gas is hatched, its edge drawn as a ring         |
// | "set_hudTextSize"   | int  | 100       | the HUD's texts and notices, percent 100..150        |
//
// Bindings are stored as places in fixed lists of key names (the names engine::KeyInput reports),
// so those lists only ever grow at their ends.
//
//   Settings& s = Settings::getInstance();
//   s.setMusicVolume(80);                             // stored and heard at once
//   MatchAction holder;
//   if (s.setKey(MatchAction::Reload, "T", &holder) == Settings::Bind::Taken) explain(holder);
//   Settings::Bindings all = s.getBindings();
//   std::swap(all.keys[0], all.keys[1]);              // two actions trade keys in one change
//   if (!s.setBindings(all, &fault)) explain(fault);
//   int id = s.addListener([](Setting which) { if (which == Setting::Language) reload(); });
//
// Nothing here draws a random number or reads a clock. Game thread only.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace game {

// What a player can do in a match with a key or a pad button (steering also by the arrows and the
// left stick, which stay fixed).
enum class MatchAction {
  MoveUp,
  MoveDown,
  MoveLeft,
  MoveRight,
  Fire,
  Reload,
  TakeWeapon,
  Treat,
  Teleport,
  Upgrade1,
  Upgrade2,
  Upgrade3,
  Music,
};
constexpr int kMatchActionCount = 13;

enum class Language { Device = 0, English = 1, Chinese = 2 };

// Which setting a listener hears about.
enum class Setting {
  MusicVolume,
  EffectsVolume,
  Language,
  Bindings,
  FireToggle,
  Fullscreen,
  InterfaceScale,
  FrameStats,
  ScreenShake,
  ReducedFlashing,
  GasPattern,
  HudTextSize,
};

class Settings {
 public:
  static Settings& getInstance();
  // Drops the instance (tests: the next getInstance() reads the store again).
  static void destroyInstance();

  // ---- Sound (percent 0..100) -------------------------------------------------------------
  int getMusicVolume() const { return musicVolume_; }
  void setMusicVolume(int percent);
  int getEffectsVolume() const { return effectsVolume_; }
  void setEffectsVolume(int percent);

  // ---- Language -----------------------------------------------------------------------------
  Language getLanguage() const { return language_; }
  void setLanguage(Language language);
  // The language code the resources are picked by: "en" or "zh" for a chosen language, else
  // `deviceCode` as it stands.
  std::string languageCode(const std::string& deviceCode) const;

  // ---- Controls -----------------------------------------------------------------------------
  // The key (a name as engine::KeyInput reports it) or pad button ("Pad a") bound to an action;
  // "" when none is.
  const std::string& getKey(MatchAction action) const;
  const std::string& getPadButton(MatchAction action) const;
  enum class Bind {
    Done,
    Taken,        // another action has it (`holder` says which), or the game keeps it (Escape)
    NotBindable,  // not a key or button of the lists below (or a pad button to steer with)
  };
  // A key already bound to this same action is Done and changes nothing. With Taken, `holder`
  // (when given) is the action that keeps the key, or is left alone for a reserved key.
  Bind setKey(MatchAction action, const std::string& key, MatchAction* holder = nullptr);
  Bind setPadButton(MatchAction action, const std::string& button, MatchAction* holder = nullptr);
  void resetBindings();
  // Every binding at once, by MatchAction ("" where none is).
  struct Bindings {
    std::array<std::string, kMatchActionCount> keys, pads;
    bool operator==(const Bindings&) const = default;
  };
  Bindings getBindings() const;
  // Sets every binding at once, checked as a whole (so two actions may trade their keys): false,
  // with the fault in `fault` (when given), and nothing changed when checkBindings refuses them.
  bool setBindings(const Bindings& all, std::string* fault = nullptr);
  // Each name bindable or "", none reserved, no pad button on a steering action, none twice in
  // the keys or in the pads. False with the first fault found.
  static bool checkBindings(const Bindings& all, std::string* fault = nullptr);
  // The default key and pad button of an action ("" for none).
  static const char* defaultKey(MatchAction action);
  static const char* defaultPadButton(MatchAction action);
  // The names a player may bind, in their stored order.
  static const std::vector<std::string>& bindableKeys();
  static const std::vector<std::string>& bindablePadButtons();
  // Keys and buttons the game keeps for itself: the leave question, the fixed steering arrows,
  // the host's F3 and F11.
  static bool isReserved(const std::string& name);
  // The dictionary key of an action's name on the settings screen ("ui_set_act_fire").
  static const char* actionTextKey(MatchAction action);

  bool getFireToggle() const { return fireToggle_; }
  void setFireToggle(bool toggle);

  // What of the settings changes what the same raw input does in a match: where keys and pad
  // buttons act, whether fire toggles, and where the dialogs' buttons lie (the interface scale).
  // A replay carries it and plays with it.
  struct MatchControls {
    Bindings bindings;
    bool fireToggle = false;
    int interfaceScale = 100;  // percent 100..150
    bool operator==(const MatchControls&) const = default;
  };
  MatchControls getMatchControls() const;
  // Plays with `controls` until returnControls(): applied and heard as any change, but stored
  // nowhere, so the player's own come back after (a replay plays with the recording's). False,
  // with the fault, and nothing changed when the bindings do not check or the scale is out of
  // range. Borrowing again keeps the player's own to return to.
  bool borrowControls(const MatchControls& controls, std::string* fault = nullptr);
  void returnControls();

  // ---- Display ------------------------------------------------------------------------------
  bool getFullscreen() const { return fullscreen_; }
  void setFullscreen(bool on);
  int getInterfaceScale() const { return interfaceScale_; }  // percent 100..150
  void setInterfaceScale(int percent);
  bool getFrameStats() const { return frameStats_; }
  void setFrameStats(bool on);

  // ---- Accessibility ------------------------------------------------------------------------
  int getScreenShake() const { return screenShake_; }  // percent 0..100
  void setScreenShake(int percent);
  bool getReducedFlashing() const { return reducedFlashing_; }
  void setReducedFlashing(bool on);
  bool getGasPattern() const { return gasPattern_; }
  void setGasPattern(bool on);
  int getHudTextSize() const { return hudTextSize_; }  // percent 100..150
  void setHudTextSize(int percent);

  // Applies what the settings rule outside the game's own nodes (volumes when the sound manager
  // exists, the statistics overlay); the launch calls it once the store is open.
  void applyAll();

  // ---- Listeners ----------------------------------------------------------------------------
  // Heard after every change (also one that clamps to the value held). Returns an id.
  int addListener(std::function<void(Setting)> listener);
  void removeListener(int id);

 private:
  Settings();
  void read();
  void changed(Setting which);
  Bind bind(bool pad, MatchAction action, const std::string& name, MatchAction* holder);
  void applyControls(const MatchControls& controls, bool stored);

  int musicVolume_ = 50, effectsVolume_ = 50;
  Language language_ = Language::Device;
  std::array<std::string, kMatchActionCount> keys_, pads_;
  bool fireToggle_ = false, fullscreen_ = false, frameStats_ = false;
  int interfaceScale_ = 100, screenShake_ = 100, hudTextSize_ = 100;
  bool reducedFlashing_ = false, gasPattern_ = true;
  bool borrowed_ = false;
  MatchControls own_;  // the player's, while borrowed ones play

  struct Listener {
    int id;
    std::function<void(Setting)> fn;
  };
  std::vector<Listener> listeners_;
  int nextListenerId_ = 1;
};

}  // namespace game
