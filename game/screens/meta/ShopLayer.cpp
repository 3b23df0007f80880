/*
 * Fills the shop's list with skin cards over time and sorts the touches on it into taps and drags.
 * showSkinItem sets a timer for each card, and the last of them lifts the lock that
 * dealButtonTouch keeps on taps through allCardsMade_. A layer under the list follows the same
 * finger and clears isTap_ once it strays, so the cards' handler can tell that the list is being
 * dragged. Putting on a skin moves the mark from the old card to the new one, stores the choice
 * and refreshes the lobby.
 */
#include "game/screens/meta/ShopLayer.h"

#include "engine/base/director.h"
#include "engine/input/touch.h"
#include "engine/ui/scroll_view.h"
#include "game/data/DataManager.h"
#include "game/kit/AdsUtils.h"
#include "game/kit/SceneManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/UIUtils.h"
#include "game/screens/meta/SkinInfoLayer.h"
#include "game/screens/meta/SkinNode.h"

namespace game {

namespace {
// Shared by the list's drag threshold and onTouchMoved, so that the list starts to scroll at the
// distance where a tap stops counting.
constexpr float kTapSlop = 20;
}

ShopLayer* ShopLayer::createLayer() {
  return createNamedLayer<ShopLayer>("ShopLayer");
}

bool ShopLayer::init() {
  if (!BaseLayer::init()) return false;
  AdsUtils::getInstance()->showIns();
  if (touchLayer_) {
    auto* listener = engine::create<engine::EventListenerTouchOneByOne>();
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
      return onTouchBegan(t, e);
    };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    // The shop is a dialog over the lobby: nothing under it may take the touch.
    listener->setSwallowTouches(true);
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, touchLayer_);
  }
  return true;
}

void ShopLayer::initData() {
  skinPageShown_ = false;
  isTap_ = true;
  allCardsMade_ = false;
  wornSkin_ = DataManager::getInstance()->getNowUseSkinIndex();
}

void ShopLayer::initUI() {
  engine::Node* root = UIUtils::loadLayout("ShopLayer.csb");
  if (!root) return refuseToOpen();
  addChild(root);
  panel_ = UIUtils::seekNodeByName(root, "panel_shop");
  if (!panel_) return;
  touchLayer_ = engine::create<engine::Layer>();
  if (touchLayer_) {
    touchLayer_->setContentSize(visibleSize_);
    panel_->addChild(touchLayer_, 1);
  }
  UIUtils::adjustRootNode(panel_);
  UIUtils::initButtonClick(root, "btn_back", [this](engine::Ref* s) { dealButtonClick(s); });
  skinList_ =
      dynamic_cast<engine::ui::ScrollView*>(UIUtils::seekNodeByName(root, "scrollView_skin"));
  secondList_ =
      dynamic_cast<engine::ui::ScrollView*>(UIUtils::seekNodeByName(root, "scrollView_coin"));
  if (skinList_) {
    // Lets a touch on the list go on to touchLayer_ one level below it, where the distance is
    // measured.
    skinList_->setSwallowTouches(false);
    // The list scrolls only once a touch is no longer a tap, so a card keeps a finger that
    // wandered up to 20.
    skinList_->setDragThreshold(kTapSlop);
    skinList_->setLocalZOrder(2);
  }
  if (secondList_) secondList_->setLocalZOrder(2);
}

void ShopLayer::showSkinItem() {
  skinPageShown_ = true;
  if (skinList_ && skinList_->getChildrenCount() == 0) {
    if (UIUtils::fixedModel == 2) {
      // Dividing by the scale keeps the drawn height: at 0.9 the list is made 600 high, and 600 *
      // 0.9 is 540 again.
      const float s = UIUtils::getNodeScaleDelay();
      if (s > 0) skinList_->setContentSize({1000, 540 / s});
    }
    skinList_->setScrollBarEnabled(false);
    for (int i = 0; i < 30; ++i)
      scheduleOnce([this, i](float) { createSkinNode(i); }, i * 0.05f, "card" + std::to_string(i));
    skinList_->setInnerContainerSize({1000, 1620});
    skinList_->jumpToPercentHorizontal(0);
  }
  if (skinList_) skinList_->setVisible(true);
  if (secondList_) secondList_->setVisible(false);
}

void ShopLayer::createSkinNode(int i) {
  if (i < 0 || i >= 30 || !skinList_ || cards_[i]) return;
  SkinNode* card = SkinNode::createSkinNode(
      i + 1,
      [this](engine::Ref* sender, engine::ui::TouchEventType type) {
        dealButtonTouch(sender, type);
      },
      false, false);
  if (card) {
    // Card 7 falls in column 2 of row 1, at x = 110 + 2 * 195 = 500 and y = 1490 - 260 = 1230. The
    // last row lands at y = 190, within the inner height of 1620 set in showSkinItem.
    card->setPosition(110 + (i % 5) * 195, 1490 - (i / 5) * 260);
    skinList_->addChild(card);
    cards_[i] = card;
  }
  // Follows the index, not the card: taps are let through even if the last card could not be
  // created.
  if (i == 29) allCardsMade_ = true;
}

SkinNode* ShopLayer::getSkinNode(int skinId) const {
  return skinId >= 1 && skinId <= 30 ? cards_[skinId - 1] : nullptr;
}

void ShopLayer::changeSkinBySkinIndex(int skinId) {
  // The old mark goes before the new one is set, so choosing the worn skin again leaves its card
  // marked as worn.
  if (SkinNode* old = getSkinNode(wornSkin_)) old->setUseStatus(false);
  if (SkinNode* card = getSkinNode(skinId)) card->setUseStatus(true);
  wornSkin_ = skinId;
  DataManager::getInstance()->setNowUseSkinIndex(skinId);
  SceneManager::getInstance()->refushMainLayer(true);
}

void ShopLayer::refushSkinItemBySkinIndex(int skinId) {
  if (SkinNode* card = getSkinNode(skinId)) card->refushSkin();
}

bool ShopLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
  touchStart_ = touch->getLocation();
  return true;
}

void ShopLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
  // Stays false when the finger comes back, until the touch ends. A distance of exactly 20 is
  // still a tap.
  if (touch->getLocation().distance(touchStart_) > kTapSlop) isTap_ = false;
}

void ShopLayer::onTouchEnded(engine::Touch*, engine::Event*) {
  isTap_ = true;
}

void ShopLayer::dealButtonClick(engine::Ref*) {
  SoundManager::getInstance()->playBtnClickAudio();
  SceneManager::getInstance()->removeLayer(this);
}

void ShopLayer::dealButtonTouch(engine::Ref* sender, engine::ui::TouchEventType type) {
  auto* widget = dynamic_cast<engine::Node*>(sender);
  if (!widget) return;
  const std::string name = widget->getName();
  const bool body = name == "select";
  using engine::ui::TouchEventType;
  if (type == TouchEventType::Began) {
    if (!isTap_ || !allCardsMade_) return;
    SoundManager::getInstance()->playBtnClickAudio();
    if (!body) press_.press(widget);
    return;
  }
  if (type != TouchEventType::Canceled && type != TouchEventType::Ended) return;
  // A drag or a touch that began while the cards were still appearing must not leave a button
  // shrunk, nor grow one that never shrank.
  if (!body) press_.release(widget);
  if (type != TouchEventType::Ended || !isTap_ || !allCardsMade_) return;
  // A worn skin's button is named "useed" and matches neither branch, so tapping it gives only the
  // click and the press effect.
  if (name == "use") {
    changeSkinBySkinIndex(widget->getTag());
  } else if (body) {
    if (SkinNode* card = getSkinNode(widget->getTag()))
      SceneManager::getInstance()->addDialog(
          SkinInfoLayer::createLayer(card->getSkinInformation()));
  }
}

}  // namespace game
