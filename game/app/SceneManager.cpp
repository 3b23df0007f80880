/*
 * Puts screens, dialogs and notices into the one MainScene and passes gameplay calls on to the
 * match screen in place. addLayer() clears the recorded layers before it adds a screen, while
 * addDialog() stacks a layer on what is there; the methods that open by name build the layer and
 * hand it to one of these two. A layer that comes back null ends in refused(), which keeps the
 * notice under the screen's name so that knownUnbuildable() can answer the next try without
 * building again. The battle forwarders at the end work through the remembered screen pointers and
 * do nothing while these are null.
 */
#include "game/kit/SceneManager.h"

#include <algorithm>

#include "engine/base/director.h"
#include "game/actors/InfoTips.h"
#include "game/app/MainScene.h"
#include "game/data/DataManager.h"
#include "game/data/Purchases.h"
#include "game/kit/AdsUtils.h"
#include "game/kit/BaseLayer.h"
#include "game/kit/TextFormat.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/GameLayer.h"
#include "game/screens/match/MatchKeys.h"
#include "game/screens/match/PrepareLayer.h"
#include "game/screens/match/RankLayer.h"
#include "game/screens/meta/BoxLayer.h"
#include "game/screens/meta/ChooseLayer.h"
#include "game/screens/meta/GunLayer.h"
#include "game/screens/meta/MainLayer.h"
#include "game/screens/meta/OpenBoxLayer.h"
#include "game/screens/meta/SettingsLayer.h"
#include "game/screens/meta/ShopLayer.h"
#include "game/screens/meta/SkinInfoLayer.h"
#include "game/screens/meta/TaskLayer.h"
#include "game/screens/meta/TopNode.h"

namespace game {

SceneManager* SceneManager::sceneManager = nullptr;

SceneManager* SceneManager::getInstance() {
  if (!sceneManager) sceneManager = new SceneManager();
  return sceneManager;
}

void SceneManager::destroyInstance() {
  if (sceneManager) sceneManager->release();
  sceneManager = nullptr;
}

void SceneManager::removeTopNode() {
  if (topNode_) topNode_->removeFromParent();
  // Cleared so that refushCoinNum() does nothing until addLayer() makes the next lobby's bar.
  topNode_ = nullptr;
}

// True tells the caller to stop. A null layer always gives true, but a notice is shown only when
// takeUnbuiltScreen() names a screen.
bool SceneManager::refused(const BaseLayer* layer) {
  if (layer) return false;
  const UnbuiltScreen unbuilt = takeUnbuiltScreen();
  if (unbuilt.name.empty()) return true;  // null for another reason: nothing to open, nothing said
  // The log's line, without the list of places tried and kept to what a notice can show.
  std::string fault = unbuilt.fault.empty() ? unbuilt.name : unbuilt.fault;
  // Without the marker find() gives npos, and substr() then keeps the whole text.
  fault = fault.substr(0, fault.find(" (tried: "));
  // Files by their names: a quoted full path loses its folders.
  for (std::size_t at = fault.find("'/"); at != std::string::npos; at = fault.find("'/", at + 1)) {
    // For "'/res/ui/Shop.csb'" the erase runs from after the opening quote through the last slash
    // and leaves "'Shop.csb'". A path with no closing quote stays as it is, and the search moves
    // on from the next character either way.
    const std::size_t close = fault.find('\'', at + 1);
    const std::size_t slash = fault.rfind('/', close);
    if (close != std::string::npos && slash > at) fault.erase(at + 1, slash - at);
  }
  constexpr std::size_t kLongest = 56;  // with the words around it, about a screen wide
  if (fault.size() > kLongest) {
    // Stepping back over continuation bytes keeps a character whole: if a three-byte one starts at
    // byte 55, byte 56 is inside it, so the cut moves to 55 and drops it entirely.
    std::size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(fault[cut]) & 0xC0) == 0x80) --cut;  // UTF-8
    fault = fault.substr(0, cut) + "...";
  }
  openFailure_ = formatText(DataManager::getInstance()->getStringByName("ui_screen_unopened"),
                            {fault});
  // Filed under the name in the failure record; knownUnbuildable() finds it only if the screen is
  // asked for by that same name.
  unbuildable_[unbuilt.name] = openFailure_;
  showTips(openFailure_, false);
  return true;
}

bool SceneManager::knownUnbuildable(const std::string& name) {
  // A known failure repeats its first notice, so the reason stays visible on every try.
  auto it = unbuildable_.find(name);
  if (it == unbuildable_.end()) return false;
  openFailure_ = it->second;
  showTips(openFailure_, false);
  return true;
}

void SceneManager::addLayer(BaseLayer* layer) {
  MainScene* scene = MainScene::g_mainScene;
  // Checked before anything is removed: a screen that could not be built leaves the current one
  // standing.
  if (!scene || refused(layer)) return;
  scene->removeAllLayer();
  // The old screens are gone: no pointer may outlive them, whatever opens next.
  gameLayer_ = nullptr;
  prepareLayer_ = nullptr;
  scene->addLayer(layer);
  const std::string& name = layer->getName();
  // The match screens answer the desktop's keys and controller as their own buttons would.
  if (name == "PrepareLayer" || name == "PlaneLayer" || name == "GameLayer")
    layer->addChild(MatchKeys::createMatchKeys(layer));
  // "PlaneLayer" has no branch below: it gets its keys, and the currency bar stays as the screen
  // before left it.
  if (name == "MainLayer") {
    AdsUtils::getInstance()->setIsShowExitDialog(1);
    removeTopNode();  // never two bars
    topNode_ = TopNode::createTopNode();
    if (topNode_) {
      engine::Size visible = engine::Director::getInstance()->getVisibleSize();
      // The bar is placed by the top right corner of the visible area.
      topNode_->setPosition(visible.width, visible.height);
      topNode_->setLocalZOrder(5);
      UIUtils::adjustNodeScale(topNode_);
      scene->addChild(topNode_);
    }
  } else if (name == "GameLayer") {
    // The cast checks the type behind the name; a mismatch stores null, which keeps the
    // static_cast in getGameLayer() valid.
    gameLayer_ = dynamic_cast<GameLayer*>(layer);
    AdsUtils::getInstance()->setIsShowExitDialog(1);
    removeTopNode();
  } else if (name == "PrepareLayer") {
    prepareLayer_ = dynamic_cast<PrepareLayer*>(layer);
    // The bar is added to the scene directly, so removeAllLayer() does not take it and it has to
    // be removed here.
    removeTopNode();
    AdsUtils::getInstance()->showIns();
  }
}

void SceneManager::setGameLayer(GameLayer* layer) {
  gameLayer_ = layer;
}

void SceneManager::setPrepareLayer(PrepareLayer* layer) {
  prepareLayer_ = layer;
}

PrepareLayer* SceneManager::getPrepareLayer() const {
  // Only a PrepareLayer is ever stored here (setPrepareLayer, or addLayer checking the type).
  return static_cast<PrepareLayer*>(prepareLayer_.get());
}

GameLayer* SceneManager::getGameLayer() const {
  // Only a GameLayer is ever stored here (setGameLayer, or addLayer checking the type).
  return static_cast<GameLayer*>(gameLayer_.get());
}

void SceneManager::addDialog(BaseLayer* layer) {
  MainScene* scene = MainScene::g_mainScene;
  if (!scene || refused(layer)) return;
  scene->addLayer(layer);
  // One above the currency bar's 5, so the opened chest covers the bar; notices at 66 still show
  // over both.
  if (layer->getName() == "OpenBoxLayer") layer->setLocalZOrder(6);
  showLobbyCog();
}

void SceneManager::removeLayer(BaseLayer* layer) {
  if (MainScene::g_mainScene) MainScene::g_mainScene->removeLayer(layer);
  // Worked out again after each removal, since the lobby may just have become bare.
  showLobbyCog();
}

void SceneManager::removeLayerByName(const char* name) {
  if (MainScene::g_mainScene && name) MainScene::g_mainScene->removeLayerByName(name);
  showLobbyCog();
}

namespace {
// Finds a layer by name and checks its type. Null covers no scene, no such child and a child of
// another type, so callers need a single test.
template <class T>
T* childOfMainScene(const char* name) {
  MainScene* scene = MainScene::g_mainScene;
  return scene ? dynamic_cast<T*>(scene->getChildByName(name)) : nullptr;
}
}  // namespace

bool SceneManager::isLobbyBare() {
  auto* lobby = childOfMainScene<MainLayer>("MainLayer");
  if (!lobby) return false;
  // g_mainScene cannot be null here, as the lobby was just found through it. Hidden layers do not
  // count, so the lobby is bare under an invisible dialog.
  for (engine::Node* child : MainScene::g_mainScene->getChildren()) {
    auto* layer = dynamic_cast<BaseLayer*>(child);
    if (layer && layer != lobby && layer->isVisible()) return false;
  }
  return true;
}

void SceneManager::showLobbyCog() {
  auto* lobby = childOfMainScene<MainLayer>("MainLayer");
  if (!lobby) return;
  // A dialog's title ribbon runs where the cog sits, and the cog under the dim cannot be
  // reached anyway: it shows on the bare lobby only.
  lobby->showSettingsButton(isLobbyBare());
}

void SceneManager::refushMainLayer(bool changeSkin) {
  if (auto* main = childOfMainScene<MainLayer>("MainLayer")) main->refush(changeSkin);
}

void SceneManager::showTaskBtn(bool show) {
  if (auto* main = childOfMainScene<MainLayer>("MainLayer")) main->showTaskBtn(show);
}

void SceneManager::refushCoinNum() {
  if (topNode_) topNode_->updateTop();
}

void SceneManager::showTips(const std::string& text, bool isKey) {
  MainScene* scene = MainScene::g_mainScene;
  // Made at the first notice and reused after that. With neither a node nor a scene to put one in,
  // the notice is dropped.
  if (!tipsNode_ && scene) {
    tipsNode_ = InfoTips::createInfoTips();
    if (tipsNode_) {
      // The middle of the 1136 x 640 design.
      tipsNode_->setPosition(568, 320);
      tipsNode_->setLocalZOrder(66);
      UIUtils::adjustNode(tipsNode_);
      scene->addChild(tipsNode_);
    }
  }
  if (!tipsNode_) return;
  // Runs before the lift below, which adds to the node's current height: 140 units at a visible
  // height of 640, 157.5 at 720. Each notice must start from the normal height, or repeated ones
  // would climb.
  tipsNode_->showInfo(text, isKey);
  // The notice rises from the middle of the screen, where the lobby shows its character's head:
  // over the lobby it rises from above the head instead.
  if (scene && scene->getChildByName("MainLayer"))
    tipsNode_->setPositionY(tipsNode_->getPositionY() +
                            engine::Director::getInstance()->getVisibleSize().height * 140 / 640);
}

void SceneManager::scheduleRewardNotice(int noticeKind) {
  // Gives each notice its own key, "rewardNotice1", then "rewardNotice2", so that two falling
  // within the same 0.2 s stay separate timers.
  static int noticeCount = 0;
  if (MainScene* scene = MainScene::g_mainScene)
    scene->scheduleOnce(
        [noticeKind](float) { DataManager::getInstance()->showRewardNotice(noticeKind); }, 0.2f,
        "rewardNotice" + std::to_string(++noticeCount));
}

void SceneManager::showOpenBoxDialog(const TreasureAward& award) {
  // Held by the profile until taken, so that a stop before "btn_get" cannot lose it.
  Purchases::holdChest(award);
  addDialog(OpenBoxLayer::createLayer(award));
}

bool SceneManager::addLayerByName(const std::string& name) {
  // Asked before building, so neither the layer nor the match watcher is started for a screen
  // known to fail.
  if (knownUnbuildable(name)) return false;
  BaseLayer* layer = nullptr;
  if (name == "MainLayer") layer = MainLayer::createLayer();
  if (name == "PrepareLayer") {
    // The watcher hears of the match before the room is built, and so even when the build then
    // fails.
    if (matchWatcher_.starting) matchWatcher_.starting();
    layer = PrepareLayer::createLayer();
  }
  // An unknown name leaves before addLayer(), so the current screen is untouched.
  if (name != "MainLayer" && name != "PrepareLayer") return false;
  // Passed on even when null, because refused() inside is what reports the failure.
  addLayer(layer);
  return layer != nullptr;
}

void SceneManager::noteMatchEnded() {
  if (matchWatcher_.ended) matchWatcher_.ended();
}

namespace {
// The skin a details dialog opened by name shows: the first one still for sale, else the worn.
SkinInformation skinForDetails() {
  DataManager* dm = DataManager::getInstance();
  // Stops at the lowest id with a zero status: if 1 and 2 are nonzero and 3 is zero, skin 3 is
  // shown.
  for (int id = 1; id <= 30; ++id)
    if (!dm->getSkinStatusByIndex(id)) return dm->getSkinInformationBySkinId(id);
  return dm->getSkinInformationBySkinId(dm->getNowUseSkinIndex());
}
}  // namespace

const std::vector<std::string>& SceneManager::getDialogNames() {
  // The names addDialogByName() accepts. A new one also needs its branch there, or the layer stays
  // null and the call returns false.
  static const std::vector<std::string> names = {"ShopLayer", "SkinInfoLayer", "ChooseLayer",
                                                 "GunLayer",  "BoxLayer",      "TaskLayer",
                                                 "RankLayer", "SettingsLayer"};
  return names;
}

bool SceneManager::addDialogByName(const std::string& name) {
  const std::vector<std::string>& known = getDialogNames();
  if (std::find(known.begin(), known.end(), name) == known.end()) return false;
  if (knownUnbuildable(name)) return false;
  if (name == "ShopLayer") {
    ShopLayer* shop = ShopLayer::createLayer();
    // Added before the null test so that a failed build is still reported; showSkinItem() then
    // works on a shop already handed to the scene.
    addDialog(shop);
    if (!shop) return false;
    shop->showSkinItem();
    return true;
  }
  BaseLayer* layer = nullptr;
  if (name == "SkinInfoLayer") layer = SkinInfoLayer::createLayer(skinForDetails());
  if (name == "ChooseLayer") layer = ChooseLayer::createLayer();
  if (name == "GunLayer") layer = GunLayer::createLayer();
  if (name == "BoxLayer") layer = BoxLayer::createLayer();
  if (name == "TaskLayer") {
    layer = TaskLayer::createLayer();
    showTaskBtn(false);  // as the lobby's task button does: it slides aside while tasks show
  }
  if (name == "RankLayer") layer = RankLayer::createLayer();
  if (name == "SettingsLayer") layer = SettingsLayer::createLayer();
  addDialog(layer);
  return layer != nullptr;
}

void SceneManager::refushShopLayer() {
  // Like the forwarders down to updateBoxBtn(), this acts only while its dialog is a child of the
  // main scene; otherwise the call is dropped.
  if (auto* shop = childOfMainScene<ShopLayer>("ShopLayer")) shop->refush(true);
}

void SceneManager::refushShopSkinItemBySkinIndex(int skinId) {
  if (auto* shop = childOfMainScene<ShopLayer>("ShopLayer"))
    shop->refushSkinItemBySkinIndex(skinId);
}

void SceneManager::changeSkinBySkinIndex(int skinId) {
  if (auto* shop = childOfMainScene<ShopLayer>("ShopLayer")) shop->changeSkinBySkinIndex(skinId);
}

void SceneManager::refushChooseSkinItemBySkinIndex(int skinId) {
  if (auto* choose = childOfMainScene<ChooseLayer>("ChooseLayer"))
    choose->refushSkinItemBySkinIndex(skinId);
}

void SceneManager::updateBoxBtn() {
  if (auto* box = childOfMainScene<BoxLayer>("BoxLayer")) box->updateBoxBtn();
}

// ---- The battle screen's forwarders -----------------------------------------------------------

void SceneManager::refushClipNum() {
  // The battle comes first: the preparation room gets the call only when no battle is stored. The
  // two pickup forwarders choose in the same way.
  if (GameLayer* game = getGameLayer())
    game->refushClipNum();
  else if (PrepareLayer* room = getPrepareLayer())
    room->refushClipNum();
}
void SceneManager::showPickupBtn(ItemSprite* item) {
  if (GameLayer* game = getGameLayer())
    game->showPickupBtn(item);
  else if (PrepareLayer* room = getPrepareLayer())
    room->showPickupBtn(item);
}
void SceneManager::hidePickupBtn() {
  if (GameLayer* game = getGameLayer())
    game->hidePickupBtn();
  else if (PrepareLayer* room = getPrepareLayer())
    room->hidePickupBtn();
}

void SceneManager::showTips(int type, const std::string& a, const std::string& b, int n) {
  // Unlike the showTips() taking a key flag, this one uses the battle's own tips. From here down
  // the calls reach the battle alone, so during preparation they have no effect.
  if (GameLayer* game = getGameLayer()) game->showTips(type, a, b, n);
}
void SceneManager::updateAttPanel(int attType) {
  if (GameLayer* game = getGameLayer()) game->updateAttPanel(attType);
}
void SceneManager::showUpgrade(const std::vector<AttData>& offers) {
  if (GameLayer* game = getGameLayer()) game->showUpgrade(offers);
}
void SceneManager::startGame() {
  if (GameLayer* game = getGameLayer()) game->startGame();
}
void SceneManager::gameOver(bool won) {
  if (GameLayer* game = getGameLayer()) game->gameOver(won);
}
void SceneManager::notePlayerDeath(const PlayerDeath& death) {
  if (GameLayer* game = getGameLayer()) game->notePlayerDeath(death);
}
void SceneManager::updateSurvivalNum(int count) {
  if (GameLayer* game = getGameLayer()) game->updateSurvivalNum(count);
}
void SceneManager::updateRank() {
  if (GameLayer* game = getGameLayer()) game->updateRank();
}
void SceneManager::refushGameLayer() {
  if (GameLayer* game = getGameLayer()) game->refush(true);
}

}  // namespace game
