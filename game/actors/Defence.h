// Defence: the health a hit takes from a role after the role's defence.
//
// A role's defence (the skin attribute att_defense, a percentage) takes its share off every hit,
// the result truncated towards zero: defence 30 turns a hit of 100 into 70 and one of 7 into 4.
// A defence above 100 would turn the hit into healing; such a hit takes a flat 30 instead.
// A negative defence adds to the hit. The rule only computes: RoleSprite::getHurt applies the
// result to the health and then refreshes the bar and the damage number.
//
//   const int lost = damageAfterDefence(120, victim->getSkinInfo().att_defense);
#pragma once

namespace game {

// The health lost to `damage` (health points) against `defencePercent`; never negative, and
// clamped to the int range for any inputs.
int damageAfterDefence(int damage, int defencePercent);

}  // namespace game
