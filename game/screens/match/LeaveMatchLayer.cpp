#include "game/screens/match/LeaveMatchLayer.h"

#include "engine/base/director.h"
#include "engine/input/key_input.h"
#include "game/data/Settings.h"
#include "game/kit/SceneManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/GameLayer.h"
#include "game/screens/meta/MainLayer.h"
#include "game/screens/meta/SettingsLayer.h"

namespace game {

// The name must match the one given in createLayer, or ask() would not find the open question and
// would stack a second one.
LeaveMatchLayer* LeaveMatchLayer::showing() {
  // Dialogs are children of the one main scene, the running one.
  engine::Node* scene = engine::Director::getInstance()->getRunningScene();
  return scene ? dynamic_cast<LeaveMatchLayer*>(scene->getChildByName("LeaveMatchLayer")) : nullptr;
}

void LeaveMatchLayer::ask() {
  if (showing()) return;
  // After the end the reward is paid and nothing is left to lose: Escape is the panel's way back
  // to the lobby, and does nothing until that button shows.
  if (GameLayer* battle = SceneManager::getInstance()->getGameLayer();
      battle && battle->getIsGameOver()) {
    engine::Node* panel = UIUtils::seekNodeByName(battle, "panel_end");
    engine::Node* back = UIUtils::seekNodeByName(battle, "btn_end_back");
    if (panel && panel->isVisible() && back && back->isVisible()) {
      SoundManager::getInstance()->playBtnClickAudio();
      SceneManager::getInstance()->addLayer(MainLayer::createLayer());
    }
    return;
  }
  LeaveMatchLayer* layer = createLayer();
  SceneManager::getInstance()->addDialog(layer);  // one that cannot be built is reported there
  if (!layer) return;
  layer->setLocalZOrder(kZOrder);
  engine::Director::getInstance()->stopAnimation();
}

LeaveMatchLayer* LeaveMatchLayer::createLayer() {
  return createNamedLayer<LeaveMatchLayer>("LeaveMatchLayer");
}

void LeaveMatchLayer::initUI() {
  root_ = UIUtils::loadLayout("LeaveMatchLayer.csb");
  if (!root_) return refuseToOpen();
  addChild(root_);
  panel_ = UIUtils::seekNodeByName(root_, "panel_leave");
  UIUtils::fitChildren(panel_);
  layout_.collect(panel_, UIUtils::fittingArea(panel_));
  layout_.apply(UIUtils::interfaceScale);
  auto click = [this](engine::Ref* sender) { dealButtonClick(sender); };
  UIUtils::initButtonClick(root_, "btn_leave", click);
  UIUtils::initButtonClick(root_, "btn_stay", click);
  UIUtils::initButtonClick(root_, "btn_settings", click);
  scheduleUpdate();
}

void LeaveMatchLayer::onEnter() {
  BaseLayer::onEnter();
  // Newest listener first: while the question shows, every key is its answer or nothing.
  listenerId_ = engine::KeyInput::getInstance().addListener(
      [this](const std::string& key, bool down) { return onKey(key, down); });
  // The application has switched the words before this listener hears it.
  settingsListener_ = Settings::getInstance().addListener([this](Setting which) {
    if (which == Setting::Language) UIUtils::showLayoutWords(root_, "LeaveMatchLayer.csb");
    if (which == Setting::InterfaceScale) layout_.apply(UIUtils::interfaceScale);
  });
}

void LeaveMatchLayer::onExit() {
  if (listenerId_) engine::KeyInput::getInstance().removeListener(listenerId_);
  listenerId_ = 0;
  if (settingsListener_) Settings::getInstance().removeListener(settingsListener_);
  settingsListener_ = 0;
  BaseLayer::onExit();
}

void LeaveMatchLayer::update(float) {
  engine::Director::getInstance()->stopAnimation();
}

// Acts on presses only, so letting go of the Escape key that opened the question does not answer
// it. Releases are claimed as well.
bool LeaveMatchLayer::onKey(const std::string& key, bool down) {
  if (!down) return true;
  if (key == "Escape" || key == "Pad b") {
    stay();
  } else if (key == "Return" || key == "Keypad Enter" || key == "Pad a") {
    leave();
  }
  return true;
}

void LeaveMatchLayer::dealButtonClick(engine::Ref* sender) {
  SoundManager::getInstance()->playBtnClickAudio();
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  if (node->getName() == "btn_leave")
    leave();
  else if (node->getName() == "btn_stay")
    stay();
  else if (node->getName() == "btn_settings")
    openSettings();
}

void LeaveMatchLayer::openSettings() {
  SettingsLayer* settings = SettingsLayer::createLayer();
  SceneManager::getInstance()->addDialog(settings);  // one that cannot be built is reported there
  if (!settings) return;
  settings->setLocalZOrder(kZOrder + 1);
}

void LeaveMatchLayer::stay() {
  // Removing the layer may drop its last reference; this one keeps it alive until the method
  // returns.
  engine::RefPtr<LeaveMatchLayer> keep(this);
  SceneManager::getInstance()->removeLayer(this);
  engine::Director::getInstance()->startAnimation();
}

// The loop has to run again here too, or the lobby would open frozen. The extra reference covers
// this layer being released while the lobby is added.
void LeaveMatchLayer::leave() {
  engine::RefPtr<LeaveMatchLayer> keep(this);
  engine::Director::getInstance()->startAnimation();
  SceneManager::getInstance()->addLayer(MainLayer::createLayer());
}

}  // namespace game
