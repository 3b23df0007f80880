// PrepareLayer: the waiting room before a match.
//
// A small map on which the player can already walk, take a weapon and shoot (bullets hurt nobody
// here) while bots join until the room holds 30 roles; then a five-second countdown opens the
// plane screen. The bots made here are the bots of the coming match: each addRole() records one,
// and the battle screen re-creates exactly these, in the same order, at the landing. "btn_exit"
// goes back to the lobby from either state.
//
//   SceneManager::getInstance()->addLayer(PrepareLayer::createLayer());
//
// The player's role wears a PlayerMarker; the first match of a profile lists the controls
// (KeyHint) on the side of the screen the crowd leaves free. The offered weapon (the pending
// pickup) is retained, and forgotten as soon as it is no longer
// on the map: a bot may take it first.
#pragma once

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/ui/widget.h"
#include "game/kit/AnchorGrowth.h"
#include "game/kit/BaseLayer.h"
#include "game/screens/match/KeyHint.h"
#include "game/screens/match/WeaponOffer.h"

namespace engine::ui {
class Text;
}

namespace game {

class GameMap;
class ItemSprite;
class JoyStick;
class RoleSprite;

class PrepareLayer : public BaseLayer {
 public:
  // The room is full with this many bots (30 roles with the player).
  static constexpr int kFullBots = 29;

  static PrepareLayer* createLayer();
  static engine::Scene* createScene();
  ~PrepareLayer() override;
  bool init();
  void initUI() override;
  void initBtn();
  void initAIPlayer();
  void addAIPlayer();
  void update(float dt) override;
  // The ground steering of the battle screen, on this room's player and joystick.
  void rockCollide(float dt);

  void dealButtonClick(engine::Ref* sender);
  // The fire button: attack while pressed, with automatic aim.
  void dealButtonTouch(engine::Ref* sender, engine::ui::TouchEventType type);
  void showPickupBtn(ItemSprite* item);
  void hidePickupBtn();
  void chanageWeapon();
  void refushClipNum();
  void refush(bool) {}

  // ---- State, for tests and the autoplay pilot ---------------------------------------------
  bool getIsWaiting() const { return isWaiting_; }
  bool getIsLeaving() const { return isLeaving_; }
  // 0..3 while waiting; 5..1 while counting down.
  int getDotStep() const { return dotStep_; }
  int getBotCount() const { return botCount_; }
  float getJoinTime() const { return joinTime_; }
  std::size_t getRoleCount() const { return roles_.size(); }
  RoleSprite* getPlayer() const { return player_.get(); }
  ItemSprite* getPendingPickup() const { return pickup_.offered(); }
  JoyStick* getJoyStick() const { return joyStick_; }
  GameMap* getMap() const { return map_; }
  engine::Node* getRoot() const { return root_; }
  // The first match's controls list while it shows (a child; it removes itself), else null.
  KeyHint* getKeyHint() const {
    return keyHint_ && keyHint_->getParent() ? keyHint_.get() : nullptr;
  }

 private:
  // Where the roles are on the screen, feet to name, for the controls list to keep clear of.
  std::vector<engine::Rect> roleRectsOnScreen() const;
  void setPeopleNum();
  void popCountdown();
  // The HUD at the interface scale from its fitted places, the dots and the controls list
  // placed after it (again when the scale or the language changes).
  void layoutPanel();
  void placeWaitingDots();
  // Scales and places the countdown's digit beside the notice; its scale.
  float placeCountdown(engine::Node* digit) const;
  // How much the interface scale grew the top notice (1 at 100 %).
  float noticeScale() const;
  void setNodeVisible(const char* name, bool visible);
  engine::ui::Text* textNamed(const char* name) const;

  engine::Node* root_ = nullptr;   // the layout, a child
  engine::Node* panel_ = nullptr;  // "panel_prepare"
  JoyStick* joyStick_ = nullptr;   // a child of "panel_joystick"
  GameMap* map_ = nullptr;         // a child of "panel_play"
  engine::RefPtr<RoleSprite> player_;
  engine::RefVector<RoleSprite> roles_;
  bool isWaiting_ = true;
  float tickTime_ = 0;
  int dotStep_ = 0;
  int botCount_ = 0;
  float joinTime_ = 0;
  WeaponPickup pickup_;
  bool isLeaving_ = false;
  // Retained: it removes itself once it has faded.
  engine::RefPtr<KeyHint> keyHint_;
  AnchorLayout layout_;  // panel_prepare's pieces, grown by the interface scale
  int settingsListener_ = 0;
};

}  // namespace game
