// ShopLayer: the skin shop. All 30 skins as cards in a vertical list, five to a row; a tap on a
// card's body opens its details (where skins are bought), "use" on an owned card puts it on.
//
// The cards appear one by one over 1.45 s and ignore touches until the last exists; a touch that
// moved more than 20 from where it began is a drag of the list, not a tap.
//
//   auto* shop = ShopLayer::createLayer();
//   SceneManager::getInstance()->addDialog(shop);
//   shop->showSkinItem();
#pragma once

#include <array>

#include "engine/math/geometry.h"
#include "engine/ui/widget.h"
#include "game/kit/BaseLayer.h"
#include "game/kit/PressFeedback.h"

namespace engine::ui {
class ScrollView;
}

namespace game {

class SkinNode;

class ShopLayer : public BaseLayer {
 public:
  static ShopLayer* createLayer();
  bool init();
  void initData() override;
  void initUI() override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

  void showSkinItem();
  void createSkinNode(int i);
  void changeSkinBySkinIndex(int skinId);
  void refushSkinItemBySkinIndex(int skinId);
  using BaseLayer::refush;
  void refush(bool) {}
  void dealButtonClick(engine::Ref* sender);
  void dealButtonTouch(engine::Ref* sender, engine::ui::TouchEventType type);

  // The card of skin id 1..30; null before it was made.
  SkinNode* getSkinNode(int skinId) const;
  bool getIsAllCardsMade() const { return allCardsMade_; }
  bool getIsTap() const { return isTap_; }
  int getWornSkin() const { return wornSkin_; }
  engine::ui::ScrollView* getSkinList() const { return skinList_; }

 private:
  engine::Node* panel_ = nullptr;
  engine::ui::ScrollView* skinList_ = nullptr;
  engine::ui::ScrollView* secondList_ = nullptr;
  std::array<SkinNode*, 30> cards_{};  // children of the skin list
  int wornSkin_ = 0;
  engine::Vec2 touchStart_;
  bool isTap_ = true;
  bool allCardsMade_ = false;
  bool skinPageShown_ = false;
  engine::Layer* touchLayer_ = nullptr;
  PressFeedback press_;
};

}  // namespace game
