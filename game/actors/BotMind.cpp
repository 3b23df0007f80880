/*
 * Runs a bot's pacing delays down and lets go of its retained targets.
 */
#include "game/actors/BotMind.h"

#include "game/actors/BoxSprite.h"
#include "game/actors/RoleSprite.h"

namespace game {

void BotMind::countDown(float dt) {
  for (float* delay : {&treatDelayTime, &targetChooseDelay, &floowerPlayerDelay, &randomChangerDir,
                       &moveToSafeDelay, &aimDelay, &landingGrace}) {
    // The last step may overshoot: 0.01 less 0.016 rests at -0.006.
    if (*delay > 0) *delay -= dt;
  }
}

void BotMind::forgetTargets() {
  targetRole = nullptr;
  targetBox = nullptr;
}

}  // namespace game
