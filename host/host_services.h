// What the desktop host offers the game in place of the phone's host activity: a simulated
// interstitial (an overlay the player closes), a simulated rewarded video (an overlay with a short
// countdown, then the "watched" callback; closing it early gives nothing), links that are logged,
// and the exit-dialog flag (with it set, Escape asks before quitting).
//
//   host::HostServices services(options);
//   services.install();          // registers the host methods with the engine's bridge
//   services.onKey("Escape");    // from the view's key handler
//   if (services.quitRequested()) ...
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/scene/node.h"

namespace engine {
class Node;
}

namespace host {

class HostServices {
 public:
  // The seconds a simulated video "plays" before it reports success.
  static constexpr float kVideoSeconds = 3.0f;

  void install();
  void uninstall();
  // Keys from the window: Escape asks to quit (or quits when the flag is off).
  void onKey(const std::string& key, bool down);
  bool quitRequested() const { return quit_; }
  int exitDialogFlag() const { return exitDialogFlag_; }

 private:
  void showInterstitial();
  void showRewardedVideo();
  void showExitDialog();
  // A dimming overlay over the running scene that takes every touch; null without a scene.
  engine::Node* makeOverlay(const std::string& title, const std::string& body);

  int exitDialogFlag_ = 0;
  bool quit_ = false;
  engine::RefPtr<engine::Node> exitDialog_;
};

}  // namespace host
