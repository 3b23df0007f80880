// BoxLayer: the chest screen. A free chest for a rewarded video (500 coins or 20 gems) and two
// chests sold for gems, each giving one piece of a skin not yet owned (23..26 for 30 gems, 27..30
// for 50). The opening dialog (OpenBoxLayer) credits the award when the player takes it.
//
//   SceneManager::getInstance()->addDialog(BoxLayer::createLayer());
#pragma once

#include <vector>

#include "game/kit/BaseLayer.h"

namespace engine::ui {
class Button;
}

namespace game {

class BoxLayer : public BaseLayer {
 public:
  static BoxLayer* createLayer();
  bool init();
  void initUI() override;
  void updateBoxBtn();
  void dealButtonClick(engine::Ref* sender);

  // The skins a paid chest (2 or 3) can still give a piece of, in id order.
  static std::vector<int> unownedPieceSkins(int chest);
  static int chestPrice(int chest) { return chest == 2 ? 30 : 50; }
  engine::ui::Button* getFreeChestButton() const { return freeChestButton_; }

 private:
  void openPaidChest(int chest);

  engine::Node* panel_ = nullptr;
  engine::ui::Button* freeChestButton_ = nullptr;
};

}  // namespace game
