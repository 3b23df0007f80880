// Starts the game inside the desktop host: the settings store in the profile folder (for
// --autoplay without --profile-dir a fresh one, removed at exit), the silent audio backend when
// headless, the simulated host services, the trace file, then the game's own start-up.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "host/host_services.h"
#include "host/options.h"

namespace game {
class GameApplication;
}

namespace host {

// Whether --screen NAME names a screen (an empty name is none and fine); the known names, joined
// by ", ".
bool isKnownScreen(const std::string& name);
std::string knownScreens();

class GameStart {
 public:
  // `profileFolder`: where the settings store keeps the profile ("" keeps it in memory).
  GameStart(const HostOptions& options, std::string profileFolder);
  ~GameStart();
  // Runs before the view opens (the environment options applied): the resource root, and the
  // big images start decoding while the window is being made.
  void prepare();
  // Runs once the view and the director exist.
  void start();
  // Runs after every frame the host loop steps.
  void afterFrame();
  HostServices& services() { return services_; }
  // The --trace file could not be opened or a line could not be written (said once on stderr):
  // the run stops and ends with status 1, since the trace it was asked for is lost.
  bool traceFailed() const { return traceFailed_; }
  // The window was minimised (false) or restored (true).
  void onLifeEvent(bool foreground);

 private:
  // Opens the --screen dialog in the first frame that shows the lobby.
  void openScreenOverLobby();
  void writeTraceLine(const std::string& line);
  void reportTraceFailure();

  const HostOptions& options_;
  std::string profileFolder_;
  HostServices services_;
  std::unique_ptr<game::GameApplication> app_;
  std::ofstream trace_;
  std::string autoplayProfile_;  // the throw-away profile folder of --autoplay, or empty
  bool soundReady_ = false;
  bool traceFailed_ = false;
};

}  // namespace host
