// BotState: what a bot is busy with, as RoleSprite::getRoleAIStatus holds it.
//
// The numbers are the design's own (the status is an int in the role's interface), so the
// values are fixed. The steering (BotSteering.cpp) chooses among them; the role's own update,
// the movement and the supply rules fall back to Roaming when the box or role a state is about
// is gone.
//
//   if (bot->getRoleAIStatus() == BotState::GoingToBox) bot->setRoleAIStatus(BotState::Roaming);
#pragma once

namespace game {

struct BotState {
  enum Kind : int {
    GoingToBox = 1,  // walking to the box in getTargetBox()
    OpeningBox = 2,  // standing still at the box in getNewOpenBox()
    Roaming = 3,     // free: wandering, looking for weapons, boxes and roles
    Attacking = 4,   // chasing and firing at getTargetRole()
    Fleeing = 5,     // running from getTargetRole() with low health
  };
};

}  // namespace game
