// GameLayer: the battle screen and the match it runs.
//
// It lives from the jump out of the plane until the player goes back to the lobby:
//   descent  - the player's and the bots' parachutes glide down; the joystick steers the player's;
//   landing  - startGame() turns the parachutes into roles, spreads the weapons, shows the HUD;
//   cycles   - calm (0), supply drop (1), gas warning (2), gas spreading (3), again and again:
//              the rule is MatchCycle (game/world/MatchCycle.h); this screen shows its events;
//   end      - gameOver(): a loss first says what knocked the player out (DeathNotice); a second
//              later the result (rank, kills, coins) is fixed and paid, once. A win shows it on
//              the end panel at once; after a loss the player first watches the match go on
//              (WatchPanel: the killer, else the kill leader; the world and the gas run on, and
//              nothing changes the result), until "Continue" shows the end panel. The end panel
//              keeps the death notice's words; beside its figures the recap of the player's
//              match (RecapNode, from the MatchLog this screen keeps).
// Hits from shooters off the screen are pointed at from the screen's side (HitDirection).
// The world and the actors reach it only through the hub's MatchEvents (game/kit/MatchEvents.h:
// showTips, gameOver, notePlayerDeath, updateSurvivalNum, updateRank, showPickupBtn,
// hidePickupBtn, refushClipNum, updateAttPanel, showUpgrade); the plane starts it through the
// hub's startGame.
//
//   GameLayer* battle = GameLayer::createLayer({0.5f, 0.5f});   // normalised jump point
//   SceneManager::getInstance()->addLayer(battle);
//
// Each frame of a match (engine::Director::mainLoop) runs in this order, and the order is part of
// the match: several steps draw from the seeded generator, so a change of order changes the match.
//   1. the running actions of every node: flights of bullets and missiles, fades, timed calls;
//   2. the per-frame steps, in the order their nodes were created (engine/base/scheduler.h):
//      - this screen (update: cooldowns, then MatchCycle::step, then the gas view);
//      - the map (GameMap: hides the scenery far from the player, at random intervals);
//      - the parachutes of the descent (FlySprite), gone at the landing;
//      - the minimap (the player's dot, the strike's missiles);
//      - the roles in the order they landed, the player first, then the bots as the prepare area
//        recorded them (RoleSprite::update: bot steering, the gas, the move through the
//        registry's collision checks, aim and fire); a role's skeleton steps just before it;
//      - the weapon pickups of the landing (ItemSprite: culling at random intervals);
//      - then whatever began later, in the order it began: weapons as they are first taken
//        (WeaponSprite: cadence), dropped pickups, the boxes of each wave (BoxSprite), bullets
//        as they are fired (BaseBullet::update: the hit test, damage and deaths);
//   3. the timers (the joystick's follow of the finger), then the functions posted by the host.
// A node created during a frame first steps in the next; one removed during a frame steps no more.
// The test GameLayerTest.EachFrameStepsItsParticipantsInTheOrderTheyBegan pins this order.
//
// Once the match is over (win or loss) nothing ends it again: a second gameOver(), a win reported
// after a loss or a rocket after a win do nothing, and a win needs a living player. The match
// cannot end during the descent.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/geometry.h"
#include "engine/ui/widget.h"
#include "game/kit/AnchorGrowth.h"
#include "game/kit/BaseLayer.h"
#include "game/kit/PlayerDeath.h"
#include "game/kit/TextScale.h"
#include "game/screens/match/WeaponOffer.h"
#include "game/world/MatchCycle.h"
#include "game/world/MatchLog.h"

namespace engine {
class Node;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class DeathNotice;
class WatchPanel;
class FlySprite;
class HitDirection;
class GameMap;
class GasLayer;
class GasPattern;
class InfoTips;
class ItemSprite;
class JoyStick;
class MiniMap;
class RoleSprite;
struct AttData;

// What the end panel pays for a rank and a kill count.
struct EndCoins {
  int rank = 0;  // 300 - 10 x rank (negative beyond rank 30)
  int kill = 0;  // 50 per kill
  int total = 0;
};

// The result the end panel showed and paid.
struct EndResult {
  bool win = false;
  int rank = 0;
  int kills = 0;
  int coins = 0;
  int survival = 0;  // whole seconds since the descent began
};

class GameLayer : public BaseLayer, private MatchCycle::Listener {
 public:
  // Match statuses (the cycle's: game/world/MatchCycle.h).
  static constexpr int kCalm = MatchCycle::Calm, kSupply = MatchCycle::Supply,
                       kWarning = MatchCycle::Warning, kSpreading = MatchCycle::Spreading;
  // Gas edge speed while spreading, map units per second.
  static constexpr float kGasSpeed = MatchCycle::kGasSpeed;

  // start: where the player leaves the plane, each component 0..1 of the map.
  static GameLayer* createLayer(engine::Vec2 start);
  // A battle layer without a match, in a fresh scene.
  static engine::Scene* createScene();

  GameLayer();
  ~GameLayer() override;
  bool init();
  void initData() override;
  void initUI() override;

  // ---- The match --------------------------------------------------------------------------
  void initGame(engine::Vec2 start);
  void initFlySprite();
  // The player's parachute has landed.
  void startGame();
  void update(float dt) override;
  void rockCollide(float dt);
  void changeGameStatus(int status);
  void gameOver(bool win);
  // What knocked the player out: a loss shows it in a notice and then on the end panel.
  void notePlayerDeath(const PlayerDeath& death);
  // Whether a loss is watched on (watching after the loss) before the end panel shows: on unless
  // turned off, as the autoplay pilot does so that its end panel comes a second after the death,
  // always.
  static void setWatchAfterDeath(bool on);
  // Leaves the watching for the end panel (the Continue button); nothing otherwise.
  void continueToResults();
  void updateSurvivalNum(int n);
  void showTips(int type, const std::string& a, const std::string& b, int n);
  void refush(bool);
  static EndCoins getEndCoins(int rank, int kills);

  // ---- HUD ----------------------------------------------------------------------------------
  void dealButtonTouch(engine::Ref* sender, engine::ui::TouchEventType type);
  void dealButtonClick(engine::Ref* sender);
  void useTreat();
  void useTeleport();
  void showPickupBtn(ItemSprite* item);
  void hidePickupBtn();
  void chanageWeapon();
  void refushClipNum();
  void updateRank();
  void updateAttPanel(int type);
  void showUpgrade(const std::vector<AttData>& offers);

  // ---- State, read by tests and the autoplay pilot ------------------------------------------
  bool getIsGameOver() const { return isGameOver_; }
  // Valid once the end panel shows its figures (a second after gameOver).
  const EndResult& getEndResult() const { return endResult_; }
  bool getIsInFlight() const { return isInFlight_; }
  int getMatchStatus() const { return cycle_.getStatus(); }
  float getStatusTime() const { return cycle_.getStatusTime(); }
  float getGasCountdown() const { return cycle_.getGasCountdown(); }
  float getStrikeWarningTime() const { return cycle_.getStrikeWarningTime(); }
  bool getIsSpreading() const { return cycle_.getIsSpreading(); }
  int getBoxWaveCount() const { return cycle_.getBoxWaveCount(); }
  float getGasRadius() const { return cycle_.getGasRadius(); }
  engine::Vec2 getGasCenter() const { return cycle_.getGasCenter(); }
  double getElapsedTime() const { return elapsedTime_; }
  float getTreatTime() const { return treatTime_; }
  float getTeleportTime() const { return teleportTime_; }
  bool getIsTreatCooling() const { return isTreatCooling_; }
  bool getIsTeleportCooling() const { return isTeleportCooling_; }
  ItemSprite* getPendingPickup() const { return pickup_.offered(); }
  const int* getUpgradeChoices() const { return upgradeChoices_; }
  RoleSprite* getPlayer() const { return player_.get(); }
  GameMap* getMap() const { return map_; }
  MiniMap* getMiniMap() const { return miniMap_; }
  GasLayer* getGasLayer() const { return gasLayer_; }
  GasPattern* getGasPattern() const { return gasPattern_; }
  JoyStick* getJoyStick() const { return joyStick_; }
  FlySprite* getPlayerFly() const { return playerFly_.get(); }
  engine::Node* getRoot() const { return root_; }
  // The notice of why the player died, from the death until the watching or the end panel
  // begins; else null.
  DeathNotice* getDeathNotice() const { return deathNotice_; }
  // The end panel's line saying why ("" after a win).
  const std::string& getDeathText() const { return deathText_; }
  // The player's match as the recap shows it: route, kills, hits taken, circles, the death.
  const MatchLog& getMatchLog() const { return matchLog_; }
  // The dead player's view of the match, from a second after the death until Continue; else null.
  WatchPanel* getWatchPanel() const { return watchPanel_; }

 private:
  void bindButtons();
  void countDownCooldowns(float dt);
  // The player's HUD text size on the HUD's texts and notices.
  void applyTextSize();
  float clearNoticeScale(float wanted) const;
  // Places the HUD's pieces at the interface scale, from their fitted places (again when the
  // scale changes or a piece is added).
  void layoutHud();
  void placeMinimap();
  // The HUD's fixed words, pictures and counters in the language now chosen.
  void showLanguage();
  void refreshGasView();
  // The cycle's events, shown: banners, the gas panel, the countdown, the minimap's strike.
  void onCycleTip(int tipKind) override;
  void onCycleStatus(int status) override;
  void onGasCountdown(float secondsLeft) override;
  void onStrikeMarked(engine::Vec2 at) override;
  void onStrikeFalls() override;
  void onGasMoved(engine::Vec2 centre, float radius) override;
  void showDeathNotice();
  // A second after the end: the result is fixed and paid, then watched or shown.
  void settleResult();
  bool beginWatching();
  // One frame of watching after the loss: the watched role, the camera, the match cycle.
  void watchMatch(float dt);
  void showResults();
  void showEndBackButton();
  // Where the screen looks from: the player, or the role a dead player watches.
  engine::Vec2 viewCentre() const;
  // The match's route, kills, hits and circles beside the figures (RecapNode).
  void showRecap();
  void showEndChest();
  void setNodeVisible(const char* name, bool visible);
  engine::ui::Text* textNamed(engine::Node* root, const std::string& name) const;
  void setText(const char* name, const std::string& text);
  float visibleHeight() const;

  engine::Node* root_ = nullptr;  // the layout, a child
  engine::Node* uiPanel_ = nullptr;
  engine::Node* endPanel_ = nullptr;

  bool isMusic_ = true, isAudio_ = true;
  bool isGameOver_ = false;
  bool isPause_ = false;
  bool isInFlight_ = false;
  bool endWin_ = false;
  int endRank_ = 0;
  EndResult endResult_;
  std::string deathText_;                 // why the player died, once told
  std::string killerName_;                // who shot the player, once told ("" for none)
  DeathNotice* deathNotice_ = nullptr;    // a child while it shows
  WatchPanel* watchPanel_ = nullptr;      // a child while the player watches
  bool watched_ = false;                  // the end panel came after watching the rest of the match
  HitDirection* hitDirection_ = nullptr;  // a child from the landing on

  JoyStick* joyStick_ = nullptr;  // a child of "panel_joystick"
  engine::RefVector<FlySprite> botFlies_;
  // setText's finds by name: the HUD's texts change many times a second.
  std::map<std::string, engine::RefPtr<engine::Node>> textsByName_;
  engine::RefPtr<FlySprite> playerFly_;
  engine::RefPtr<RoleSprite> player_;
  // Retained: a bot may take the item off the map while the offer shows.
  WeaponPickup pickup_;
  GameMap* map_ = nullptr;            // a child of "panel_play"
  MiniMap* miniMap_ = nullptr;        // a child of "panel_ui"
  GasLayer* gasLayer_ = nullptr;      // a child of the map's dynamic layer
  GasPattern* gasPattern_ = nullptr;  // its sibling, drawn over it
  InfoTips* tipsNode_ = nullptr;      // a child of "panel_ui", made on the first notice
  float tipsScale_ = 1;               // its fitted scale, before the text size
  TextScale hudTexts_;                // the HUD's texts, grown by the player's text size
  AnchorLayout hudLayout_;            // panel_ui's pieces, grown by the interface scale
  int survivors_ = 0;                 // as the survivors' counter shows it
  int settingsListener_ = 0;

  float treatTime_ = 0, teleportTime_ = 0;
  bool isTreatCooling_ = false, isTeleportCooling_ = false;
  int upgradeChoices_[3] = {0, 0, 0};

  MatchCycle cycle_{this};
  MatchLog matchLog_;       // the world registry writes to it while this screen runs the match
  double elapsedTime_ = 0;  // summed in double: 240 frames of 1/60 s make 4 s, not 3.99998

  std::string secondsFormat_ = "%ds";
  std::string survivorsFormat_ = "%d";
  std::string levelFormat_ = "Lv %d";
};

}  // namespace game
