// BotMind: what a bot has in mind: the task it is busy with (a BotState), the role and the box it
// aims at, and the delays that pace its choices. Every role carries one; the player's uses only
// the landing grace and the search for the nearest weapon (its arrow's target).
//
//   mind.countDown(dt);                                   // each frame of a role that can move
//   if (mind.status == BotState::GoingToBox && !mind.targetBox) mind.status = BotState::Roaming;
//
// Delays are seconds; the role's update counts the paced ones down while they are above 0, and
// the steering rules (game/world/BotSteering.cpp) set them again.
//
// Ownership: the targets are retained; forgetTargets() lets go of them (a death, a cleanup), so two
// bots aiming at each other never keep each other alive.
#pragma once

#include "engine/base/ref.h"
#include "engine/math/geometry.h"
#include "game/actors/BotState.h"

namespace game {

class BoxSprite;
class RoleSprite;

struct BotMind {
  int status = BotState::Roaming;
  engine::RefPtr<RoleSprite> targetRole;  // the chosen opponent; dropped once it is dead
  engine::RefPtr<BoxSprite> targetBox;    // the box it walks to
  bool isCanFindBox = true;
  // Paced choices, counted down by countDown().
  float targetChooseDelay = 1;
  float randomChangerDir = 0;    // until it changes its walking direction at random
  float floowerPlayerDelay = 0;  // until it turns to follow (Floower) the player
  float aimDelay = 0;            // before it fires at the target it has just taken
  float landingGrace = 0;        // the player's: after landing, bots leave him alone
  float moveToSafeDelay = 0;
  float treatDelayTime = 0;
  // Counted down by the box search itself (only while the bot may look for a box).
  float findBoxDelay = 0;
  // The player's: the nearest weapon pickup his arrow points at, looked up again each second.
  engine::Vec2 targetWeaponPos;
  float chooseTargetWeaponDelay = 0;

  void countDown(float dt);
  void forgetTargets();
};

}  // namespace game
