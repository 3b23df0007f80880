/*
 * Chooses whom a bot fights and which way it walks. For targets, checkAITargetCandidate takes one
 * role at a time and keeps the nearest fitting one in the search, then dealAITarget turns the
 * result into a target and a status. changeAiDirection reads that status and target to set the
 * heading. The state between calls lives on the RoleSprite, above all its AI status and its
 * delays, where zero or less means run out. A bot busy with a box keeps that status when a target
 * turns up.
 */
#include "game/world/BotSteering.h"

#include "engine/math/geometry.h"
#include "game/actors/BoxSprite.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/RoleSprite.h"
#include "game/data/Difficulty.h"
#include "game/kit/Random.h"
#include "game/kit/UIUtils.h"
#include "game/world/Heading.h"
#include "game/world/SpriteManager.h"

namespace game {
namespace {

using engine::Vec2;

constexpr float kLowHealth = 200;
constexpr float kJitterRadians = 22.5f * engine::kPi / 180;
constexpr float kCloseChase = 500;
constexpr float kBoxSeekMinDistance = 80;
constexpr int kMaxLevelSeekingBoxes = 19;
constexpr float kNoWeaponFarther = 10000;

bool busyWithBox(int status) {
  return status == BotState::GoingToBox || status == BotState::OpeningBox;
}

// A fresh draw in [lo, hi): the wait before a bot turns again.
float delayIn(float lo, float hi) {
  // The low bound may be negative: a draw of zero or less has already run out, so delayIn(-1, 5)
  // sometimes lets the bot turn again at the next call.
  return float(randomUnit() * (hi - lo) + lo);
}

float jitter() {
  return float((2 * randomUnit() - 1) * kJitterRadians);
}

}  // namespace

bool BotSteering::playerTakenByOthers(RoleSprite* bot, RoleSprite* player) const {
  const int limit = matchTuning().botsOnPlayerAtOnce;
  // A bot already after the player is not refused, or a full group would drop its target. With a
  // limit of 2 and two bots on the player, a third is turned away.
  if (limit == kAnyNumberOfBots || bot->getTargetRole() == player) return false;
  int taken = 0;
  for (RoleSprite* role : world_.getRoles())
    if (role->getTargetRole() == player) ++taken;
  return taken >= limit;
}

// No reach while the choice delay runs, so candidates are ignored and the present target stays.
float BotSteering::targetReach(const RoleSprite* bot) {
  return bot->getTargetChooseDelay() > 0 ? 0 : AITargetSearch::kSight;
}

void BotSteering::checkAITargetCandidate(RoleSprite* bot, RoleSprite* candidate,
                                         AITargetSearch& search) const {
  if (targetReach(bot) <= 0) return;
  if (!candidate->getIsAlive() || candidate->getIsHide()) return;
  const DifficultyTuning& tuning = matchTuning();
  const float d = bot->getPosition().distance(candidate->getPosition());
  const bool isPlayer = candidate == world_.getPlayerRole();
  // Grass hides a candidate, except that the player is still seen by a bot that is with the player
  // or closer than botSightIntoGrass.
  if (candidate->getIsInGrass() &&
      !(isPlayer && (bot->getIsWithPlayer() || d < tuning.botSightIntoGrass))) {
    return;
  }
  if (candidate == bot) return;
  if (candidate->getLandingGrace() > 0) return;
  if (isPlayer && (d >= tuning.botSightOfPlayer || playerTakenByOthers(bot, candidate))) return;
  if (d < search.targetDistance &&
      !world_.checkCollisionTwoPoint(candidate->getPosition(), bot->getPosition())) {
    search.targetDistance = d;
    search.target = candidate;
  }
}

void BotSteering::dealAITarget(RoleSprite* bot, const AITargetSearch& search) const {
  RoleSprite* target = search.target;
  if (!target) {
    if (bot->getTargetChooseDelay() <= 0) bot->setTargetRole(nullptr);
    return;
  }
  bot->setTargetChooseDelay(1);
  if (bot->getTargetRole() != target) {
    bot->setTargetRole(target);
    bot->setRandomChangerDir(0);
    bot->setAimDelay(matchTuning().botReaction);
  }
  const float d = bot->getPosition().distance(target->getPosition());
  // An armed bot with 150 health flees a target with 180 but stands against one with 150; with 201
  // it stands against both.
  bool flee;
  if (bot->getWeaponId() == 0) {
    flee = true;
  } else if (bot->getCurrHp() > kLowHealth) {
    flee = false;
  } else {
    flee = target->getCurrHp() > bot->getCurrHp();
  }
  const int status = bot->getRoleAIStatus();
  if (busyWithBox(status)) return;
  if (flee) {
    if (d < search.threatDistance) bot->setRoleAIStatus(BotState::Fleeing);
  } else if (!target->getIsAI()) {
    bot->setRoleAIStatus(BotState::Attacking);
  }
}

// The first matching reason wins: a push off something, a box, the safe centre, the player, then
// the target or a wander. The turns to the safe centre and to the player have delays of their own
// and come before the turn wait is tested, so they can cut a heading short.
void BotSteering::changeAiDirection(RoleSprite* bot, Vec2 deflection) const {
  if (!bot->getIsAlive()) return;
  const Vec2 at = bot->getPosition();
  if (deflection.length() > 0) {
    bot->setMoveDirection(headingOf(deflection * -1));
    bot->setRandomChangerDir(delayIn(-1, 5));
    // The way to the box is given up, and setting the flag again lets checkCollisionBox pick a box
    // later, since it clears the flag with each pick.
    if (bot->getRoleAIStatus() == BotState::GoingToBox) {
      bot->setRoleAIStatus(BotState::Roaming);
      bot->setTargetBox(nullptr);
      bot->setIsCanFindBox(true);
    }
    return;
  }
  const int status = bot->getRoleAIStatus();
  if (busyWithBox(status)) return;
  if (bot->getMoveToSafeDelay() <= 0) {
    bot->setMoveToSafeDelay(delayIn(3, 8));
    bot->setMoveDirection(headingOf(world_.getSafeCenterPoint() - at));
    bot->setRandomChangerDir(delayIn(-1, 5));
    return;
  }
  RoleSprite* player = world_.getPlayerRole();
  if (bot->getFloowerPlayerDelay() <= 0 && player && player->getLandingGrace() <= 0) {
    const float wait = matchTuning().botFollowPlayerWait;
    bot->setFloowerPlayerDelay(delayIn(5 * wait, 10 * wait));
    changeDirectionToPoint(bot, player->getPosition(), true);
    bot->setRandomChangerDir(delayIn(-2, 8));
    return;
  }
  if (bot->getRandomChangerDir() > 0) return;
  RoleSprite* target = bot->getTargetRole();
  if (status == BotState::Attacking && target) {
    Vec2 p = target->getPosition();
    if (p.distance(at) <= kCloseChase) p = UIUtils::getRotateByPoint(p, at, jitter());
    changeDirectionToPoint(bot, p, true);
    bot->setRandomChangerDir(delayIn(0, 4));
    return;
  }
  if (status == BotState::Fleeing && target) {
    changeDirectionToPoint(bot, UIUtils::getRotateByPoint(target->getPosition(), at, jitter()),
                           false);
    return;
  }
  changeCenterDirection(bot);
}

void BotSteering::changeDirectionToPoint(RoleSprite* bot, Vec2 target, bool toward) const {
  const Vec2 at = bot->getPosition();
  bot->setMoveDirection(headingOf(toward ? target - at : at - target));
  bot->setRandomChangerDir(delayIn(-1, 5));
}

void BotSteering::changeCenterDirection(RoleSprite* bot) const {
  const Vec2 at = bot->getPosition();
  if (at.distance(world_.getSafeCenterPoint()) <= world_.getSafeCenterRadius()) {
    bot->setMoveDirection(float(randomUnit() * 2 * engine::kPi));
  } else {
    // Outside the circle the bot heads for the centre with up to 18 degrees (pi / 10) to either
    // side.
    const float spread = float((2 * randomUnit() - 1) * engine::kPi / 10);
    bot->setMoveDirection(
        UIUtils::rotateDirection(headingOf(world_.getSafeCenterPoint() - at), spread));
  }
  bot->setRandomChangerDir(delayIn(0, 6));
}

bool BotSteering::checkCollisionBox(RoleSprite* bot) const {
  if (bot->getLevel() > kMaxLevelSeekingBoxes) return false;
  const Vec2 at = bot->getPosition();
  // Takes the first fitting box in list order, not the nearest, and passes over boxes within 80
  // units.
  for (BoxSprite* box : world_.getBoxes()) {
    if (at.distance(box->getPosition()) <= kBoxSeekMinDistance) continue;
    if (bot->getNewOpenBox() || !bot->getIsCanFindBox() || box->getIsOpenIng()) continue;
    if (world_.checkCollisionTwoPoint(at, box->getPosition())) continue;
    bot->setRoleAIStatus(BotState::GoingToBox);
    bot->setTargetBox(box);
    bot->setMoveDirection(headingOf(box->getPosition() - at));
    bot->setIsCanFindBox(false);
    return true;
  }
  return false;
}

Vec2 BotSteering::findWeaponPos(RoleSprite* role) const {
  const Vec2 at = role->getPosition();
  float best = kNoWeaponFarther;
  // Returned as it is when no weapon lies nearer than kNoWeaponFarther, so the caller gets a
  // default point and no sign of failure.
  Vec2 result;
  for (ItemSprite* item : world_.getWeaponItems()) {
    const float d = at.distance(item->getPosition());
    if (d < best) {
      best = d;
      result = item->getPosition();
    }
  }
  return result;
}

}  // namespace game
