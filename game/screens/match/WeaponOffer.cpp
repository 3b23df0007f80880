#include "game/screens/match/WeaponOffer.h"

#include <string>

#include "engine/actions/ease.h"
#include "engine/actions/interval.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/kit/UIUtils.h"

namespace game {

void showWeaponOffer(engine::Node* root, const WeaponInformation& weapon) {
  auto* button = UIUtils::seekNodeByName<engine::ui::Button>(root, "btn_weapon");
  if (!button) return;
  button->loadTextureNormal("ui_weapon_" + std::to_string(weapon.weaponid) + ".png",
                            engine::ui::TextureResType::Plist);
  if (auto* name = UIUtils::seekNodeByName<engine::ui::Text>(root, "text_weaponname"))
    name->setString(weapon.name);
  button->setVisible(true);
  button->stopAllActions();
  button->setScale(0.5f);
  button->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.25f, 1)));
  if (engine::Node* plate = UIUtils::seekNodeByName(root, "img_weaponbg")) {
    plate->stopAllActions();
    plate->setPositionX(-50);
    plate->runAction(
        engine::EaseBackOut::create(engine::MoveBy::create(0.25f, engine::Vec2(-50, 0))));
  }
}

}  // namespace game
