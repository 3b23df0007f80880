// SettingsLayer: the player's settings, in five tabs: Sound, Game, Controls, Display and
// Accessibility.
//
// A dialog, opened from the lobby's cog button, from the leave question of a match, and by name
// ("--screen SettingsLayer"). Every press changes one setting (Settings), which is stored and takes
// effect at once; the screen only shows the values and turns presses into changes. On the
// Controls tab a key cell waits for the next key (or controller button): a key another action
// has, or one the game keeps, is refused with a message naming why, and the old key stays;
// Escape keeps the old one too. A new language or interface scale rebuilds the lobby under the
// dialog and the dialog itself; in a match the dialog is rebuilt and the battle's HUD follows as
// it runs (the prepare area and the plane from the next match on). Escape (or the controller's B)
// closes it when no key cell waits.
//
//   SceneManager::getInstance()->addDialog(SettingsLayer::createLayer());
#pragma once

#include <string>

#include "game/data/Settings.h"
#include "game/kit/BaseLayer.h"

namespace engine {
class Node;
}

namespace game {

class SettingsLayer : public BaseLayer {
 public:
  static constexpr int kPages = 5;  // Sound, Game, Controls, Display, Accessibility

  static SettingsLayer* createLayer();
  void initUI() override;
  void onEnter() override;
  void onExit() override;
  void dealButtonClick(engine::Ref* sender);

  // Shows tab 1..kPages.
  void showPage(int page);
  int getPage() const { return page_; }
  // Refreshes every value shown from the settings.
  void refush() override;
  // The key cell of an action waits for the next key (pad: a controller button).
  void listenForKey(MatchAction action, bool pad);
  bool isListening() const { return listening_; }
  // The message under the key cells ("" when none).
  std::string getMessage() const;
  engine::Node* getRoot() const { return root_; }

  // A key press or release while the dialog shows; true when it took it.
  bool onKey(const std::string& key, bool down);

 private:
  void bindButtons();
  void clickRow(const std::string& row, const std::string& button);
  void setValue(const char* row, const std::string& value);
  void setMessage(const std::string& message);
  void finishListening(const std::string& key);
  // Builds the screen anew for a new language or interface scale (and the lobby under it).
  void rebuild();
  std::string text(const char* key) const;

  engine::Node* root_ = nullptr;
  int page_ = 1;
  bool listening_ = false;
  bool listeningPad_ = false;
  MatchAction listeningAction_ = MatchAction::Fire;
  int keyListener_ = 0;
  int settingsListener_ = 0;
};

}  // namespace game
