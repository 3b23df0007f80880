/*
 * Shows one skin and carries out the purchase or the change of skin asked for on its button.
 * createLayer builds the widgets first and then has initSkinInfoLayer fill them from the skin's
 * record and from what DataManager says is owned and worn. The action button's node name holds its
 * state: initSkinInfoLayer sets it, dealButtonTouch chooses the action by it, and after a purchase
 * or a change initSkinInfoLayer runs again to set the next one. The close button and a touch on
 * the layer behind both end in closeLayer, whose closing_ flag also stops the action button while
 * the picture shrinks.
 */
#include "game/screens/meta/SkinInfoLayer.h"

#include "engine/actions/composite.h"
#include "engine/actions/instant.h"
#include "engine/actions/interval.h"
#include "engine/base/director.h"
#include "engine/input/touch.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_atlas.h"
#include "game/actors/RoleSprite.h"
#include "game/data/DataManager.h"
#include "game/data/Purchases.h"
#include "game/kit/SceneManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/UIUtils.h"

namespace game {

using engine::ui::Button;
using engine::ui::TextureResType;

namespace {}  // namespace

SkinInfoLayer* SkinInfoLayer::createLayer(const SkinInformation& skin) {
  SkinInfoLayer* layer = createNamedLayer<SkinInfoLayer>("SkinInfoLayer");
  if (layer) layer->initSkinInfoLayer(skin, false);
  return layer;
}

bool SkinInfoLayer::init() {
  if (!BaseLayer::init()) return false;
  scheduleUpdate();
  if (picture_ && picture_->getParent())
    UIUtils::showDialog(picture_->getParent(), "img_skininfo", 0.2f);
  if (touchLayer_) {
    auto* listener = engine::create<engine::EventListenerTouchOneByOne>();
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
      return onTouchBegan(t, e);
    };
    // A dialog: the shop's cards under it must not take the touch that closes it.
    listener->setSwallowTouches(true);
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, touchLayer_);
  }
  return true;
}

void SkinInfoLayer::initUI() {
  engine::Node* root = UIUtils::loadLayout("SkinInfoLayer.csb");
  if (!root) return refuseToOpen();
  addChild(root);
  panel_ = UIUtils::seekNodeByName(root, "panel_skininfo");
  picture_ = UIUtils::seekNodeByName<engine::ui::ImageView>(root, "img_skininfo");
  priceIcon_ = UIUtils::seekNodeByName<engine::ui::ImageView>(root, "img_coin");
  pieceIcon_ = UIUtils::seekNodeByName<engine::ui::ImageView>(root, "img_piece");
  priceDigits_ = UIUtils::seekNodeByName<engine::ui::TextAtlas>(root, "atlasLabel_coin");
  pieceDigits_ = UIUtils::seekNodeByName<engine::ui::TextAtlas>(root, "atlasLabel_piece");
  name_ = UIUtils::seekNodeByName<engine::ui::Text>(root, "text_name");
  if (name_) name_->enableOutline({0, 0, 0, 255}, 2);
  description_ = UIUtils::seekNodeByName<engine::ui::Text>(root, "text_des");
  actionButton_ = UIUtils::initButtonTouch(
      root, "btn_buy",
      [this](engine::Ref* s, engine::ui::TouchEventType t) { dealButtonTouch(s, t); });
  labelImage_ = UIUtils::seekNodeByName<engine::ui::ImageView>(actionButton_, "img_content");
  // Each caption image loaded later is drawn at its own size instead of being stretched to the
  // layout's box.
  if (labelImage_) labelImage_->ignoreContentAdaptWithSize(true);
  UIUtils::initButtonClick(root, "btn_close", [this](engine::Ref* s) { dealButtonClick(s); });
  if (panel_) {
    touchLayer_ = engine::create<engine::Layer>();
    if (touchLayer_) {
      touchLayer_->setContentSize(visibleSize_);
      panel_->addChild(touchLayer_, 1);
    }
  }
  // Above touchLayer_ at 1, so that widgets inside the picture are offered a touch before the
  // layer that closes the dialog.
  if (picture_) picture_->setLocalZOrder(2);
  UIUtils::adjustRootNode(panel_);
}

// Fills the dialog, or with refreshOnly brings price and button up to date after a change. A
// refresh must skip the figure at the end, since each pass through there adds another RoleSprite
// to the picture.
void SkinInfoLayer::initSkinInfoLayer(const SkinInformation& skin, bool refreshOnly) {
  skin_ = skin;
  DataManager* dm = DataManager::getInstance();
  const int id = skin.skinid;
  // The first price of at least 1 decides, in the order coins, gems, pieces: with needcoin 500 and
  // needgem 20 the dialog shows 500. With none of them the price widgets stay as they were.
  if (skin.needcoin >= 1) {
    if (priceDigits_) priceDigits_->setString(std::to_string(skin.needcoin));
    if (priceIcon_) priceIcon_->setVisible(true);
    if (pieceIcon_) pieceIcon_->setVisible(false);
  } else if (skin.needgem >= 1) {
    if (priceDigits_) priceDigits_->setString(std::to_string(skin.needgem));
    if (priceIcon_) {
      priceIcon_->loadTexture("img_gem.png", TextureResType::Plist);
      priceIcon_->setVisible(true);
    }
    if (pieceIcon_) pieceIcon_->setVisible(false);
  } else if (skin.needpiece >= 1) {
    // Held over needed: 12 pieces out of 30 read "12/30".
    if (pieceDigits_)
      pieceDigits_->setString(std::to_string(dm->getPieceNumBySkinId(id)) + "/" +
                              std::to_string(skin.needpiece));
    if (pieceIcon_) {
      pieceIcon_->loadTexture("card_p_" + std::to_string(id) + ".png", TextureResType::Local);
      pieceIcon_->setVisible(true);
    }
    if (priceIcon_) priceIcon_->setVisible(false);
  }
  if (description_) description_->setString(skin.des);
  if (name_) {
    name_->setString(skin.name);
    engine::Color3B c = DataManager::getSkinNameColor(skin.skintype);
    name_->setTextColor({c.r, c.g, c.b, 255});
  }
  const bool owned = dm->getSkinStatusByIndex(id);
  // Has to come after the price block, which has just made the piece icon visible.
  if (owned && skin.needpiece >= 1 && pieceIcon_) pieceIcon_->setVisible(false);

  // Sets picture, node name and caption together, because the name is what dealButtonTouch acts on
  // and must match what the player sees.
  auto look = [this](const char* image, const char* name, const char* label) {
    if (!actionButton_) return;
    actionButton_->loadTextureNormal(image, TextureResType::Plist);
    actionButton_->loadTexturePressed(image, TextureResType::Plist);
    actionButton_->setName(name);
    if (labelImage_) labelImage_->loadTexture(label, TextureResType::Local);
  };
  // Worn is tested before owned, since a worn skin that is also owned would otherwise offer "use"
  // again.
  if (id == dm->getNowUseSkinIndex())
    look("shop_btn_state_select.png", "useed", "shop_sign_select.png");
  else if (owned)
    look("shop_btn_state_own.png", "use", "shop_sign_own.png");
  else
    look("shop_btn_state_select.png", "buy",
         skin.needpiece >= 1 ? "shop_btn_duihuang.png" : "shop_btn_buy.png");

  if (refreshOnly || !picture_) return;
  RoleSprite* role = RoleSprite::createRole(-1, id, 0, false);
  if (!role) return;
  role->setIsShow(true);
  role->setVisible(true);
  // Small and low enough that the tallest hat (the chef's) stays inside the dialog.
  role->setScale(1.5f);
  role->setIsCanMove(false);
  role->setPosition(175.5f, 150);
  picture_->addChild(role, 2);
}

void SkinInfoLayer::closeLayer() {
  if (closing_) return;  // a second tap while the picture shrinks must not remove twice
  closing_ = true;
  if (picture_ && picture_->getParent())
    UIUtils::hideDialog(picture_->getParent(), "img_skininfo", 0.2f);
  // The wait equals the 0.2 s given to hideDialog: a shorter one would cut the animation off, a
  // longer one would keep the dialog up after it.
  runAction(engine::Sequence::create(
      {engine::DelayTime::create(0.2f),
       engine::CallFunc::create([this] { SceneManager::getInstance()->removeLayer(this); })}));
}

bool SkinInfoLayer::onTouchBegan(engine::Touch*, engine::Event*) {
  closeLayer();
  return true;
}

void SkinInfoLayer::dealButtonClick(engine::Ref*) {
  SoundManager::getInstance()->playBtnClickAudio();
  closeLayer();
}

void SkinInfoLayer::dealButtonTouch(engine::Ref* sender, engine::ui::TouchEventType type) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  if (!button || button->getName() == "useed" || closing_) return;
  using engine::ui::TouchEventType;
  if (type == TouchEventType::Began) {
    press_.press(button);
    return;
  }
  if (type != TouchEventType::Canceled && type != TouchEventType::Ended) return;
  // Runs for a cancelled touch too, so the button gets its size back; a touch with no press to
  // release goes no further and buys nothing.
  if (!press_.release(button)) return;
  if (type != TouchEventType::Ended) return;
  if (button->getName() == "buy") {
    buy();
  } else if (button->getName() == "use") {
    SceneManager::getInstance()->changeSkinBySkinIndex(skin_.skinid);
    // The shop may be gone (a dialog opened by name): the skin is put on all the same.
    if (DataManager::getInstance()->getNowUseSkinIndex() != skin_.skinid) {
      DataManager::getInstance()->setNowUseSkinIndex(skin_.skinid);
      SceneManager::getInstance()->refushMainLayer(true);
    }
    // The worn id now matches this skin, so the button turns into "useed" and a second tap does
    // nothing.
    initSkinInfoLayer(skin_, true);
  }
}

void SkinInfoLayer::buy() {
  // The outcome is sorted in three: a refusal with a message key shows a tip, NoPrice without one
  // ends in silence, and the rest count as owned and refresh the dialog, the coin display and the
  // shop's card.
  const Purchases::SkinBuy result = Purchases::buySkin(skin_);
  SceneManager* hub = SceneManager::getInstance();
  const std::string refusal = Purchases::refusalKey(result);
  if (!refusal.empty()) {
    hub->showTips(refusal, true);
    return;
  }
  if (result == Purchases::SkinBuy::NoPrice) return;
  initSkinInfoLayer(skin_, true);  // bought now, or earlier elsewhere: the button becomes "use"
  hub->refushCoinNum();
  hub->refushShopSkinItemBySkinIndex(skin_.skinid);
}

}  // namespace game
