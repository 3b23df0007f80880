// ChooseLayer: the choice before a match. Five cards: the worn skin first, then four skins
// offered for a one-match trial, drawn from the skins the player does not own (21..30) and the
// trial-only skins (31..34). A trial is granted by a rewarded video; the chosen skin is worn in
// the next match only. Below the cards, one tab per difficulty level ("btn_level_recruit", ...)
// shows the profile's level and changes it; after three matches at Recruit a line suggests
// Standard, once per profile. "btn_start" opens the prepare area.
//
//   SceneManager::getInstance()->addDialog(ChooseLayer::createLayer());
#pragma once

#include <array>
#include <vector>

#include "engine/ui/widget.h"
#include "game/data/Difficulty.h"
#include "game/kit/BaseLayer.h"
#include "game/kit/PressFeedback.h"

namespace engine::ui {
class Button;
class ScrollView;
}  // namespace engine::ui

namespace game {

class SkinNode;

class ChooseLayer : public BaseLayer {
 public:
  static ChooseLayer* createLayer();
  bool init();
  void initData() override;
  void initUI() override;

  void initChooseRole();
  // The four trial offers drawn from the pool (ids 21..30 not owned, then 31..34).
  static std::vector<int> drawOffers();
  int getSkinIndex(int skinId) const;
  void changeSkinBySkinIndex(int skinId);
  void refushSkinItemBySkinIndex(int skinId);
  void dealButtonClick(engine::Ref* sender);
  void dealButtonTouch(engine::Ref* sender, engine::ui::TouchEventType type);

  const std::vector<int>& getShownSkins() const { return shownSkins_; }
  // The player's choice of level (kept in the profile); the tabs follow.
  void chooseDifficulty(Difficulty d);
  SkinNode* getCard(int position) const;
  int getChosenPosition() const { return chosenPosition_; }
  bool getIsAllCardsMade() const { return allCardsMade_; }

 private:
  void createCard(int k);
  void initDifficulty(engine::Node* root);
  void showDifficulty();

  engine::Node* panel_ = nullptr;
  engine::ui::ScrollView* cardList_ = nullptr;
  std::array<SkinNode*, 5> cards_{};  // children of the card list
  int chosenPosition_ = 0;
  bool allCardsMade_ = false;
  std::vector<int> shownSkins_;
  PressFeedback press_;
  std::array<engine::ui::Button*, 3> levelTabs_{};  // by difficulty code; children of the root
};

}  // namespace game
