/*
 * Loads the page's layout and wires its back button, which closes the layer again; creating the
 * page also calls showIns.
 */
#include "game/screens/meta/GunLayer.h"

#include "game/kit/AdsUtils.h"
#include "game/kit/SceneManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/UIUtils.h"

namespace game {

GunLayer* GunLayer::createLayer() {
  return createNamedLayer<GunLayer>("GunLayer");
}

bool GunLayer::init() {
  if (!BaseLayer::init()) return false;
  AdsUtils::getInstance()->showIns();
  return true;
}

void GunLayer::initUI() {
  engine::Node* root = UIUtils::loadLayout("GunLayer.csb");
  // Without the layout the page stays empty and has no back button of its own.
  if (!root) return;
  addChild(root);
  UIUtils::adjustRootNode(UIUtils::seekNodeByName(root, "panel_gun"));
  UIUtils::initButtonClick(root, "btn_back", [this](engine::Ref* s) { dealButtonClick(s); });
}

void GunLayer::dealButtonClick(engine::Ref*) {
  SoundManager::getInstance()->playBtnClickAudio();
  SceneManager::getInstance()->removeLayer(this);
}

}  // namespace game
