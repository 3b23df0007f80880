// MainLayer: the lobby. The player's character in the worn skin with the name under it, and the
// buttons to every other screen.
#pragma once

#include "engine/math/geometry.h"
#include "engine/ui/widget.h"
#include "game/kit/BaseLayer.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game {

class RoleSprite;

class MainLayer : public BaseLayer {
 public:
  static MainLayer* createLayer();
  bool init();
  void initUI() override;
  void initData() override {}
  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

  using BaseLayer::refush;
  // Puts the worn skin on the role and recolours the name; false leaves both as they are.
  void refush(bool changeSkin);
  void loadPlayer();
  void setPlayerName(bool next);
  // Moves the task button in or out by a slide; its visible flag is not touched.
  void showTaskBtn(bool show);
  void showSettingsButton(bool show);
  void dealButtonClick(engine::Ref* sender);
  void dealButtonTouch(engine::Ref* sender, engine::ui::TouchEventType type);

  RoleSprite* getShowcaseRole() const { return role_; }
  engine::Node* getNewGamePanel() const { return newGamePanel_; }
  engine::ui::Text* getNameText() const { return nameText_; }

 private:
  void colourName();

  // Null until initUI has loaded the layout.
  engine::Node* root_ = nullptr;
  engine::Node* mainPanel_ = nullptr;
  engine::Node* newGamePanel_ = nullptr;
  // Stays null if the layout has no such text, so each use checks it.
  engine::ui::Text* nameText_ = nullptr;
  engine::ui::Button* rateButton_ = nullptr;
  // Made by loadPlayer, not by initUI; a child of root_, or of the layer when there is no root.
  RoleSprite* role_ = nullptr;
  engine::ui::Button* taskButton_ = nullptr;
  // The task button's place in the layout, from which both of its slides are measured.
  engine::Vec2 taskButtonHome_;
};

}  // namespace game
