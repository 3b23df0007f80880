// LeaveMatchLayer: the question Escape asks during a match, "leave the match?".
//
// While it shows, the frame loop stands still, as it does in the background: nothing in the match
// moves, and the keys answer it (Escape or Pad b stays, Return or Pad a leaves). Leaving opens the
// lobby with nothing paid: no coins, no statistics, no match on record. Staying closes the question
// and the loop runs on. Once the match has ended there is no question: on the end panel Escape
// goes back to the lobby, as its back button does (nothing before that button shows). A language
// or interface scale chosen in the settings opened from it shows on the question at once.
//
//   LeaveMatchLayer::ask();   // from the Escape key of a match screen; a second ask() does nothing
#pragma once

#include <string>

#include "game/kit/AnchorGrowth.h"
#include "game/kit/BaseLayer.h"

namespace game {

class LeaveMatchLayer : public BaseLayer {
 public:
  static constexpr int kZOrder = 50;

  // Opens the question over the running screen unless it shows already; on the end panel, the
  // lobby.
  static void ask();
  // The question showing now, or null.
  static LeaveMatchLayer* showing();

  static LeaveMatchLayer* createLayer();
  void initUI() override;
  void onEnter() override;
  void onExit() override;
  // Keeps the loop stopped should something restart it (the window coming back).
  void update(float dt) override;
  void dealButtonClick(engine::Ref* sender);

  void stay();
  void leave();
  // The settings over the question (the match stays still under both).
  void openSettings();

 private:
  bool onKey(const std::string& key, bool down);

  engine::Node* root_ = nullptr;   // the layout, a child
  engine::Node* panel_ = nullptr;  // "panel_leave"
  AnchorLayout layout_;            // its pieces, grown by the interface scale
  int listenerId_ = 0;
  int settingsListener_ = 0;
};

}  // namespace game
