// The offer of a weapon lying within reach, as the battle and the prepare area show it: the
// weapon's picture on the take button "btn_weapon", its name in "text_weaponname", the button
// popping in and its plate "img_weaponbg" sliding out beside it.
#pragma once

#include "engine/scene/node.h"
#include "game/kit/ContentRecords.h"

namespace game {

// Shows the offer in a screen's layout root; does nothing without the take button.
void showWeaponOffer(engine::Node* root, const WeaponInformation& weapon);

}  // namespace game
