/*
 * Builds the lobby and leads from it to the other screens. initUI finds the layout's nodes and
 * binds the buttons, and loadPlayer adds the character in the worn skin. Ordinary buttons meet in
 * dealButtonClick, which goes by node name, while the task button has its own touch handler and
 * slides between its home and a place to the left. The name's text and colour are set apart:
 * setPlayerName writes the one, colourName the other.
 */
#include "game/screens/meta/MainLayer.h"

#include "engine/actions/composite.h"
#include "engine/actions/ease.h"
#include "engine/actions/instant.h"
#include "engine/actions/interval.h"
#include "engine/base/director.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/actors/RoleSprite.h"
#include "game/data/DataManager.h"
#include "game/kit/AdsUtils.h"
#include "game/kit/SceneManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/UIUtils.h"
#include "game/screens/meta/TaskLayer.h"

namespace game {

using engine::ui::Button;

MainLayer* MainLayer::createLayer() {
  return createNamedLayer<MainLayer>("MainLayer");
}

bool MainLayer::init() {
  if (!BaseLayer::init()) return false;
  SoundManager::getInstance()->playGameBgMusic(1);
  refush(true);
  DataManager::getInstance()->setNowChooseFreeSkinIndex(-1);
  loadPlayer();
  // refush colours the name only once there is a role, and loadPlayer writes the text without a
  // colour, so the first colouring is done here.
  colourName();
  DataManager::getInstance()->tellIfNotSaving(true);
  return true;
}

void MainLayer::initUI() {
  root_ = UIUtils::loadLayout("MainLayer.csb");
  if (!root_) return refuseToOpen();
  addChild(root_);
  mainPanel_ = UIUtils::seekNodeByName(root_, "panel_main");
  newGamePanel_ = UIUtils::seekNodeByName(root_, "panel_newgame");
  auto click = [this](engine::Ref* sender) { dealButtonClick(sender); };

  UIUtils::initButtonClick(newGamePanel_, "btn_newgame_1", click);
  UIUtils::initButtonClick(newGamePanel_, "btn_newgame_2", click);
  // Hidden up to four matches played, shown from the fifth.
  if (newGamePanel_) newGamePanel_->setVisible(DataManager::getInstance()->getTotalPlayTimes() > 4);
  UIUtils::adjustRootNode(mainPanel_);

  for (const char* name : {"btn_start_cp", "btn_start_solo", "btn_refush", "btn_settings"})
    UIUtils::initButtonClick(root_, name, click);
  nameText_ = dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(root_, "text_name"));
  if (nameText_) nameText_->enableOutline({0, 0, 0, 255}, 2);

  for (const char* name : {"btn_skin", "btn_friend", "btn_rank", "btn_gun", "btn_shop"})
    UIUtils::initButtonClick(root_, name, click);

  // Bound to touches, not clicks, because the button shrinks on the press and slides away on the
  // release.
  taskButton_ = UIUtils::initButtonTouch(
      root_, "btn_task", [this](engine::Ref* sender, engine::ui::TouchEventType type) {
        dealButtonTouch(sender, type);
      });
  // Has to be read before showTaskBtn starts moving the button, since the slides take their
  // targets from it.
  if (taskButton_) taskButtonHome_ = taskButton_->getPosition();
  showTaskBtn(true);

  rateButton_ = UIUtils::initButtonClick(root_, "btn_haopin", click);
  if (rateButton_) rateButton_->setVisible(false);

  const std::pair<const char*, const char*> images[] = {{"btn_skin", "main_btn_skin.png"},
                                                        {"btn_friend", "main_btn_friends.png"},
                                                        {"btn_rank", "main_btn_rank.png"},
                                                        {"btn_gun", "main_btn_weapons.png"},
                                                        {"btn_shop", "main_btn_shop.png"}};
  for (const auto& [name, image] : images)
    if (auto* b = dynamic_cast<Button*>(UIUtils::seekNodeByName(root_, name)))
      b->loadTextureNormal(image, engine::ui::TextureResType::Plist);
  if (engine::Node* shop = UIUtils::seekNodeByName(root_, "btn_shop")) shop->setVisible(false);

  DataManager* dm = DataManager::getInstance();
  for (const char* key : {"text_haopin", "text_task"})
    if (auto* t = dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(root_, key)))
      t->setString(dm->getStringByName(key));
}

void MainLayer::update(float) {}

void MainLayer::showSettingsButton(bool show) {
  if (engine::Node* cog = UIUtils::seekNodeByName(root_, "btn_settings")) cog->setVisible(show);
}
bool MainLayer::onTouchBegan(engine::Touch*, engine::Event*) {
  return true;
}
void MainLayer::onTouchMoved(engine::Touch*, engine::Event*) {}
void MainLayer::onTouchEnded(engine::Touch*, engine::Event*) {}

// The colour follows the type of the worn skin, so it has to be set again whenever that skin
// changes. The type's colour has no alpha, hence the 255.
void MainLayer::colourName() {
  if (!nameText_) return;
  DataManager* dm = DataManager::getInstance();
  int skintype = dm->getSkinInformationBySkinId(dm->getNowUseSkinIndex()).skintype;
  engine::Color3B c = DataManager::getSkinNameColor(skintype);
  nameText_->setTextColor({c.r, c.g, c.b, 255});
}

// Does nothing for false or before loadPlayer has made the role.
void MainLayer::refush(bool changeSkin) {
  if (!role_ || !changeSkin) return;
  role_->changeSkin(DataManager::getInstance()->getNowUseSkinIndex());
  role_->setIsShow(true);
  colourName();
}

void MainLayer::loadPlayer() {
  role_ = RoleSprite::createRole(-1, DataManager::getInstance()->getNowUseSkinIndex(), 0, false);
  if (!role_) return;
  role_->setVisible(true);
  role_->setIsCanMove(false);
  role_->setIsShow(true);
  role_->setScale(2.5f);
  // The place is given for a 1136 by 640 screen and scaled on each axis: there it is (400, 170),
  // and at 1280 by 720 about (451, 191).
  role_->setPosition(visibleSize_.width * 400 / 1136, visibleSize_.height * 170 / 640);
  // Without a loaded layout the role hangs on the layer itself.
  if (root_)
    root_->addChild(role_, 3);
  else
    addChild(role_, 3);
  setPlayerName(false);
}

// True asks for a random name index, false for the current one. Only the text changes; the colour
// stays.
void MainLayer::setPlayerName(bool next) {
  DataManager* dm = DataManager::getInstance();
  int index = next ? dm->getRandomNameIndex() : dm->getNameIndex();
  if (nameText_) nameText_->setString(dm->getPlayerNameByIndex(index));
}

void MainLayer::dealButtonClick(engine::Ref* sender) {
  SoundManager::getInstance()->playBtnClickAudio();
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  const std::string& name = node->getName();
  if (name == "btn_start_cp") {
    SceneManager::getInstance()->showTips("weikaifang", true);
  } else if (name == "btn_refush") {
    setPlayerName(true);
  } else if (name == "btn_newgame_1") {
    AdsUtils::getInstance()->gotoApp1();
  } else if (name == "btn_newgame_2") {
    AdsUtils::getInstance()->gotoApp2();
  } else {
    // Button names on the left, dialog names on the right. A new dialog button needs a row here
    // and a listener in initUI; a name with no row only makes the click sound.
    static const std::pair<const char*, const char*> dialogs[] = {
        {"btn_start_solo", "ChooseLayer"}, {"btn_skin", "ShopLayer"},
        {"btn_gun", "GunLayer"},           {"btn_friend", "BoxLayer"},
        {"btn_rank", "RankLayer"},         {"btn_settings", "SettingsLayer"}};
    for (const auto& [button, dialog] : dialogs)
      if (name == button) SceneManager::getInstance()->addDialogByName(dialog);
  }
}

void MainLayer::dealButtonTouch(engine::Ref* sender, engine::ui::TouchEventType type) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  if (!button) return;
  using engine::ui::TouchEventType;
  if (type == TouchEventType::Began) {
    button->setScale(0.95f);
  } else if (type == TouchEventType::Canceled) {
    // A finger that slides off only restores the size; the dialog opens on Ended alone.
    button->setScale(1);
  } else if (type == TouchEventType::Ended) {
    button->setScale(1);
    if (button->getName() == "btn_task") {
      // The idle sway from showTaskBtn never ends by itself and would pull against the slide, so
      // it is stopped first.
      button->stopAllActions();
      button->runAction(engine::MoveTo::create(0.2f, {taskButtonHome_.x - 100, taskButtonHome_.y}));
      SceneManager::getInstance()->addDialog(TaskLayer::createLayer());
    }
  }
}

// False slides the button 100 to the left of its home, true brings it back and starts the idle
// sway. Both slides go to fixed points, so it does not matter where in a sway the button was
// stopped.
void MainLayer::showTaskBtn(bool show) {
  if (!taskButton_) return;
  taskButton_->stopAllActions();
  if (!show) {
    taskButton_->runAction(
        engine::MoveTo::create(0.2f, {taskButtonHome_.x - 100, taskButtonHome_.y}));
    return;
  }
  engine::Node* button = taskButton_;
  // The sway starts only after the button is home, because its moves are relative to where it
  // stands. They add up to 20 - 20 + 20 - 20 = 0, so the button does not drift however long it
  // runs; one round takes 2.7 seconds with the pause.
  taskButton_->runAction(engine::Sequence::create(
      {engine::EaseBackOut::create(engine::MoveTo::create(0.2f, taskButtonHome_)),
       engine::CallFunc::create([button] {
         button->runAction(engine::RepeatForever::create(engine::Sequence::create(
             {engine::EaseBounceOut::create(engine::MoveBy::create(0.8f, {20, 0})),
              engine::MoveBy::create(0.2f, {-20, 0}),
              engine::EaseBounceOut::create(engine::MoveBy::create(0.5f, {20, 0})),
              engine::MoveBy::create(0.2f, {-20, 0}), engine::DelayTime::create(1)})));
       })}));
}

}  // namespace game
