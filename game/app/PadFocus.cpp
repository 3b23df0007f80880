#include "game/app/PadFocus.h"

#include <algorithm>
#include <vector>

#include "engine/base/director.h"
#include "engine/scene/scene.h"
#include "engine/ui/focus_navigator.h"
#include "game/kit/SceneManager.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/GameLayer.h"
#include "game/screens/match/LeaveMatchLayer.h"

namespace game {

engine::Node* PadFocus::scope() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (!scene) return nullptr;
  if (LeaveMatchLayer* question = LeaveMatchLayer::showing()) return question;
  if (UIUtils::seekNodeByName(scene, "MatchKeys")) {
    GameLayer* battle = SceneManager::getInstance()->getGameLayer();
    return battle && battle->getIsGameOver() ? battle : nullptr;
  }
  // The front-most screen or dialog: a dialog's panel takes every touch (through listeners the
  // navigator cannot ask), so its buttons are the only ones a finger reaches.
  std::vector<engine::Node*> children(scene->getChildren().begin(), scene->getChildren().end());
  std::stable_sort(children.begin(), children.end(),
                   [](const engine::Node* a, const engine::Node* b) {
                     return a->getLocalZOrder() < b->getLocalZOrder();
                   });
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    auto* layer = dynamic_cast<BaseLayer*>(*child);
    if (!layer || !layer->isVisible()) continue;
    // The lobby goes with the currency bar above it.
    if (layer->getName() == "MainLayer") return scene;
    return layer;
  }
  return scene;
}

void PadFocus::install() {
  engine::ui::FocusNavigator::getInstance().install(
      [] { return scope(); }, {"btn_close", "btn_back", "btn_stay", "btn_end_back"});
}

void PadFocus::uninstall() {
  engine::ui::FocusNavigator::getInstance().uninstall();
}

}  // namespace game
