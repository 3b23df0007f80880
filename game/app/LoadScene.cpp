#include "game/app/LoadScene.h"

#include <string>

#include "engine/base/director.h"
#include "engine/ui/loading_bar.h"
#include "game/app/MainScene.h"
#include "game/data/DataManager.h"
#include "game/data/WeaponKinds.h"
#include "game/kit/UIUtils.h"

namespace game {

engine::Scene* LoadScene::createScene() {
  auto* scene = engine::create<engine::Scene>();
  if (!scene) return nullptr;
  scene->setName("LoadScene");
  if (auto* layer = engine::create<LoadScene>()) scene->addChild(layer);
  return scene;
}

bool LoadScene::init() {
  if (!engine::Layer::init()) return false;
  visibleSize_ = engine::Director::getInstance()->getVisibleSize();
  initUI();
  scheduleOnce([this](float dt) { loadData(dt); }, 0.5f, "loadData");
  scheduleUpdate();
  return true;
}

void LoadScene::initUI() {
  engine::Node* root = UIUtils::loadLayout("LoadLayer.csb");
  // Without the layout there is no bar, but loading and the hand-over still go ahead.
  if (!root) return;
  addChild(root);
  UIUtils::adjustRootNode(UIUtils::seekNodeByName(root, "panel_loading"));
  loadingBar_ =
      dynamic_cast<engine::ui::LoadingBar*>(UIUtils::seekNodeByName(root, "loadingBar_loading"));
}

void LoadScene::loadData(float) {
  if (loaded_) return;
  loaded_ = true;
  unschedule("loadData");
  DataManager::getInstance()->loadData();
  // The bullets' impact animations, made now so that the first impacts find them in the cache.
  for (const WeaponKind& kind : kWeaponKinds)
    UIUtils::getEffectAnimation(9, std::to_string(kind.bulletType).c_str(), 0.05f);
}

void LoadScene::update(float dt) {
  if (left_) return;
  elapsed_ += dt;
  if (elapsed_ < 2.0) {
    // Two seconds map to 100 percent: 0.5 s shows 25, 1 s shows 50.
    if (loadingBar_) loadingBar_->setPercent(float(elapsed_ * 0.5 * 100));
    return;
  }
  // Blocks a second hand-over should update() run again.
  left_ = true;
  // A first frame longer than 2 s reaches here before the 0.5 s timer: the lobby needs the data.
  loadData(0);
  engine::Director::getInstance()->replaceScene(MainScene::createScene());
  if (loadingBar_) loadingBar_->setPercent(100);
  unscheduleUpdate();
}

}  // namespace game
