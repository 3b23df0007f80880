/*
 * Fills the task dialog from DataManager once and then keeps it in step with what the player
 * claims. initUI looks up the widgets and stores them in slots_, lights_ and chests_, which the
 * handlers use again later. A claim goes through dealButtonTouch, which follows press and release
 * itself; closing and chest opening go through dealButtonClick, which goes by the widget's name.
 * Both call updateTaskBox where points or chests may have changed, and its first call must be the
 * one with true, because that call finds the widgets.
 */
#include "game/screens/meta/TaskLayer.h"

#include <algorithm>

#include "engine/actions/composite.h"
#include "engine/actions/interval.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "game/data/DataManager.h"
#include "game/data/Purchases.h"
#include "game/kit/AdsUtils.h"
#include "game/kit/SceneManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/UIUtils.h"

namespace game {

using engine::ui::Button;

namespace {

void setText(engine::ui::Text* text, const std::string& value) {
  if (text) text->setString(value);
}

}  // namespace

TaskLayer* TaskLayer::createLayer() {
  return createNamedLayer<TaskLayer>("TaskLayer");
}

// The ad call and the opening animation come after the base init, so a layer whose init failed
// shows neither.
bool TaskLayer::init() {
  if (!BaseLayer::init()) return false;
  AdsUtils::getInstance()->showIns();
  if (engine::Node* picture = UIUtils::seekNodeByName(root_, "img_task"))
    UIUtils::showDialog(picture->getParent(), "img_task", 0.2f);
  return true;
}

void TaskLayer::initUI() {
  root_ = UIUtils::loadLayout("TaskLayer.csb");
  if (!root_) return refuseToOpen();
  addChild(root_);
  panel_ = UIUtils::seekNodeByName(root_, "panel_task");
  UIUtils::adjustRootNode(panel_);
  UIUtils::initButtonClick(root_, "btn_close", [this](engine::Ref* s) { dealButtonClick(s); });
  pointsBar_ = UIUtils::seekNodeByName<engine::ui::LoadingBar>(root_, "loadingBar_task");

  DataManager* dm = DataManager::getInstance();
  // Layout names count from 1 while the profile and slots_ count from 0, so slot 0 is built from
  // btn_task_1, text_task_1 and so on.
  for (int n = 1; n <= 3; ++n) {
    const std::string id = std::to_string(n);
    Slot& slot = slots_[n - 1];
    slot.label = UIUtils::seekNodeByName<engine::ui::Text>(root_, "text_task_" + id);
    slot.description = UIUtils::seekNodeByName<engine::ui::Text>(root_, "text_task_des_" + id);
    slot.reward = UIUtils::seekNodeByName<engine::ui::Text>(root_, "text_task_reward_" + id);
    slot.progress = UIUtils::seekNodeByName<engine::ui::Text>(root_, "text_task_jindu_" + id);
    slot.claim = UIUtils::initButtonTouch(
        root_, "btn_task_" + id,
        [this](engine::Ref* s, engine::ui::TouchEventType t) { dealButtonTouch(s, t); });
    const int p = dm->getTaskJinduByIndex(n - 1), t = dm->getTaskNeedNum(n - 1);
    const bool done = p >= t;
    if (done)
      setText(slot.label, dm->getStringByName("text_lingqu"));
    else
      setText(slot.label, dm->getStringByName("text_weiwancheng"));
    if (slot.claim) slot.claim->setEnabled(done);
    // The text key follows the task's id, not its slot: a task id of 7 in slot 0 reads
    // text_task_7.
    const std::string kindKey = "text_task_" + std::to_string(dm->getTaskIdByIndex(n - 1));
    setText(slot.description, dm->getCountedString(kindKey.c_str(), t));
    setText(slot.reward, std::to_string(dm->getTaskAwardByIndx(n - 1)));
    // Progress past the target reads as the target reached ("1/1", not "11/1").
    setText(slot.progress, std::to_string(std::min(p, t)) + "/" + std::to_string(t));
  }
  updateTaskBox(true);
  setText(UIUtils::seekNodeByName<engine::ui::Text>(root_, "text_tasktitle"),
          dm->getStringByName("text_task"));
}

// Sets each chest from the points: with 65 points chests 1 and 2 (30 and 60) are reached, 3 and 4
// (90 and 120) are not. The bar is set from the same points at the end.
void TaskLayer::updateTaskBox(bool first) {
  DataManager* dm = DataManager::getInstance();
  const int points = dm->getTaskPoint();
  for (int n = 1; n <= 4; ++n) {
    if (first) {
      const std::string id = std::to_string(n);
      lights_[n - 1] = UIUtils::seekNodeByName<engine::ui::ImageView>(root_, "img_light_" + id);
      chests_[n - 1] = UIUtils::initButtonClick(root_, "btn_box_" + id,
                                                [this](engine::Ref* s) { dealButtonClick(s); });
    }
    Button* chest = chests_[n - 1];
    engine::ui::ImageView* light = lights_[n - 1];
    if (!chest) continue;
    // Not yet reached: the chest stays enabled and only its touches are turned off, because the
    // disabled state is kept for opened chests.
    if (points < 30 * n) {
      chest->setEnabled(true);
      chest->setTouchEnabled(false);
    } else if (dm->getIsTaskBoxOpened(n - 1)) {
      chest->setEnabled(false);
      chest->setTouchEnabled(false);
    } else {
      chest->setEnabled(true);
      chest->setTouchEnabled(true);
      if (light) {
        light->setVisible(true);
        light->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 360)));
      }
    }
  }
  if (pointsBar_) pointsBar_->setPercent(barPercent(points));
}

Button* TaskLayer::getClaimButton(int slot) const {
  return slot >= 0 && slot < 3 ? slots_[slot].claim : nullptr;
}
Button* TaskLayer::getChestButton(int chest) const {
  return chest >= 0 && chest < 4 ? chests_[chest] : nullptr;
}
engine::ui::ImageView* TaskLayer::getChestLight(int chest) const {
  return chest >= 0 && chest < 4 ? lights_[chest] : nullptr;
}
engine::ui::Text* TaskLayer::getProgressText(int slot) const {
  return slot >= 0 && slot < 3 ? slots_[slot].progress : nullptr;
}
engine::ui::Text* TaskLayer::getClaimLabel(int slot) const {
  return slot >= 0 && slot < 3 ? slots_[slot].label : nullptr;
}

void TaskLayer::dealButtonTouch(engine::Ref* sender, engine::ui::TouchEventType type) {
  auto* button = dynamic_cast<Button*>(sender);
  if (!button) return;
  using engine::ui::TouchEventType;
  if (type == TouchEventType::Began) {
    SoundManager::getInstance()->playBtnClickAudio();
    button->setScale(0.95f);
    pressed_ = button;
    return;
  }
  if (type == TouchEventType::Canceled) {
    button->setScale(1);
    pressed_ = nullptr;
    return;
  }
  // Only a release on the button that was last pressed counts, so a release without its Began, or
  // after a second button took over pressed_, claims nothing.
  if (type != TouchEventType::Ended || pressed_ != button) return;
  pressed_ = nullptr;
  for (int slot = 0; slot < 3; ++slot) {
    if (slots_[slot].claim != button) continue;
    DataManager* dm = DataManager::getInstance();
    // A claim is paid once: the button is off from here on, and a slot whose task is not
    // finished pays nothing whatever reaches this handler.
    if (!button->isEnabled() || dm->getTaskJinduByIndex(slot) < dm->getTaskNeedNum(slot)) return;
    dm->completeTask(slot);
    // Runs after completeTask so that the bar and chests read the points as they stand after the
    // claim, and a chest just reached becomes touchable at once.
    updateTaskBox(false);
    button->setEnabled(false);
    setText(slots_[slot].label, dm->getStringByName("text_yilingqu"));
  }
}

void TaskLayer::dealButtonClick(engine::Ref* sender) {
  SoundManager::getInstance()->playBtnClickAudio();
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  const std::string& name = node->getName();
  SceneManager* hub = SceneManager::getInstance();
  if (name == "btn_close") {
    hub->showTaskBtn(true);
    hub->removeLayer(this);
    return;
  }
  for (int e = 1; e <= 4; ++e) {
    if (name != "btn_box_" + std::to_string(e)) continue;
    if (engine::ui::ImageView* light = lights_[e - 1]) {
      light->setVisible(false);
      light->stopAllActions();
    }
    if (chests_[e - 1]) chests_[e - 1]->setEnabled(false);
    DataManager* dm = DataManager::getInstance();
    if (dm->getIsTaskBoxOpened(e - 1) || dm->getTaskPoint() < 30 * e) return;
    const bool cycled = Purchases::openTaskChest(e - 1);
    hub->refushCoinNum();
    hub->showTips(dm->getCountedString("zuanshihuode", 20 * e), false);
    // When openTaskChest returns true, the state of the whole row is read again, since disabling
    // the touched chest above covers only that one.
    if (cycled) updateTaskBox(false);
  }
}

}  // namespace game
