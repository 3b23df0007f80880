/*
 * Draws one skin as a card with its frame, name, figure and a state: worn, owned or on offer.
 * initUI finds the widgets, initSkinNode fills them and hangs the caller's touch handler on them,
 * and later changes come through refushSkin or setUseStatus. The handler can read the skin from a
 * widget's tag and the action from its node name, so the state button is renamed along with its
 * look. A widget missing from the layout is passed over, which leaves a card without that part.
 */
#include "game/screens/meta/SkinNode.h"

#include <algorithm>

#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_atlas.h"
#include "game/actors/RoleSprite.h"
#include "game/data/DataManager.h"
#include "game/kit/UIUtils.h"

namespace game {

using engine::ui::Button;
using engine::ui::TextureResType;

namespace {

// The widest a skin name is drawn: the card (180) less its rounded frame.
constexpr float kNameWidth = 160;

void show(engine::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}

// ShopLayer acts on "use" and ignores "useed", so an image set without its name would promise the
// wrong action.
void setStateLook(Button* button, const char* image, const char* name) {
  if (!button) return;
  button->loadTextureNormal(image, TextureResType::Plist);
  button->loadTextureDisabled(image, TextureResType::Plist);
  button->setName(name);
}

}  // namespace

SkinNode* SkinNode::createSkinNode(int skinId, engine::ui::TouchCallback handler, bool showDes,
                                   bool choiceMode) {
  auto* card = engine::create<SkinNode>();
  if (card) card->initSkinNode(skinId, std::move(handler), showDes, choiceMode);
  return card;
}

bool SkinNode::init() {
  if (!engine::Node::init()) return false;
  initUI();
  return true;
}

void SkinNode::initUI() {
  engine::Node* root = UIUtils::loadLayout("SkinNode.csb");
  if (!root) return;
  addChild(root);
  cardBody_ = UIUtils::seekNodeByName<engine::ui::ImageView>(root, "img_skin");
  sign_ = UIUtils::seekNodeByName<engine::ui::ImageView>(root, "img_select");
  priceIcon_ = UIUtils::seekNodeByName<engine::ui::ImageView>(root, "img_coin");
  pieceIcon_ = UIUtils::seekNodeByName<engine::ui::ImageView>(root, "img_piece");
  priceDigits_ = UIUtils::seekNodeByName<engine::ui::TextAtlas>(root, "atlasLabel_coin");
  pieceDigits_ = UIUtils::seekNodeByName<engine::ui::TextAtlas>(root, "atlasLabel_piece");
  name_ = UIUtils::seekNodeByName<engine::ui::Text>(root, "text_name");
  description_ = UIUtils::seekNodeByName<engine::ui::Text>(root, "text_des");
  stateButton_ = UIUtils::seekNodeByName<Button>(root, "btn_select");
  priceGroup_ = UIUtils::seekNodeByName<Button>(root, "btn_coin");
  pieceGroup_ = UIUtils::seekNodeByName<Button>(root, "btn_piece");
  trialButton_ = UIUtils::seekNodeByName<Button>(root, "btn_free");
  if (trialButton_) trialButton_->setName("ads");
  // Stands until setStateLook renames the button, so a skin that has been on offer since its card
  // was made reports "select".
  if (stateButton_) stateButton_->setName("select");
}

std::string SkinNode::getStateName() const {
  return stateButton_ ? stateButton_->getName() : std::string();
}

// Order matters: computeOwned reads skinId_ and choiceMode_, and the frame, name and price read
// skin_. A skintype outside 0..7 is clamped for the frame, so 9 gets card_frame_7.png.
void SkinNode::initSkinNode(int skinId, engine::ui::TouchCallback handler, bool showDes,
                            bool choiceMode) {
  skinId_ = skinId;
  choiceMode_ = choiceMode;
  if (cardBody_) {
    cardBody_->setTouchEnabled(true);
    cardBody_->addTouchEventListener(handler);
    // Lets a touch that starts on a card reach the list behind it as well, so the list can be
    // dragged from there.
    cardBody_->setSwallowTouches(false);
    cardBody_->setName("select");
    cardBody_->setTag(skinId);
  }
  for (Button* b : {stateButton_, trialButton_}) {
    if (!b) continue;
    b->addTouchEventListener(handler);
    b->setTag(skinId);
  }
  DataManager* dm = DataManager::getInstance();
  skin_ = dm->getSkinInformationBySkinId(skinId);
  computeOwned();
  // The card's frame tells the rarity class at a glance.
  if (cardBody_)
    cardBody_->loadTexture(
        "card_frame_" + std::to_string(std::clamp(skin_.skintype, 0, 7)) + ".png",
        TextureResType::Plist);

  if (name_) {
    name_->setString(skin_.name);
    engine::Color3B c = DataManager::getSkinNameColor(skin_.skintype);
    name_->setTextColor({c.r, c.g, c.b, 255});
    name_->enableOutline({0, 0, 0, 255}, 2);
    // A long name ("Quick-Draw Cowboy") is drawn smaller rather than past the card's edges.
    const float width = name_->getContentSize().width;
    // A width of 200 gives 160 / 200 = 0.8; a name that fits keeps scale 1 and is not enlarged.
    name_->setScale(width > kNameWidth ? kNameWidth / width : 1.0f);
  }
  if (description_) {
    description_->setString(skin_.des);
    description_->setVisible(showDes);
  }

  if (skinId == dm->getNowUseSkinIndex()) {
    inUse_ = true;
    setStateLook(stateButton_, "shop_bg_select.png", "useed");
    if (sign_) sign_->loadTexture("shop_sign_select.png", TextureResType::Local);
  } else if (owned_) {
    setStateLook(stateButton_, "shop_bg_own.png", "use");
    if (sign_) sign_->loadTexture("shop_sign_own.png", TextureResType::Local);
    show(trialButton_, false);
    inUse_ = false;
  } else {
    showOffer(true);
  }

  RoleSprite* role = RoleSprite::createRole(-1, skinId, 0, false);
  if (role && cardBody_) {
    role->setVisible(true);
    role->setIsShow(true);
    role->setScale(1.3f);
    role->setIsCanMove(false);
    role->setPosition(89, 100);
    cardBody_->addChild(role, 5);
  }
  if (name_) name_->setLocalZOrder(6);
}

void SkinNode::computeOwned() {
  DataManager* dm = DataManager::getInstance();
  // Ids above 30 and cards in choice mode are judged by getFreeSkinByIndex, the others by
  // getSkinStatusByIndex: id 12 takes the second way in the shop and the first in choice mode.
  owned_ = (skinId_ > 30 || choiceMode_) ? dm->getFreeSkinByIndex(skinId_)
                                         : dm->getSkinStatusByIndex(skinId_);
}

// Shows what the skin costs, or in choice mode the trial button. Coins go before gems and gems
// before pieces, the order SkinInfoLayer uses too, so card and dialog show the same price. With
// piecesHeld a skin at 12 of 30 pieces reads "12/30", without it just "30".
void SkinNode::showOffer(bool piecesHeld) {
  DataManager* dm = DataManager::getInstance();
  inUse_ = false;
  if (choiceMode_) {
    show(trialButton_, true);
  } else if (skin_.needcoin >= 1) {
    if (priceDigits_) priceDigits_->setString(std::to_string(skin_.needcoin));
    show(priceGroup_, true);
    show(pieceGroup_, false);
  } else if (skin_.needgem >= 1) {
    if (priceDigits_) priceDigits_->setString(std::to_string(skin_.needgem));
    if (priceIcon_) priceIcon_->loadTexture("img_gem.png", TextureResType::Plist);
    show(priceGroup_, true);
    show(pieceGroup_, false);
  } else if (skin_.needpiece >= 1) {
    if (pieceDigits_)
      pieceDigits_->setString(piecesHeld ? std::to_string(dm->getPieceNumBySkinId(skinId_)) + "/" +
                                               std::to_string(skin_.needpiece)
                                         : std::to_string(skin_.needpiece));
    if (pieceIcon_)
      pieceIcon_->loadTexture("card_p_" + std::to_string(skinId_) + ".png", TextureResType::Local);
    show(priceGroup_, false);
    show(pieceGroup_, true);
  }
  show(stateButton_, false);
}

void SkinNode::showWorn() {
  inUse_ = true;
  setStateLook(stateButton_, "shop_bg_select.png", "useed");
  if (sign_) sign_->loadTexture("shop_sign_select.png", TextureResType::Local);
}

void SkinNode::showOwned() {
  inUse_ = false;
  setStateLook(stateButton_, "shop_bg_own.png", "use");
  if (sign_) sign_->loadTexture("shop_sign_own.png", TextureResType::Local);
}

void SkinNode::refushSkin() {
  computeOwned();
  // Worn or owned, either ends the offer: price, pieces and trial button go, and the state button
  // that showOffer hid comes back.
  if (skinId_ == DataManager::getInstance()->getNowUseSkinIndex() || owned_) {
    if (skinId_ == DataManager::getInstance()->getNowUseSkinIndex())
      showWorn();
    else
      showOwned();
    show(priceGroup_, false);
    show(pieceGroup_, false);
    show(stateButton_, true);
    show(trialButton_, false);
    return;
  }
  showOffer(false);
}

// Takes the caller's word without asking DataManager, and false means owned, not on offer. It does
// not bring back a hidden state button, so it suits cards that already show one; refushSkin is the
// way for a skin just bought.
void SkinNode::setUseStatus(bool inUse) {
  if (inUse)
    showWorn();
  else
    showOwned();
}

}  // namespace game
