// BotSteering: how bots choose. Bots have no planner: they wander, and a few timers and status
// values (their BotMind) bend the wandering towards the safe circle, the player, a target, a box
// or a weapon. These rules read the world (the roles, the player, the boxes, the pickups, the safe
// circle, the obstacles' line of sight) and set the bot.
//
//   AITargetSearch search;                                     // one bot's movement step:
//   for (RoleSprite* seen : candidates) steering.checkAITargetCandidate(bot, seen, search);
//   steering.dealAITarget(bot, search);                        // target, attack or flight
//   steering.changeAiDirection(bot, deflection);               // the heading after the step
//
// Headings are radians (0 along +x, counter-clockwise); delays seconds; map units. The random
// draws go through the game's seeded generator. The registry (SpriteManager) owns the steering
// and forwards the design's names to it; the steering holds the registry it reads.
#pragma once

#include "engine/math/geometry.h"

namespace game {

class RoleSprite;
class SpriteManager;

// What a bot saw among its movement candidates this frame (perception of bot steering).
struct AITargetSearch {
  // No role this far from the bot or farther becomes its target.
  static constexpr float kSight = 800;
  float targetDistance = kSight;  // the nearest visible role so far must be closer than this
  RoleSprite* target = nullptr;   // that role, not retained: valid for the one movement step
  float threatDistance = 600;     // a fleeing bot reacts to a target closer than this
};

class BotSteering {
 public:
  explicit BotSteering(const SpriteManager& world) : world_(world) {}

  // The target candidate rule for one role among a bot's movement candidates.
  void checkAITargetCandidate(RoleSprite* bot, RoleSprite* candidate, AITargetSearch& search) const;
  // How far from a bot a role may stand to become its target this step: AITargetSearch::kSight,
  // or 0 while its last choice holds (then the rule passes every candidate over).
  static float targetReach(const RoleSprite* bot);
  // Target handling after the candidates: target choice, attack or flight.
  void dealAITarget(RoleSprite* bot, const AITargetSearch& search) const;
  // Steers a bot after its move; deflection is (0, 0) when no axis was blocked.
  void changeAiDirection(RoleSprite* bot, engine::Vec2 deflection) const;
  void changeDirectionToPoint(RoleSprite* bot, engine::Vec2 target, bool toward) const;
  void changeCenterDirection(RoleSprite* bot) const;
  // Box seeking; true when the bot starts heading for a box.
  bool checkCollisionBox(RoleSprite* bot) const;
  // Position of the nearest weapon pickup, or (0, 0) when there is none.
  engine::Vec2 findWeaponPos(RoleSprite* role) const;

 private:
  // Whether enough other bots have the player as their target already (the level's limit).
  bool playerTakenByOthers(RoleSprite* bot, RoleSprite* player) const;

  const SpriteManager& world_;
};

}  // namespace game
