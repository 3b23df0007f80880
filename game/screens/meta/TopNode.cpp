/*
 * Shows the coin and gem balances and turns taps on the two add buttons into gift requests to the
 * profile. The labels are copies taken by updateTop(), so it must be called again after a balance
 * changes.
 */
#include "game/screens/meta/TopNode.h"

#include "engine/ui/text_atlas.h"
#include "game/data/DataManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/UIUtils.h"

namespace game {

TopNode* TopNode::createTopNode() {
  auto* node = new (std::nothrow) TopNode();
  if (node && node->init() && node->initUI()) {
    node->autorelease();
    return node;
  }
  // Reached when allocation or set-up failed. The node is not yet in the autorelease pool, so it
  // is deleted directly; deleting null does nothing.
  delete node;
  return nullptr;
}

bool TopNode::initUI() {
  engine::Node* root = UIUtils::loadLayout("TopNode.csb");
  // A missing layout still counts as success: the labels stay null and updateTop() skips them.
  if (!root) return true;
  addChild(root);
  coinLabel_ =
      dynamic_cast<engine::ui::TextAtlas*>(UIUtils::seekNodeByName(root, "atlasLabel_coinnum"));
  gemLabel_ =
      dynamic_cast<engine::ui::TextAtlas*>(UIUtils::seekNodeByName(root, "atlasLabel_gemnum"));
  auto click = [this](engine::Ref* sender) { dealButtonClick(sender); };
  UIUtils::initButtonClick(root, "btn_addgem", click);
  UIUtils::initButtonClick(root, "btn_addcoin", click);
  updateTop();
  return true;
}

void TopNode::updateTop() {
  DataManager* dm = DataManager::getInstance();
  if (coinLabel_) coinLabel_->setString(std::to_string(dm->getCoinNum()));
  if (gemLabel_) gemLabel_->setString(std::to_string(dm->getGemNum()));
}

void TopNode::dealButtonClick(engine::Ref* sender) {
  SoundManager::getInstance()->playBtnClickAudio();
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  if (node->getName() == "btn_addcoin") DataManager::getInstance()->dealGiftBuy(0);
  if (node->getName() == "btn_addgem") DataManager::getInstance()->dealGiftBuy(5);
}

}  // namespace game
