// SkinInfoLayer: one skin large, with its name, description and price, and the one action
// button: "buy" (coins, gems or pieces, the first price kind the skin has), "use" (put the owned
// skin on) or "useed" (worn, does nothing). A tap beside the buttons closes the dialog.
//
//   SceneManager::getInstance()->addDialog(SkinInfoLayer::createLayer(card->getSkinInformation()));
#pragma once

#include "engine/ui/widget.h"
#include "game/kit/BaseLayer.h"
#include "game/kit/ContentRecords.h"
#include "game/kit/PressFeedback.h"

namespace engine::ui {
class Button;
class ImageView;
class Text;
class TextAtlas;
}  // namespace engine::ui

namespace game {

class SkinInfoLayer : public BaseLayer {
 public:
  static SkinInfoLayer* createLayer(const SkinInformation& skin);
  bool init();
  void initData() override {}
  void initUI() override;
  void update(float) override {}
  using BaseLayer::refush;
  void refush(bool) {}
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch*, engine::Event*) override {}
  void onTouchEnded(engine::Touch*, engine::Event*) override {}

  void initSkinInfoLayer(const SkinInformation& skin, bool refreshOnly);
  // Shrinks the picture for 0.2 s, then removes the dialog; later calls do nothing.
  void closeLayer();
  void dealButtonTouch(engine::Ref* sender, engine::ui::TouchEventType type);
  void dealButtonClick(engine::Ref* sender);

  engine::ui::Button* getActionButton() const { return actionButton_; }
  engine::ui::TextAtlas* getPieceDigits() const { return pieceDigits_; }
  engine::ui::TextAtlas* getPriceDigits() const { return priceDigits_; }
  bool getIsClosing() const { return closing_; }

 private:
  void buy();

  engine::Node* panel_ = nullptr;
  engine::ui::ImageView* picture_ = nullptr;
  engine::ui::ImageView* priceIcon_ = nullptr;
  engine::ui::ImageView* pieceIcon_ = nullptr;
  engine::ui::TextAtlas* priceDigits_ = nullptr;
  engine::ui::TextAtlas* pieceDigits_ = nullptr;
  engine::ui::Text* name_ = nullptr;
  engine::ui::Text* description_ = nullptr;
  engine::Layer* touchLayer_ = nullptr;
  engine::ui::Button* actionButton_ = nullptr;
  engine::ui::ImageView* labelImage_ = nullptr;
  PressFeedback press_;
  bool closing_ = false;
  SkinInformation skin_;
};

}  // namespace game
