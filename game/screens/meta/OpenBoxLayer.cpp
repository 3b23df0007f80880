/*
 * Plays the opening of a chest and hands over what was in it. createLayer builds the layout first,
 * then initBox fills in the award and starts the chest. From there each finished animation starts
 * the next, a countdown in update reveals the award and the take button, and dealButtonClick pays
 * out and closes. award_ is the one record that both the display and the payment use.
 */
#include "game/screens/meta/OpenBoxLayer.h"

#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/data/DataManager.h"
#include "game/data/Purchases.h"
#include "game/kit/SceneManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/UIUtils.h"

namespace game {

OpenBoxLayer* OpenBoxLayer::createLayer(TreasureAward award) {
  OpenBoxLayer* layer = createNamedLayer<OpenBoxLayer>("OpenBoxLayer");
  // initBox writes into nodes that initUI has found, so it comes after the layer is made; a layer
  // that could not be made is returned as null.
  if (layer) layer->initBox(award);
  return layer;
}

void OpenBoxLayer::initUI() {
  engine::Node* root = UIUtils::loadLayout("OpenBoxLayer.csb");
  if (!root) return refuseToOpen();
  addChild(root);
  panel_ = UIUtils::seekNodeByName(root, "panel_openbox");
  takeButton_ = UIUtils::initButtonClick(root, "btn_get",
                                         [this](engine::Ref* sender) { dealButtonClick(sender); });
  icon_ = dynamic_cast<engine::ui::ImageView*>(UIUtils::seekNodeByName(root, "img_icon"));
  if (icon_) icon_->ignoreContentAdaptWithSize(true);
  awardText_ = dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(root, "text_award"));
  if (auto* get = dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(root, "text_get")))
    get->setString(DataManager::getInstance()->getStringByName("text_get"));
  // Picture, text and button stay hidden until update reveals them. Order 5 puts them over the
  // chest, added at 3, where they share its parent.
  for (engine::Node* n :
       {static_cast<engine::Node*>(takeButton_), static_cast<engine::Node*>(icon_),
        static_cast<engine::Node*>(awardText_)}) {
    if (!n) continue;
    n->setVisible(false);
    n->setLocalZOrder(5);
  }
}

void OpenBoxLayer::initBox(TreasureAward award) {
  award_ = award;
  DataManager* dm = DataManager::getInstance();
  std::string text;
  // Type 2 is gems and type 1 coins; other values are skin ids and name the piece's picture, so 25
  // loads "card_p_25.png", from a file of its own and not from the sheet.
  if (award.awardType == 2) {
    if (icon_) icon_->loadTexture("gem_1.png", engine::ui::TextureResType::Plist);
    text = dm->getCountedString("zuanshihuode", award.awardNum);
  } else if (award.awardType == 1) {
    if (icon_) icon_->loadTexture("gold_1.png", engine::ui::TextureResType::Plist);
    text = dm->getCountedString("jinbihuode", award.awardNum);
  } else {
    if (icon_)
      icon_->loadTexture("card_p_" + std::to_string(award.awardType) + ".png",
                         engine::ui::TextureResType::Local);
    text = dm->getCountedString("suipianhuode", award.awardNum);
  }
  if (awardText_) awardText_->setString(text);

  const std::string chestName = "box_" + std::to_string(award.boxType);
  chest_ = engine::SkeletonAnimation::createWithData(dm->getCachedSkeletonData(chestName));
  if (chest_ && panel_) {
    chest_->setPosition(568, 220);
    chest_->setCompleteListener(
        [this](int, const std::string& name) { onChestAnimationComplete(name); });
    panel_->addChild(chest_, 3);
    chest_->setAnimation(0, "appear", false);
  }
  UIUtils::adjustRootNode(panel_);
  // Read after adjustRootNode, so that a scale set there counts. At scale 0.8 in model 1 picture
  // and text move right by 0.2 * 248 = 49.6; otherwise the picture drops by 34 and the text by 8.
  // At scale 1 nothing moves.
  const float s = chest_ ? chest_->getScaleX() : 1;
  if (UIUtils::fixedModel == 1) {
    if (icon_) icon_->setPositionX(icon_->getPositionX() + (1 - s) * 248);
    if (awardText_) awardText_->setPositionX(awardText_->getPositionX() + (1 - s) * 248);
  } else {
    if (icon_) icon_->setPositionY(icon_->getPositionY() - (1 - s) * 170);
    if (awardText_) awardText_->setPositionY(awardText_->getPositionY() - (1 - s) * 40);
  }
}

// Chains the animations by name: "appear", then "big--small", then "open". Other names start
// nothing here, so the end of "open" has no effect; the countdown leads on from there.
void OpenBoxLayer::onChestAnimationComplete(const std::string& name) {
  if (!chest_) return;
  if (name == "appear") {
    chest_->setAnimation(0, "big--small", false);
  } else if (name == "big--small") {
    // The countdown runs alongside "open", not after it.
    revealCountdown_ = 0.5f;
    scheduleUpdate();
    chest_->setAnimation(0, "open", false);
  }
}

void OpenBoxLayer::update(float dt) {
  // Once the countdown has run out, later frames stop here, so the reveal and its sound happen
  // once.
  if (revealCountdown_ <= 0) return;
  revealCountdown_ -= dt;
  if (revealCountdown_ > 0) return;
  for (engine::Node* n : {static_cast<engine::Node*>(icon_), static_cast<engine::Node*>(awardText_),
                          static_cast<engine::Node*>(takeButton_)})
    if (n) n->setVisible(true);
  if (chest_) chest_->setAnimation(0, "open_await", true);
  SoundManager::getInstance()->playEffectMusic("shield.mp3", false);
}

void OpenBoxLayer::dealButtonClick(engine::Ref*) {
  SoundManager::getInstance()->playBtnClickAudio();
  if (taken_) return;  // a second tap before the dialog is gone pays nothing more
  // Set before the payment, so the award is already marked as taken while takeChest runs.
  taken_ = true;
  Purchases::takeChest(award_);
  SceneManager* hub = SceneManager::getInstance();
  // Follows the payment, so the bar shows the new amounts.
  hub->refushCoinNum();
  hub->showTips("lingquchenggong", true);
  hub->removeLayer(this);
}

}  // namespace game
