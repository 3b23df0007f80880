// DeathNotice: the short notice that says what knocked the player out, between the death and the
// end panel ("Knocked out by Vialluk with the Rocket", "Knocked out by the poison gas").
//
// deathNoticeText() words a PlayerDeath from the general dictionary ("ui_death_by" with the
// killer's name and the weapon's, or the one of them that is known; "ui_death_gas",
// "ui_death_strike"), in the profile's language;
// the end panel shows the same words. The node is a banner on a dark plate that pops in at the
// screen's middle, a little above the player; it draws only.
//
//   DeathNotice* notice = DeathNotice::createDeathNotice(deathNoticeText(death));
//   screen->addChild(notice, 50);
//
// Design units; place and scale it like any HUD node.
#pragma once

#include <string>

#include "engine/scene/node.h"
#include "game/kit/PlayerDeath.h"

namespace game {

std::string deathNoticeText(const PlayerDeath& death);

class DeathNotice : public engine::Node {
 public:
  static DeathNotice* createDeathNotice(const std::string& text);
  bool init(const std::string& text);
  const std::string& getText() const { return text_; }

 private:
  std::string text_;
};

}  // namespace game
