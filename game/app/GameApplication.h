// GameApplication: the game's entry. Start-up configures the view, the design resolution and the
// fitting mode, the resource search paths for the device language and the shared sheets, then
// runs the loading screen. Going to the background only stops the frame loop; coming back only
// restarts it.
#pragma once

#include <string>
#include <vector>

#include "engine/base/application.h"

namespace game {

class GameApplication : public engine::Application {
 public:
  ~GameApplication() override;
  engine::SurfaceAttributes surfaceAttributes() const override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  // The search paths for a device language code ("zh" exactly picks the Chinese folders).
  static std::vector<std::string> searchPathsFor(const std::string& languageCode);
  // Hands the loading screen's pictures, the shared sheets' and the skeletons' pages and the
  // lobby's background to the image preloader so that they decode while the window opens and
  // the loading screen runs. Needs the resource root and the language; sets the search paths as
  // the launch does.
  static void preloadImages();
  // Fixes the design resolution and the fitting mode for the view's frame; sets UIUtils' values.
  static void applyResolutionPolicy();
  // The language the settings name: the search paths and the dictionaries follow it at once (the
  // screens showing rebuild themselves; the others are built in it when they open).
  static void switchLanguage();

 private:
  // The device's language code as the launch found it.
  static std::string& deviceLanguage();
  int settingsListener_ = 0;  // applies the language and the interface scale
};

}  // namespace game
