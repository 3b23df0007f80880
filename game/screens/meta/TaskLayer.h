// TaskLayer: the three current tasks with their progress and gem rewards, claiming a finished
// one, and the task-point bar with the four task chests that open at 30, 60, 90 and 120 points.
// The rules are the profile's (DataManager::completeTask, openTaskBox); this screen shows them.
//
//   SceneManager::getInstance()->addDialog(TaskLayer::createLayer());
#pragma once

#include <array>

#include "engine/ui/widget.h"
#include "game/kit/BaseLayer.h"

namespace engine::ui {
class Button;
class ImageView;
class LoadingBar;
class Text;
}  // namespace engine::ui

namespace game {

class TaskLayer : public BaseLayer {
 public:
  static TaskLayer* createLayer();
  bool init();
  void initUI() override;
  void updateTaskBox(bool first);
  void dealButtonClick(engine::Ref* sender);
  void dealButtonTouch(engine::Ref* sender, engine::ui::TouchEventType type);

  // The bar's percent for P task points: P / 120 x 100, in floating point.
  static float barPercent(int taskPoint) { return float(taskPoint) / 120.0f * 100.0f; }
  engine::ui::LoadingBar* getPointsBar() const { return pointsBar_; }
  engine::ui::Button* getClaimButton(int slot) const;   // slot 0..2
  engine::ui::Button* getChestButton(int chest) const;  // chest 0..3
  engine::ui::ImageView* getChestLight(int chest) const;
  engine::ui::Text* getProgressText(int slot) const;
  engine::ui::Text* getClaimLabel(int slot) const;

 private:
  struct Slot {
    engine::ui::Text* label = nullptr;
    engine::ui::Text* description = nullptr;
    engine::ui::Text* reward = nullptr;
    engine::ui::Text* progress = nullptr;
    engine::ui::Button* claim = nullptr;
  };

  engine::Node* root_ = nullptr;
  engine::Node* panel_ = nullptr;
  engine::ui::LoadingBar* pointsBar_ = nullptr;
  std::array<Slot, 3> slots_{};
  std::array<engine::ui::ImageView*, 4> lights_{};
  std::array<engine::ui::Button*, 4> chests_{};
  const engine::Node* pressed_ = nullptr;  // compared, never followed
};

}  // namespace game
