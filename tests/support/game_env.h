// A fresh game world for one test: its own profile folder, a fixed clock and seed, the real
// resources, a headless view, the silent audio backend, and host methods that record calls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace engine {
class HeadlessView;
class Scene;
}  // namespace engine

namespace testing_support {

// The three sprite sheets the game loads at start-up, loaded into the frame cache.
void loadSharedSheets();

class GameEnv {
 public:
  // frameSize in pixels; language "en" or "zh".
  explicit GameEnv(int frameWidth = 1136, int frameHeight = 640, const std::string& lang = "en");
  ~GameEnv();

  // Runs n frames of 1/60 s.
  void frames(int n);
  // What tests of the world and its actors start from: the content tables and the shared
  // sprite sheets loaded, an empty scene running and one frame gone. Returns the scene.
  engine::Scene* startEmptyScene();
  // Reopens the settings store and drops every game singleton, as a restart of the game would.
  void restartProfile();
  // The game's start-up as the host runs it (the loading screen is then running).
  void launch();
  // launch() and then the frames of the loading screen.
  void bootToLobby();
  // Taps a node by name (a press and a release at its centre, one frame apart).
  bool tap(const std::string& nodeName);
  bool saveScreenshot(const std::string& path);

  // Calls the game made to the host, e.g. "showVideoStatic", "setIsShowExitDialog(1)".
  std::vector<std::string> hostCalls;
  TempDir profile;
  engine::HeadlessView* view() const { return view_.get(); }

 private:
  void dropGameSingletons();
  std::unique_ptr<engine::HeadlessView> view_;
  std::unique_ptr<class GameApplicationHolder> app_;
};

}  // namespace testing_support
