// LoadScene: the loading screen. Reads the content half a second in, fills its bar over two
// seconds, then hands over to the main scene for the rest of the run.
#pragma once

#include "engine/scene/scene.h"

namespace engine::ui {
class LoadingBar;
}

namespace game {

class LoadScene : public engine::Layer {
 public:
  static engine::Scene* createScene();
  bool init();
  void initUI();
  void loadData(float dt);
  void update(float dt) override;

  double getElapsed() const { return elapsed_; }
  engine::ui::LoadingBar* getLoadingBar() const { return loadingBar_; }

 private:
  engine::Size visibleSize_;
  double elapsed_ = 0;  // double: 120 frames of 1/60 s must reach exactly 2 s
  engine::ui::LoadingBar* loadingBar_ = nullptr;
  bool loaded_ = false;
  bool left_ = false;
};

}  // namespace game
