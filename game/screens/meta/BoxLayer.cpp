/*
 * Runs the chest screen: chest 1 is tied to a loaded video, while chests 2 and 3 cost gems. initUI
 * fills the three columns and sends each button to dealButtonClick, which tells them apart by node
 * name. A paid chest goes through openPaidChest, which picks a skin not yet owned, charges for it
 * and only then shows the opening. freeChestButton_ is shared by initUI, the click and
 * updateBoxBtn, which keeps it in step with the number of loaded videos.
 */
#include "game/screens/meta/BoxLayer.h"

#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/data/DataManager.h"
#include "game/data/Purchases.h"
#include "game/kit/AdsUtils.h"
#include "game/kit/Random.h"
#include "game/kit/SceneManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/UIUtils.h"

namespace game {

BoxLayer* BoxLayer::createLayer() {
  return createNamedLayer<BoxLayer>("BoxLayer");
}

bool BoxLayer::init() {
  if (!BaseLayer::init()) return false;
  AdsUtils::getInstance()->showIns();
  return true;
}

void BoxLayer::initUI() {
  engine::Node* root = UIUtils::loadLayout("BoxLayer.csb");
  if (!root) return refuseToOpen();
  addChild(root);
  panel_ = UIUtils::seekNodeByName(root, "panel_box");
  DataManager* dm = DataManager::getInstance();
  auto setText = [&](const std::string& node, const char* key) {
    // A node that is absent or not a text is skipped, so a layout may leave some out.
    if (auto* t = dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(root, node)))
      t->setString(dm->getStringByName(key));
  };
  // The number completes the node, text and skeleton names; n = 2 fills "text_name_2" with
  // "baoxiang_2" and shows "box_2".
  for (int n = 1; n <= 3; ++n) {
    const std::string id = std::to_string(n);
    setText("text_name_" + id, ("baoxiang_" + id).c_str());
    setText("text_des_" + id, "kaibaoxiangtishi");
    setText("text_open_" + id, n == 1 ? "kaibaoxiangmianfei" : "kaibaoxianggoumai");
    if (engine::Node* holder = UIUtils::seekNodeByName(root, "img_box_" + id)) {
      auto* chest =
          engine::SkeletonAnimation::createWithData(dm->getCachedSkeletonData("box_" + id));
      if (chest) {
        const engine::Size size = holder->getContentSize();
        chest->setPosition(size.width / 2, size.height / 2 - 50);
        chest->setAnimation(0, "await", true);
        chest->setScale(n == 3 ? 0.64f : 0.7f);
        holder->addChild(chest);
      }
    }
    engine::ui::Button* button = UIUtils::initButtonClick(
        root, "btn_open_" + id, [this](engine::Ref* s) { dealButtonClick(s); });
    if (n == 1) {
      // May be null when the layout has no such button, hence the checks wherever it is used.
      freeChestButton_ = button;
      if (button && dm->getLoadedVideoNum() == 0) button->setEnabled(false);
    }
  }
  UIUtils::initButtonClick(root, "btn_back", [this](engine::Ref* s) { dealButtonClick(s); });
  UIUtils::adjustRootNode(panel_);
}

void BoxLayer::updateBoxBtn() {
  if (!freeChestButton_) return;
  const bool available = DataManager::getInstance()->getLoadedVideoNum() >= 1;
  // Sets the state only when it changes, so frequent calls cost little.
  if (freeChestButton_->isEnabled() != available) freeChestButton_->setEnabled(available);
}

std::vector<int> BoxLayer::unownedPieceSkins(int chest) {
  DataManager* dm = DataManager::getInstance();
  // Each paid chest covers four skins in a row: 23 to 26 for chest 2, 27 to 30 for chest 3.
  const int first = chest == 2 ? 23 : 27;
  std::vector<int> skins;
  for (int id = first; id < first + 4; ++id)
    if (!dm->getSkinStatusByIndex(id)) skins.push_back(id);
  return skins;
}

void BoxLayer::openPaidChest(int chest) {
  SceneManager* hub = SceneManager::getInstance();
  const std::vector<int> skins = unownedPieceSkins(chest);
  // Tested before the price, so a player who owns all four is told so and pays nothing. It also
  // guarantees n >= 1 below.
  if (skins.empty()) {
    hub->showTips("yijingyongyou", true);
    return;
  }
  if (DataManager::getInstance()->getGemNum() < chestPrice(chest)) {
    hub->showTips("zuanshibuzu", true);
    return;
  }
  const int n = int(skins.size());
  // With three skins left the index is 0 to 2; the min keeps it on the last skin should
  // randomIndex return n itself.
  const TreasureAward award{chest, skins[std::min(randomIndex(n), n - 1)], 1};
  // The gems and the held award change together: a stop before the award is taken pays it at
  // the next start instead of keeping the gems.
  if (!Purchases::chargeChest(chestPrice(chest), award)) return;
  // Reached only once the charge went through, so the display shows the new balance and the dialog
  // opens on an award already paid for.
  hub->refushCoinNum();
  hub->showOpenBoxDialog(award);
  DataManager::getInstance()->addOpenBoxTimes();
}

void BoxLayer::dealButtonClick(engine::Ref* sender) {
  SoundManager::getInstance()->playBtnClickAudio();
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  const std::string& name = node->getName();
  if (name == "btn_open_1") {
    // Disabled at once, so a second press cannot ask again; updateBoxBtn enables it when a video
    // is available.
    if (freeChestButton_) freeChestButton_->setEnabled(false);
    DataManager::getInstance()->dealGiftBuy(10);
  } else if (name == "btn_open_2") {
    openPaidChest(2);
  } else if (name == "btn_open_3") {
    openPaidChest(3);
  } else if (name == "btn_back") {
    // Comes last because the layer may be destroyed by it; no member may be used afterwards.
    SceneManager::getInstance()->removeLayer(this);
  }
}

}  // namespace game
