#include "game/app/PadFocus.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/base/director.h"
#include "engine/scene/scene.h"
#include "engine/ui/focus_navigator.h"
#include "game/kit/BaseLayer.h"
#include "game/screens/match/GameLayer.h"
#include "game/screens/meta/SettingsLayer.h"

namespace game {

engine::Node* PadFocus::scope() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (!scene) return nullptr;
  // The front-most screen or dialog: a dialog's panel takes every touch (through listeners the
  // navigator cannot ask), so its buttons are the only ones a finger reaches.
  std::vector<engine::Node*> children(scene->getChildren().begin(), scene->getChildren().end());
  std::stable_sort(children.begin(), children.end(),
                   [](const engine::Node* a, const engine::Node* b) {
                     return a->getLocalZOrder() < b->getLocalZOrder();
                   });
  BaseLayer* front = nullptr;
  for (auto child = children.rbegin(); child != children.rend() && !front; ++child)
    if (auto* layer = dynamic_cast<BaseLayer*>(*child); layer && layer->isVisible()) front = layer;
  if (!front) return scene;
  // A key cell waits for the pad button to bind: that press is its answer.
  if (auto* settings = dynamic_cast<SettingsLayer*>(front); settings && settings->isListening())
    return nullptr;
  // The lobby goes with the currency bar above it.
  if (front->getName() == "MainLayer") return scene;
  // A match screen itself: the pad plays, until the battle's end panel shows.
  if (front->getChildByName("MatchKeys")) {
    auto* battle = dynamic_cast<GameLayer*>(front);
    return battle && battle->getIsGameOver() ? front : nullptr;
  }
  return front;
}

void PadFocus::install(std::function<engine::Node*()> front) {
  engine::ui::FocusNavigator::getInstance().install(
      [front = std::move(front)] {
        engine::Node* overlay = front ? front() : nullptr;
        return overlay ? overlay : scope();
      },
      {"btn_close", "btn_back", "btn_stay", "btn_end_back"}, {"btn_start_solo", "btn_start"});
}

void PadFocus::uninstall() {
  engine::ui::FocusNavigator::getInstance().uninstall();
}

}  // namespace game
