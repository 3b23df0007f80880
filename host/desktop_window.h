// DesktopWindow: how the game's window behaves as a desktop program's should.
//
// - Remembers the window's place, size and fullscreen state between runs, in `window.cfg` of the
//   profile folder (written at exit and after every fullscreen switch); a broken file is named
//   in one message and the window opens as on a first run.
// - Lends the game fullscreen: the host method "app/Window" "setFullscreen" "(I)V" (1 on, 0 off);
//   F11 and Alt+Enter change the game's fullscreen setting, which calls it.
// - Reads controller mappings from `gamecontrollerdb.txt` in the profile folder when it is there.
// - On focus loss (another window, or minimised) mutes every sound until the focus returns; in a
//   match it also asks the leave question, so the match stands still until it is answered.
//
//   host::DesktopWindow desktop(profileFolder);
//   engine::WindowDesc desc;  desc.placement = desktop.loadPlacement();
//   auto view = engine::WindowView::create(desc, &error);
//   desktop.attach(view.get());     // until detach(), which also saves
//   ... the game starts ...
//   desktop.applySettings();
//
// The focus rules are plain calls (onFocusChanged), so tests drive them without a window.
#pragma once

#include <string>

#include "engine/platform/window_view.h"

namespace host {

class DesktopWindow {
 public:
  static constexpr const char* kFileName = "window.cfg";
  static constexpr const char* kHostClass = "app/Window";
  static constexpr const char* kMappingsFileName = "gamecontrollerdb.txt";

  // `folder`: where the state file lives ("" keeps nothing).
  explicit DesktopWindow(std::string folder);

  // The remembered placement (rect.width 0 when there is none or the file is broken).
  engine::WindowPlacement loadPlacement() const;
  // False (and a message) when the file cannot be written.
  bool savePlacement(const engine::WindowPlacement& placement) const;

  // The controller mappings a player may put beside the profile (SDL's gamecontrollerdb.txt
  // format); "" without a folder.
  std::string controllerMappingsFile() const;

  // Follows the window's focus and fullscreen switches and offers the host method.
  void attach(engine::WindowView* view);
  // Once the game has started (its settings readable): the window takes the fullscreen choice
  // kept in the player's settings.
  void applySettings();
  // Saves the window's placement and lets go of it (before the view is destroyed).
  void detach();

  void onFocusChanged(bool focused);
  bool isMuted() const { return muted_; }

 private:
  std::string path() const;

  std::string folder_;
  engine::WindowView* view_ = nullptr;
  bool muted_ = false;
};

}  // namespace host
