/*
 * Shows the settings in pages and changes them. Clicks go through dealButtonClick to clickRow,
 * which tells rows apart by node name and writes to Settings; the listener added in onEnter then
 * redraws the rows, or builds the screen anew for a new language or scale. Key binding has two
 * steps: listenForKey marks an action as waiting, and the next fitting key reaches finishListening
 * through onKey. refush reads values back from their stores, so the dialog keeps no copy of them.
 */
#include "game/screens/meta/SettingsLayer.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "engine/base/director.h"
#include "engine/input/key_input.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/data/DataManager.h"
#include "game/data/Difficulty.h"
#include "game/kit/SceneManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/TextFormat.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/MatchKeys.h"
#include "game/screens/meta/MainLayer.h"
#include "game/screens/meta/TopNode.h"

namespace game {
namespace {

// The percentages a - or + press moves by.
constexpr int kStep = 10;

Settings& settings() {
  return Settings::getInstance();
}

// The row a button belongs to ("row_music"), or "".
std::string rowOf(const engine::Node* n) {
  // Starts at the node itself and climbs, so a button nested deeper in its row is found too. rfind
  // from position 0 matches only at the start of the name.
  for (; n; n = n->getParent())
    if (n->getName().rfind("row_", 0) == 0) return n->getName();
  return "";
}

bool isPad(const std::string& key) {
  return key.rfind("Pad ", 0) == 0;
}

std::string percent(int value) {
  return std::to_string(value) + " %";
}

// The keys the host keeps whatever shows (the statistics overlay, fullscreen).
bool isHostKey(const std::string& key) {
  return key == "F3" || key == "F11";
}

}  // namespace

SettingsLayer* SettingsLayer::createLayer() {
  return createNamedLayer<SettingsLayer>("SettingsLayer");
}

std::string SettingsLayer::text(const char* key) const {
  return DataManager::getInstance()->getStringByName(key);
}

// Also run by rebuild in a match, so it must work on a dialog that is already open; page_ keeps
// its value between the two.
void SettingsLayer::initUI() {
  root_ = UIUtils::loadLayout("SettingsLayer.csb");
  if (!root_) return refuseToOpen();
  addChild(root_);
  UIUtils::adjustRootNode(UIUtils::seekNodeByName(root_, "panel_settings"));
  bindButtons();
  showPage(page_);
  refush();
}

// Gives each button under the root the same handler, so a new button in the layout needs no
// binding here, only a name that dealButtonClick or clickRow knows.
void SettingsLayer::bindButtons() {
  auto click = [this](engine::Ref* sender) { dealButtonClick(sender); };
  std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
    if (auto* b = dynamic_cast<engine::ui::Button*>(n)) b->addClickEventListener(click);
    for (engine::Node* child : n->getChildren()) walk(child);
  };
  walk(root_);
}

void SettingsLayer::onEnter() {
  BaseLayer::onEnter();
  // The lobby's currency bar would stand over the tabs of a grown dialog; nothing here costs.
  if (engine::Node* bar = SceneManager::getInstance()->getTopNode()) bar->setVisible(false);
  // Newest first: while the dialog shows, its keys come before the match's or the question's.
  keyListener_ = engine::KeyInput::getInstance().addListener(
      [this](const std::string& key, bool down) { return onKey(key, down); });
  // Language and scale affect the whole layout, so they need a rebuild; for the rest new values in
  // the rows are enough. This is why clickRow does not redraw after changing a setting.
  settingsListener_ = settings().addListener([this](Setting which) {
    if (which == Setting::Language || which == Setting::InterfaceScale)
      rebuild();
    else
      refush();
  });
}

void SettingsLayer::onExit() {
  // Both listeners hold this dialog's pointer and must not outlive its time on screen. 0 stands
  // for no listener.
  if (keyListener_) engine::KeyInput::getInstance().removeListener(keyListener_);
  keyListener_ = 0;
  if (settingsListener_) settings().removeListener(settingsListener_);
  settingsListener_ = 0;
  if (engine::Node* bar = SceneManager::getInstance()->getTopNode()) bar->setVisible(true);
  BaseLayer::onExit();
}

// A page out of range is brought to the nearest one, so 0 becomes 1. Changing page gives up a wait
// for a key, but the "?" on its cap goes only with the next refush, so callers run that
// afterwards.
void SettingsLayer::showPage(int page) {
  page_ = std::clamp(page, 1, kPages);
  listening_ = false;
  setMessage("");
  for (int n = 1; n <= kPages; ++n) {
    const std::string suffix = std::to_string(n);
    if (engine::Node* p = UIUtils::seekNodeByName(root_, "panel_page_" + suffix))
      p->setVisible(n == page_);
    if (auto* tab =
            dynamic_cast<engine::ui::Button*>(UIUtils::seekNodeByName(root_, "btn_tab_" + suffix)))
      tab->loadTextureNormal(n == page_ ? "tab_on.png" : "tab_off.png",
                             engine::ui::TextureResType::Plist);
  }
}

void SettingsLayer::setValue(const char* row, const std::string& value) {
  // The rows share the name "text_value", so the row is found first and the text looked up inside
  // it.
  engine::Node* r = UIUtils::seekNodeByName(root_, row);
  if (auto* t = dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(r, "text_value")))
    t->setString(value);
}

// Writes the rows of all pages, hidden ones too, so showPage needs to load no values. Without a
// root there is nothing to write to.
void SettingsLayer::refush() {
  if (!root_) return;
  const Settings& s = settings();
  const std::string on = text("ui_on"), off = text("ui_off");
  setValue("row_music", percent(s.getMusicVolume()));
  setValue("row_effects", percent(s.getEffectsVolume()));
  const char* language = s.getLanguage() == Language::English   ? "ui_set_lang_en"
                         : s.getLanguage() == Language::Chinese ? "ui_set_lang_zh"
                                                                : "ui_set_lang_device";
  setValue("row_language", text(language));
  setValue("row_difficulty", text(difficultyTextKey(DataManager::getInstance()->getDifficulty())));
  setValue("row_fire", text(s.getFireToggle() ? "ui_set_fire_toggle" : "ui_set_fire_hold"));
  setValue("row_fullscreen", s.getFullscreen() ? on : off);
  setValue("row_scale", percent(s.getInterfaceScale()));
  setValue("row_stats", s.getFrameStats() ? on : off);
  setValue("row_shake", percent(s.getScreenShake()));
  setValue("row_flash", s.getReducedFlashing() ? on : off);
  setValue("row_gas", s.getGasPattern() ? on : off);
  setValue("row_text", percent(s.getHudTextSize()));
  // The sound page's hint names the key the player chose for the sound switch.
  if (auto* hint = dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(root_, "text_hint"))) {
    const std::string key = keyCapName(MatchAction::Music, engine::InputDevice::Keyboard);
    // An action without a key shows a dash in the hint.
    hint->setString(formatText(text("ui_set_music_hint"), {key.empty() ? "-" : key}));
  }
  // Rows are tied to actions by number: "row_act_0" is the first MatchAction. Reordering the enum
  // without the layout would put keys on the wrong rows.
  for (int n = 0; n < kMatchActionCount; ++n) {
    const auto action = static_cast<MatchAction>(n);
    engine::Node* row = UIUtils::seekNodeByName(root_, "row_act_" + std::to_string(n));
    const bool waiting = listening_ && listeningAction_ == action;
    for (const bool pad : {false, true}) {
      auto* cap = dynamic_cast<engine::ui::Text*>(
          UIUtils::seekNodeByName(row, pad ? "text_pad" : "text_key"));
      if (!cap) continue;
      const std::string name =
          keyCapName(action, pad ? engine::InputDevice::Pad : engine::InputDevice::Keyboard);
      // Only the cap being waited for shows "?": if the pad button of an action is awaited, its
      // keyboard cap keeps its name.
      cap->setString(waiting && listeningPad_ == pad ? "?" : (name.empty() ? "-" : name));
    }
  }
}

std::string SettingsLayer::getMessage() const {
  auto* t = dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(root_, "text_message"));
  return t ? t->getString() : "";
}

void SettingsLayer::setMessage(const std::string& message) {
  if (auto* t = dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(root_, "text_message")))
    t->setString(message);
}

void SettingsLayer::dealButtonClick(engine::Ref* sender) {
  SoundManager::getInstance()->playBtnClickAudio();
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  // Closing the dialog, or a rebuild set off by a new language or scale, takes it off the scene
  // while this call is still running; the reference keeps it alive to the end.
  engine::RefPtr<SettingsLayer> keep(this);
  const std::string& name = node->getName();
  if (name == "btn_back") {
    SceneManager::getInstance()->removeLayer(this);
    return;
  }
  if (name.rfind("btn_tab_", 0) == 0) {
    // The prefix "btn_tab_" has 8 characters, so "btn_tab_3" gives 3.
    showPage(std::atoi(name.c_str() + 8));
    refush();
    return;
  }
  if (name == "btn_reset") {
    // The wait ends before the reset, so that a redraw during it shows no "?".
    listening_ = false;
    settings().resetBindings();
    setMessage(text("ui_set_keys_reset"));
    return;
  }
  clickRow(rowOf(node), name);
}

void SettingsLayer::clickRow(const std::string& row, const std::string& button) {
  Settings& s = settings();
  // Only "btn_minus" steps down; another button in such a row steps up. From 50, minus asks for 40
  // and plus for 60; the sum goes to the setter without a range check here.
  const int step = button == "btn_minus" ? -kStep : kStep;
  if (row == "row_music") s.setMusicVolume(s.getMusicVolume() + step);
  if (row == "row_effects") s.setEffectsVolume(s.getEffectsVolume() + step);
  if (row == "row_scale") s.setInterfaceScale(s.getInterfaceScale() + step);
  if (row == "row_shake") s.setScreenShake(s.getScreenShake() + step);
  if (row == "row_text") s.setHudTextSize(s.getHudTextSize() + step);
  if (row == "row_fire") s.setFireToggle(!s.getFireToggle());
  if (row == "row_fullscreen") s.setFullscreen(!s.getFullscreen());
  if (row == "row_stats") s.setFrameStats(!s.getFrameStats());
  if (row == "row_flash") s.setReducedFlashing(!s.getReducedFlashing());
  if (row == "row_gas") s.setGasPattern(!s.getGasPattern());
  if (row == "row_difficulty") {
    DataManager* dm = DataManager::getInstance();
    // Goes round the three codes: 0, 1, 2 and back to 0.
    dm->setDifficulty(difficultyOfCode((difficultyCode(dm->getDifficulty()) + 1) % 3));
    // The level is kept by DataManager, not by Settings, so the settings listener does not hear of
    // it and the redraw is made here.
    refush();
  }
  if (row == "row_language") {
    // As the system, English, Chinese, and round again.
    s.setLanguage(static_cast<Language>((static_cast<int>(s.getLanguage()) + 1) % 3));
    return;  // the dialog was built anew
  }
  if (row.rfind("row_act_", 0) == 0) {
    const int n = std::atoi(row.c_str() + 8);
    const bool pad = button == "btn_pad";
    // The actions up to MoveRight take no pad button: the press shows a message and no wait
    // begins.
    if (pad && n <= static_cast<int>(MatchAction::MoveRight))
      setMessage(text("ui_set_stick"));
    else if (n >= 0 && n < kMatchActionCount)
      listenForKey(static_cast<MatchAction>(n), pad);
  }
}

// Sets the three fields that refush and finishListening read together. A second call before a key
// arrives moves the wait to the new action.
void SettingsLayer::listenForKey(MatchAction action, bool pad) {
  listening_ = true;
  listeningPad_ = pad;
  listeningAction_ = action;
  setMessage(formatText(text(pad ? "ui_set_press_pad" : "ui_set_press_key"),
                        {text(Settings::actionTextKey(action))}));
  refush();
}

// Takes the keys that are not the host's, releases included, so that they do not go on to what
// lies under the dialog. Only presses have an effect.
bool SettingsLayer::onKey(const std::string& key, bool down) {
  if (isHostKey(key)) return false;
  if (!down) return true;
  // Comes before the closing keys: while a key is awaited, Escape ends the wait and leaves the
  // dialog open, and "Pad b" can be bound.
  if (listening_) {
    finishListening(key);
    return true;
  }
  if (key == "Escape" || key == "Pad b") {
    engine::RefPtr<SettingsLayer> keep(this);
    SceneManager::getInstance()->removeLayer(this);
  }
  return true;
}

void SettingsLayer::finishListening(const std::string& key) {
  // These two end the wait whichever device it is for, so neither can be bound from this dialog.
  if (key == "Escape" || key == "Pad start") {
    listening_ = false;
    setMessage("");
    refush();
    return;
  }
  // A key of the other device waits on: the player may reach for the wrong one first.
  if (isPad(key) != listeningPad_) return;
  // Cleared before the binding is written, so a redraw set off by the change already shows the
  // key's name instead of "?".
  listening_ = false;
  // Starts as the action itself, so that after Taken the two cases can be told apart: a changed
  // holder is the action that has the key, an unchanged one means the key is reserved.
  MatchAction holder = listeningAction_;
  const Settings::Bind result = listeningPad_
                                    ? settings().setPadButton(listeningAction_, key, &holder)
                                    : settings().setKey(listeningAction_, key, &holder);
  switch (result) {
    case Settings::Bind::Done:
      setMessage(text("ui_set_bound"));
      break;
    case Settings::Bind::Taken:
      setMessage(holder != listeningAction_
                     ? formatText(text("ui_set_taken"), {text(Settings::actionTextKey(holder))})
                     : text("ui_set_reserved"));
      break;
    case Settings::Bind::NotBindable:
      setMessage(text("ui_set_unusable"));
      break;
  }
  // A refused key changes no binding, so the "?" has to be taken off here.
  refush();
}

// With a lobby in the scene, lobby and dialog are both made again; otherwise only this dialog's
// layout is replaced and the layer, with its listeners, stays.
void SettingsLayer::rebuild() {
  engine::RefPtr<SettingsLayer> keep(this);
  engine::Node* scene = engine::Director::getInstance()->getRunningScene();
  // Copied at the start because a new dialog knows nothing of the page this one was on.
  const int page = page_;
  if (scene && scene->getChildByName("MainLayer")) {
    // The lobby is built anew in the language and at the scale, with the settings over it again.
    SceneManager* hub = SceneManager::getInstance();
    // The lobby goes in first, so that the dialog added next lies over it.
    hub->addLayer(MainLayer::createLayer());
    if (SettingsLayer* again = createLayer()) {
      hub->addDialog(again);
      again->showPage(page);
      again->refush();
    }
    return;
  }
  // In a match: the dialog itself (the battle under it hears the setting on its own).
  if (root_) root_->removeFromParent();
  // The old root is gone from the layer by now; with null here, refush returns early should the
  // new layout fail to load.
  root_ = nullptr;
  initUI();
  showPage(page);
  refush();
}

}  // namespace game
