// OpenBoxLayer: the chest-opening dialog. The chest appears, shrinks and opens; half a second
// later the award shows with the take button, and taking it credits the coins, gems or pieces
// (once, and with the award the profile holds for it: see Purchases).
#pragma once

#include <string>

#include "game/kit/BaseLayer.h"
#include "game/kit/ContentRecords.h"

namespace engine {
class SkeletonAnimation;
namespace ui {
class Button;
class ImageView;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class OpenBoxLayer : public BaseLayer {
 public:
  static OpenBoxLayer* createLayer(TreasureAward award);
  void initUI() override;
  void initBox(TreasureAward award);
  void update(float dt) override;
  void dealButtonClick(engine::Ref* sender);
  void onChestAnimationComplete(const std::string& name);

  const TreasureAward& getAward() const { return award_; }
  engine::ui::Button* getTakeButton() const { return takeButton_; }

 private:
  engine::Node* panel_ = nullptr;
  engine::ui::Button* takeButton_ = nullptr;
  engine::ui::ImageView* icon_ = nullptr;
  engine::ui::Text* awardText_ = nullptr;
  engine::SkeletonAnimation* chest_ = nullptr;
  TreasureAward award_;
  float revealCountdown_ = 0;
  bool taken_ = false;
};

}  // namespace game
