// SceneManager: the navigation hub.
//
// Opens full screens (addLayer: every recorded layer goes first) and dialogs (addDialog: stacked
// on top), keeps the pointers to the running battle and prepare screens, owns the currency bar
// and the global tips node, and forwards refresh requests from anywhere to whichever screen is
// showing. Screens never hold pointers to each other; a forwarder whose target is absent does
// nothing. The world and the actors reach the match screens through the hub's MatchEvents
// (game/kit/MatchEvents.h), never through this header.
//
// A screen that cannot be built (a layout, map or picture it needs is missing or damaged) is not
// opened: addLayer/addDialog get null, the player stays where they were and sees a notice naming
// the fault (the file and what is wrong with it), and getOpenFailure() keeps that text for the
// autoplay pilot. A screen opened by name that failed once is not built again, so its files'
// faults are logged once.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "game/kit/BaseLayer.h"
#include "game/kit/MatchEvents.h"

namespace game {

class GameLayer;
class PrepareLayer;
class InfoTips;
class ItemSprite;
class TopNode;
struct AttData;
struct PlayerDeath;
struct TreasureAward;

class SceneManager : public engine::Ref, public MatchEvents {
 public:
  static SceneManager* sceneManager;
  static SceneManager* getInstance();
  // Forgets the pointers (tests: a fresh hub over a fresh main scene).
  static void destroyInstance();

  void addLayer(BaseLayer* layer);
  void addDialog(BaseLayer* layer);
  void removeLayer(BaseLayer* layer);
  void removeLayerByName(const char* name);
  // The lobby's settings cog shows while no dialog covers the lobby (called as dialogs come and
  // go).
  void showLobbyCog();
  // Whether the lobby shows with no dialog over it.
  bool isLobbyBare();
  // Opens a screen by its layer name: a full screen ("MainLayer", the match screens) through
  // addLayer, a dialog of the lobby ("ShopLayer", "TaskLayer", ...) through addDialog. False for
  // a name no screen has.
  bool addLayerByName(const std::string& name);
  bool addDialogByName(const std::string& name);
  // The notice of the latest screen that could not be opened; "" while none failed.
  const std::string& getOpenFailure() const { return openFailure_; }
  // Every name addDialogByName knows, in a fixed order.
  static const std::vector<std::string>& getDialogNames();
  // The running battle and prepare screens. Both are retained, and both are cleared whenever
  // another full screen opens, so neither ever names a screen that has been removed.
  void setGameLayer(GameLayer* layer);
  void setPrepareLayer(PrepareLayer* layer);
  GameLayer* getGameLayer() const;
  PrepareLayer* getPrepareLayer() const;
  TopNode* getTopNode() const { return topNode_; }
  InfoTips* getTipsNode() const { return tipsNode_; }

  // ---- Forwarders ---------------------------------------------------------------------------
  void refushMainLayer(bool changeSkin);
  void refushShopLayer();
  void refushShopSkinItemBySkinIndex(int skinId);
  void changeSkinBySkinIndex(int skinId);
  void refushChooseSkinItemBySkinIndex(int skinId);
  void showTaskBtn(bool show);
  void updateBoxBtn();
  void refushCoinNum();
  void showTips(const std::string& text, bool isKey);
  void startGame();
  void refushGameLayer();

  // ---- The world's calls (MatchEvents), passed on to the battle screen ----------------------
  // The clip and the pickup button reach the prepare area too while no battle screen runs.
  void updateSurvivalNum(int count) override;
  void updateRank() override;
  void notePlayerDeath(const PlayerDeath& death) override;
  void gameOver(bool won) override;
  void showTips(int type, const std::string& a, const std::string& b, int n) override;
  void refushClipNum() override;
  void updateAttPanel(int attType) override;
  void showPickupBtn(ItemSprite* item) override;
  void hidePickupBtn() override;
  void showUpgrade(const std::vector<AttData>& offers) override;

  // ---- Watching matches (replays) ---------------------------------------------------------
  // starting: a match is about to begin, before its first screen is made; ended: its end panel
  // shows. Either may be empty.
  struct MatchWatcher {
    std::function<void()> starting;
    std::function<void()> ended;
  };
  void setMatchWatcher(MatchWatcher watcher) { matchWatcher_ = std::move(watcher); }
  // Called by the battle screen as its end panel shows.
  void noteMatchEnded();

  // ---- Flows the profile starts (the profile never reaches a screen itself) -----------------
  // Runs DataManager::showRewardNotice(noticeKind) 0.2 s from now, on the main scene so that the
  // notice outlives whatever dialog asked for the gift.
  void scheduleRewardNotice(int noticeKind);
  // Opens the chest-opening dialog for the award.
  void showOpenBoxDialog(const TreasureAward& award);

 private:
  void removeTopNode();
  // A screen came back null: tells the player why. False for a layer that is there.
  bool refused(const BaseLayer* layer);
  // A screen opened by name that failed before: the notice again, without building it.
  bool knownUnbuildable(const std::string& name);

  engine::RefPtr<BaseLayer> gameLayer_;
  engine::RefPtr<BaseLayer> prepareLayer_;
  MatchWatcher matchWatcher_;
  TopNode* topNode_ = nullptr;    // a child of the main scene while the lobby shows
  InfoTips* tipsNode_ = nullptr;  // a child of the main scene, created on first use
  std::string openFailure_;
  std::map<std::string, std::string> unbuildable_;  // screen name -> its notice
};

}  // namespace game
