// WatchPanel: the dead player's view of the match going on, until they go on to the results.
//
// After a loss the battle screen hands the camera to a WatchPanel: it follows a living bot (the
// killer first, else the kill leader: game/world/WatchRule.h), moves on by itself when that
// bot dies (to its killer, else the next living role), and switches to the next or the previous
// living role at the player's word. It draws a banner at the bottom of the screen ("Spectating
// Vialluk", and under it the words of the death notice), a button to each side of it for the
// previous and the next role, and a "Continue" button under it; each button carries the cap of
// its fixed key (WatchKey in MatchKeys.h; the controller's while it was used last). Continue
// (the button or its keys) calls the screen back; the screen then shows its results.
//
// It changes nothing of the match: it only reads the world, and tells the screen where to look.
//
//   auto* watch = WatchPanel::createWatchPanel(death.killer, deathText, [this] { toResults(); });
//   if (watch && watch->getWatched()) screen->addChild(watch, 50);
//   ... every frame: watch->step(dt); map->setCameraFocus(watch->getFocus());
//   ... for every kill: watch->noteKill(killerName, victimName);
//
// Design units: the node covers the visible screen from its lower-left corner.
#pragma once

#include <functional>
#include <string>

#include "engine/base/ref.h"
#include "engine/math/geometry.h"
#include "engine/scene/node.h"

namespace engine {
class DrawNode;
class Label;
namespace ui {
class Button;
}
}  // namespace engine

namespace game {

class RoleSprite;

class WatchPanel : public engine::Node {
 public:
  // After a switch the focus covers this share of the way left per second (times the frame's
  // length), until it is within kGlideEnd map units of the role.
  static constexpr float kGlideRate = 10;
  static constexpr float kGlideEnd = 4;

  // `killer`: the name of the role that killed the player ("" after the gas or a strike);
  // `deathText`: the death notice's words, shown under the banner ("" for none).
  static WatchPanel* createWatchPanel(const std::string& killer, const std::string& deathText,
                                      std::function<void()> onContinue);
  bool init(const std::string& killer, const std::string& deathText,
            std::function<void()> onContinue);
  void onEnter() override;
  void onExit() override;

  // Moves on from a watched role that died, and glides the focus towards the watched one.
  void step(float dt);
  // The next (step > 0) or previous (step < 0) living role.
  void watchNext(int step);
  // A kill the match reported (by the names its tip shows).
  void noteKill(const std::string& killer, const std::string& victim);
  // Goes on to the results: the screen's callback, once.
  void toResults();

  // The role watched now; null once nobody is left to watch.
  RoleSprite* getWatched() const { return watched_.get(); }
  // Where the camera looks (map units).
  engine::Vec2 getFocus() const { return focus_; }
  // The banner's first line ("Spectating Vialluk").
  const std::string& getBannerText() const { return bannerText_; }

  // A key press or release; true when it was one of the watching keys.
  bool onKey(const std::string& key, bool down);

 private:
  void watch(int nameIndex);
  void refreshBanner();

  engine::RefPtr<RoleSprite> watched_;
  std::string watchedKiller_;  // who killed the watched role, once the match said so
  engine::Vec2 focus_;
  bool gliding_ = false;
  std::function<void()> onContinue_;
  std::string bannerText_;
  std::string deathText_;
  int listenerId_ = 0;

  engine::Node* panel_ = nullptr;      // a child: banner and buttons, scaled to the screen
  engine::DrawNode* plate_ = nullptr;  // children of the panel
  engine::Label* title_ = nullptr;
  engine::Label* subtitle_ = nullptr;
  engine::ui::Button* previous_ = nullptr;
  engine::ui::Button* next_ = nullptr;
};

}  // namespace game
