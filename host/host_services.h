// What the desktop host offers the game in place of the phone's host activity: a simulated
// interstitial (an overlay the player closes), a simulated rewarded video (an overlay with a short
// countdown, then the "watched" callback; closing it early gives nothing), links that are logged,
// and the exit-dialog flag (with it set, Escape asks before quitting).
//
// On a phone an advertisement is a screen of its own: while any overlay shows (the interstitial,
// the video or the quit question) the director's frame loop stands still and every key press and
// touch goes to the overlay; closing the last one starts the loop again. The host loop calls
// tick() for each pass while the loop stands still: it runs the video's countdown.
// Keys on an overlay: Escape (or pad B) closes the interstitial, skips the video and answers the
// quit question with "stay"; Return (or pad A) closes the interstitial and answers "quit". With
// the pad's focus on the overlay (PadFocus given frontOverlay()) its buttons take the focus, the
// first one at once: the d-pad, the stick or the arrows move it, A or Return press the focused
// button (the interstitial's close, the video's skip, quit or stay).
// F3 shows or hides the frame statistics at any time (game::Settings keeps the choice).
//
//   host::HostServices services;
//   services.install();               // registers the host methods with the engine's bridge
//   services.onKey("Escape", true);   // from the view's key handler, for keys the game left
//   while the loop stands still: services.tick(seconds);
//   if (services.quitRequested()) ...
#pragma once

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/node.h"

namespace engine {
class Node;
namespace ui {
class Widget;
}
}  // namespace engine

namespace host {

class HostServices {
 public:
  // The seconds a simulated video "plays" before it reports success.
  static constexpr float kVideoSeconds = 3.0f;

  ~HostServices();
  void install();
  void uninstall();
  // Keys from the window that the game did not take: Escape asks to quit (or quits when the flag
  // is off), and so does pad B on the bare lobby (elsewhere B goes back, or the pad plays); F3
  // toggles the frame statistics.
  void onKey(const std::string& key, bool down);
  // One pass of the host loop while the frame loop stands still, `seconds` long.
  void tick(float seconds);
  bool quitRequested() const { return quit_; }
  int exitDialogFlag() const { return exitDialogFlag_; }
  bool overlayShowing() const { return !overlays_.empty(); }
  // The newest overlay, which answers the keys; null without one.
  engine::Node* frontOverlay() const;

 private:
  enum class Kind { Interstitial, Video, Quit };
  struct Overlay {
    Kind kind;
    engine::RefPtr<engine::Node> node;
    float secondsLeft;  // the video's countdown
  };

  void showInterstitial();
  void showRewardedVideo();
  void showExitDialog();
  // A dimming overlay over the running scene that takes every touch, and stops the frame loop;
  // null without a scene.
  engine::Node* openOverlay(Kind kind, const std::string& title, const std::string& body);
  // Removes the overlay; the frame loop runs again once none is left.
  void close(engine::Node* overlay);
  // Gives `button` the pad's focus when the focus moves on `overlay`.
  void focusFirst(engine::Node* overlay, engine::ui::Widget* button);
  // A key press while an overlay shows: its answer, or nothing. True: the game does not hear it.
  bool overlayKey(const std::string& key, bool down);

  int exitDialogFlag_ = 0;
  bool quit_ = false;
  std::vector<Overlay> overlays_;  // the newest last; it answers the keys
  int keyListener_ = 0;
};

}  // namespace host
