/*
 * Runs the pre-match choice: draws the trial offers, builds one card for each shown skin, and
 * answers the card, level, start and back buttons. drawOffers feeds shownSkins_, and createCard(k)
 * turns entry k into cards_[k], so a position means the same skin in both. Level and trial choices
 * are written to DataManager as soon as they are made, and the trial choice is put back to -1 at
 * opening and on leaving. Touch presses are ignored until the last card's turn has set
 * allCardsMade_.
 */
#include "game/screens/meta/ChooseLayer.h"

#include <algorithm>

#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/data/DataManager.h"
#include "game/kit/AdsUtils.h"
#include "game/kit/Random.h"
#include "game/kit/SceneManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/UIUtils.h"
#include "game/screens/meta/SkinNode.h"

namespace game {
namespace {

// Matches played before the choice screen suggests moving on from Recruit.
constexpr int kMatchesBeforeSuggestion = 3;
// The layout's tab of each level, by difficulty code.
constexpr const char* kLevelTabs[] = {"btn_level_recruit", "btn_level_standard",
                                      "btn_level_veteran"};

}  // namespace

ChooseLayer* ChooseLayer::createLayer() {
  return createNamedLayer<ChooseLayer>("ChooseLayer");
}

bool ChooseLayer::init() {
  if (!BaseLayer::init()) return false;
  DataManager::getInstance()->setNowChooseFreeSkinIndex(-1);
  return true;
}

void ChooseLayer::initData() {
  allCardsMade_ = false;
  chosenPosition_ = 0;
  DataManager::getInstance()->setNowChooseFreeSkinIndex(-1);
}

void ChooseLayer::initUI() {
  engine::Node* root = UIUtils::loadLayout("ChooseLayer.csb");
  if (!root) return refuseToOpen();
  addChild(root);
  panel_ = UIUtils::seekNodeByName(root, "panel_choose");
  UIUtils::adjustRootNode(panel_);
  UIUtils::initButtonClick(root, "btn_back", [this](engine::Ref* s) { dealButtonClick(s); });
  UIUtils::initButtonTouch(root, "btn_start", [this](engine::Ref* s, engine::ui::TouchEventType t) {
    dealButtonTouch(s, t);
  });
  cardList_ =
      dynamic_cast<engine::ui::ScrollView*>(UIUtils::seekNodeByName(root, "scrollView_choose"));
  if (auto* t = dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(root, "text_start")))
    t->setString(DataManager::getInstance()->getStringByName("text_start"));
  initDifficulty(root);
  initChooseRole();
}

void ChooseLayer::initDifficulty(engine::Node* root) {
  for (Difficulty d : kDifficulties) {
    levelTabs_[difficultyCode(d)] =
        UIUtils::initButtonClick(root, kLevelTabs[difficultyCode(d)], [this, d](engine::Ref*) {
          SoundManager::getInstance()->playBtnClickAudio();
          chooseDifficulty(d);
        });
  }
  showDifficulty();
  DataManager* dm = DataManager::getInstance();
  // Two matches played show nothing, three do, and only while the level is still Recruit. The
  // profile is marked inside the lookup, so a layout without the line leaves the suggestion
  // unspent.
  if (dm->getTotalPlayTimes() >= kMatchesBeforeSuggestion &&
      dm->getDifficulty() == Difficulty::Recruit && !dm->getIsStandardSuggested()) {
    if (engine::Node* line = UIUtils::seekNodeByName(root, "img_level_suggest")) {
      line->setVisible(true);
      dm->setIsStandardSuggested();
    }
  }
}

void ChooseLayer::chooseDifficulty(Difficulty d) {
  DataManager::getInstance()->setDifficulty(d);
  showDifficulty();
}

// Reads the level back from the profile instead of taking it as an argument, so the tabs show what
// was stored. A tab the layout lacks is null and skipped.
void ChooseLayer::showDifficulty() {
  const Difficulty chosen = DataManager::getInstance()->getDifficulty();
  for (Difficulty d : kDifficulties)
    if (engine::ui::Button* tab = levelTabs_[difficultyCode(d)])
      tab->loadTextures(d == chosen ? "btn_orange_s.png" : "btn_blue_s.png",
                        d == chosen ? "btn_orange_s_p.png" : "btn_blue_s_p.png", "",
                        engine::ui::TextureResType::Plist);
}

// Draws without replacement. The pool holds at least the four ids 31..34, so there are four
// different offers even for a player who owns all of 21..30; that player gets 31..34 in random
// order.
std::vector<int> ChooseLayer::drawOffers() {
  DataManager* dm = DataManager::getInstance();
  std::vector<int> pool;
  for (int id = 21; id <= 30; ++id)
    if (!dm->getSkinStatusByIndex(id)) pool.push_back(id);
  for (int id = 31; id <= 34; ++id) pool.push_back(id);
  std::vector<int> offers;
  for (int k = 0; k < 4 && !pool.empty(); ++k) {
    const int n = int(pool.size());
    // Keeps the index inside the pool even if the draw came out as n itself.
    const int index = std::min(randomIndex(n), n - 1);
    const int id = pool[index];
    offers.push_back(id);
    // Takes the drawn id out so that it cannot be offered twice.
    pool.erase(std::remove(pool.begin(), pool.end(), id), pool.end());
  }
  return offers;
}

void ChooseLayer::initChooseRole() {
  // The worn skin goes first because position 0 is where chosenPosition_ starts.
  shownSkins_ = {DataManager::getInstance()->getNowUseSkinIndex()};
  for (int id : drawOffers()) shownSkins_.push_back(id);
  // Each card has its own timer key, "card0", "card1" and so on, so one timer does not stand in
  // for another. With five skins the delays run from 0 to 0.2 seconds.
  for (int k = 0; k < int(shownSkins_.size()); ++k)
    scheduleOnce([this, k](float) { createCard(k); }, 0.05f * k, "card" + std::to_string(k));
  if (cardList_) cardList_->setScrollBarEnabled(false);
}

// Does nothing for a position out of range or already filled, so a repeated call cannot add a
// second card. Cards stand 195 apart: position 0 at x 110, position 4 at 890.
void ChooseLayer::createCard(int k) {
  if (k < 0 || k >= int(shownSkins_.size()) || cards_[k]) return;
  SkinNode* card = SkinNode::createSkinNode(
      shownSkins_[k],
      [this](engine::Ref* s, engine::ui::TouchEventType t) { dealButtonTouch(s, t); }, true,
      k != 0);
  if (card && cardList_) {
    card->setPosition(110 + k * 195, 200);
    cardList_->addChild(card);
    cards_[k] = card;
  }
  // Tied to the last position, not to the card's success: presses are accepted from here on even
  // if a card could not be made.
  if (k == int(shownSkins_.size()) - 1) {
    allCardsMade_ = true;
    AdsUtils::getInstance()->showIns();
  }
}

// Null for a position out of range and also for a card whose timer has not run yet, so callers
// check the result.
SkinNode* ChooseLayer::getCard(int position) const {
  return position >= 0 && position < 5 ? cards_[position] : nullptr;
}

// An id that is not shown gives 0, the worn skin's card.
int ChooseLayer::getSkinIndex(int skinId) const {
  for (int k = 0; k < int(shownSkins_.size()); ++k)
    if (shownSkins_[k] == skinId) return k;
  return 0;
}

// The old card is unmarked before the new one is marked, so choosing the same card again leaves it
// marked. chosenPosition_ moves last because it is still needed to find the old card.
void ChooseLayer::changeSkinBySkinIndex(int skinId) {
  const int p = getSkinIndex(skinId);
  DataManager::getInstance()->setNowChooseFreeSkinIndex(skinId);
  if (SkinNode* old = getCard(chosenPosition_)) old->setUseStatus(false);
  if (SkinNode* card = getCard(p)) card->setUseStatus(true);
  chosenPosition_ = p;
}

void ChooseLayer::refushSkinItemBySkinIndex(int skinId) {
  if (SkinNode* card = getCard(getSkinIndex(skinId))) card->refushSkin();
  changeSkinBySkinIndex(skinId);
}

void ChooseLayer::dealButtonTouch(engine::Ref* sender, engine::ui::TouchEventType type) {
  auto* widget = dynamic_cast<engine::Node*>(sender);
  if (!widget) return;
  const std::string name = widget->getName();
  // A touch on the card's body gives the click sound but does not shrink it.
  const bool body = name == "select";
  using engine::ui::TouchEventType;
  if (type == TouchEventType::Began) {
    if (!allCardsMade_) return;
    SoundManager::getInstance()->playBtnClickAudio();
    if (!body) press_.press(widget);
    return;
  }
  if (type != TouchEventType::Canceled && type != TouchEventType::Ended) return;
  // Only a press that began once the cards were all there shrank its button.
  if (!press_.release(widget)) return;
  if (type != TouchEventType::Ended) return;
  DataManager* dm = DataManager::getInstance();
  // Nothing is handed to the next layer: level and skin are already in DataManager.
  if (name == "btn_start") {
    SceneManager::getInstance()->addLayerByName("PrepareLayer");
  } else if (name == "use") {
    changeSkinBySkinIndex(widget->getTag());
  } else if (name == "ads") {
    // dealGiftBuy takes no skin id, so the one from the button's tag has to be stored before the
    // call.
    dm->setNowAdsFreeSkinIndex(widget->getTag());
    dm->dealGiftBuy(11);
  }
}

void ChooseLayer::dealButtonClick(engine::Ref*) {
  SoundManager::getInstance()->playBtnClickAudio();
  // Leaving by the back button drops a trial chosen here.
  DataManager::getInstance()->setNowChooseFreeSkinIndex(-1);
  SceneManager::getInstance()->removeLayer(this);
}

}  // namespace game
