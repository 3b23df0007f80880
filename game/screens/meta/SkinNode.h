// SkinNode: one skin card of the shop and of the pre-match choice.
//
// The card shows the skin's character, name, optional description, and one state, chosen in this
// order: worn ("useed"), owned ("use"), offered for a trial (choice mode: the "ads" button), for
// coins, for gems, for pieces. The card body ("select", tagged with the skin id) opens the
// details; the state buttons carry the same handler and tag, and their names tell the handler
// what a touch means. A card follows the profile only when set up or refreshed.
//
//   SkinNode* card = SkinNode::createSkinNode(12, handler, false, false);
//   ... the skin was bought ...
//   card->refushSkin();
#pragma once

#include "engine/scene/node.h"
#include "engine/ui/widget.h"
#include "game/kit/ContentRecords.h"

namespace engine::ui {
class Button;
class ImageView;
class Text;
class TextAtlas;
}  // namespace engine::ui

namespace game {

class RoleSprite;

class SkinNode : public engine::Node {
 public:
  static SkinNode* createSkinNode(int skinId, engine::ui::TouchCallback handler, bool showDes,
                                  bool choiceMode);
  bool init();
  void initUI();
  void initSkinNode(int skinId, engine::ui::TouchCallback handler, bool showDes, bool choiceMode);
  void refushSkin();
  void setUseStatus(bool inUse);
  SkinInformation getSkinInformation() const { return skin_; }

  int getSkinId() const { return skinId_; }
  bool getIsOwned() const { return owned_; }
  bool getIsInUse() const { return inUse_; }
  // The name of the state button ("useed", "use", "select"); empty without a layout.
  std::string getStateName() const;
  engine::ui::Button* getStateButton() const { return stateButton_; }
  engine::ui::Button* getPriceGroup() const { return priceGroup_; }
  engine::ui::Button* getPieceGroup() const { return pieceGroup_; }
  engine::ui::Button* getTrialButton() const { return trialButton_; }
  engine::ui::TextAtlas* getPriceDigits() const { return priceDigits_; }
  engine::ui::TextAtlas* getPieceDigits() const { return pieceDigits_; }
  engine::ui::ImageView* getCardBody() const { return cardBody_; }

 private:
  void computeOwned();
  void showWorn();
  void showOwned();
  // The not-owned states; piece digits with the pieces held ("3/10") or only the need ("10").
  void showOffer(bool piecesHeld);

  engine::ui::ImageView* cardBody_ = nullptr;
  engine::ui::ImageView* sign_ = nullptr;
  engine::ui::ImageView* priceIcon_ = nullptr;
  engine::ui::ImageView* pieceIcon_ = nullptr;
  engine::ui::TextAtlas* priceDigits_ = nullptr;
  engine::ui::TextAtlas* pieceDigits_ = nullptr;
  engine::ui::Text* name_ = nullptr;
  engine::ui::Text* description_ = nullptr;
  engine::ui::Button* stateButton_ = nullptr;
  engine::ui::Button* priceGroup_ = nullptr;
  engine::ui::Button* pieceGroup_ = nullptr;
  engine::ui::Button* trialButton_ = nullptr;
  int skinId_ = 0;
  bool owned_ = false;
  bool inUse_ = false;
  bool choiceMode_ = false;
  SkinInformation skin_;
};

}  // namespace game
