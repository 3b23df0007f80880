// Movement collision and line of travel: how far a role may move, and what it touches on the way.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "game/actors/BoxSprite.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/RoleSprite.h"
#include "game/kit/MatchEvents.h"
#include "game/kit/Random.h"
#include "game/kit/UIUtils.h"
#include "game/world/FXTree.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"

namespace game {
namespace {

using fxcollision::FXNode;

constexpr float kAttItemReach = 50;
constexpr float kWeaponReach = 80;
constexpr float kPlayerBoxReach = 80;
constexpr float kBotBoxReach = 50;
// The exact tests reach this far from the role's position (the obstacle margin is smaller), so
// the broad phase asks with the role's box grown by it: nothing a test could touch is missed.
constexpr float kLargestReach = 80;
constexpr float kTeleportInset = 30;

// How deep p lies inside r: the distance to its nearest edge (0 on an edge).
float depthInside(const engine::Rect& r, engine::Vec2 p) {
  return std::min(std::min(p.x - r.getMinX(), r.getMaxX() - p.x),
                  std::min(p.y - r.getMinY(), r.getMaxY() - p.y));
}

// Whether an obstacle's grown rectangle stops the step from p. A role already inside one (placed
// there, or having cut a corner diagonally) may still move along it or out of it; only a step
// that goes deeper is stopped, so no role is ever held fast.
bool stopsStep(const engine::Rect& r, engine::Vec2 p, engine::Vec2 step) {
  engine::Vec2 q = p + step;
  if (!r.containsPoint(q)) return false;
  if (!r.containsPoint(p)) return true;
  return depthInside(r, q) > depthInside(r, p);
}

// The area the movement steps ask the trees about: the role's box together with every point the
// exact tests can reach from its position during this step.
engine::Rect movementQueryRect(const RoleSprite* role, engine::Vec2 delta) {
  engine::Vec2 p = role->getPosition();
  float rx = kLargestReach + std::fabs(delta.x), ry = kLargestReach + std::fabs(delta.y);
  engine::Rect reach(p.x - rx, p.y - ry, 2 * rx, 2 * ry);
  return reach.unionWithRect(role->getBoundingBox());
}

// Where an obstacle's own box must reach for blockAxes to stop a part of the step: the points it
// tests lie within |delta| of the position on each axis, and a grown rectangle holding one means
// the box lies within the margin of it (and a unit more, for rounding).
engine::Rect obstacleReach(const RoleSprite* role, engine::Vec2 delta) {
  engine::Vec2 p = role->getPosition();
  float rx = ZhangaiRect::kMargin + 1 + std::fabs(delta.x);
  float ry = ZhangaiRect::kMargin + 1 + std::fabs(delta.y);
  return {p.x - rx, p.y - ry, 2 * rx, 2 * ry};
}

float signOf(float v) {
  return v < 0 ? -1.f : 1.f;
}

// Axis blocking: each component of the step is tested on its own, so a role slides along an
// obstacle on the free axis.
void blockAxes(const ZhangaiRect* obstacle, engine::Vec2 p, engine::Vec2& d) {
  const engine::Rect& r = obstacle->getRect();
  if (d.x != 0 && stopsStep(r, p, engine::Vec2(d.x, 0))) d.x = 0;
  if (d.y != 0 && stopsStep(r, p, engine::Vec2(0, d.y))) d.y = 0;
}

// A box within `reach` starts opening for a role that opens nothing yet; leaving the reach stops
// the role's own opening. True when an opening started.
bool meetBox(RoleSprite* role, BoxSprite* box, engine::Vec2 p, float reach) {
  const float dist = box->getPosition().distance(p);
  if (dist <= reach && !role->getNewOpenBox() && !box->getIsOpenIng()) {
    role->setNewOpenBox(box);
    role->setRoleStatus(0);
    box->openBox(role);
    return true;
  }
  if (dist > reach && role->getNewOpenBox() == box) {
    role->setNewOpenBox(nullptr);
    box->stopOpenBox();
  }
  return false;
}

}  // namespace

void SpriteManager::meetItem(RoleSprite* role, ItemSprite* item, int kind, engine::Vec2 p,
                             float& best, ItemSprite*& nearest) {
  if (kind >= 1 && kind <= 4) {
    takeAttItem(role, item, kind, p);
    return;
  }
  const float dist = item->getPosition().distance(p);
  if (dist < best) {
    best = dist;
    nearest = item;
  }
}

void SpriteManager::takeAttItem(RoleSprite* role, ItemSprite* item, int kind, engine::Vec2 p) {
  if (kind < 1 || kind > 4) return;
  if (item->getPosition().distance(p) >= kAttItemReach) return;
  int have = role->getAttLv()[kind - 1];
  int level = item->getItemLv();
  if (level <= have) return;
  role->upgrade(kind, level - have);
  matchEvents().updateAttPanel(kind);
  engine::RefPtr<ItemSprite> hold(item);
  item->destroyFXNode();
  item->removeFromParent();
  pickups_.removeAttItem(item);
}

void SpriteManager::refreshGrass(RoleSprite* role) const {
  role->setInGrassStatus(grassGrid_.anyHolds(role->getPosition()));
}

void SpriteManager::refreshGas(RoleSprite* role) const {
  if (!roleMap_ || !safeZone_.isGasOn(roleMap_->getMapSize().width)) return;
  bool inGas = safeZone_.isInGas(role->getPosition());
  if (inGas != role->getIsInDuQi()) role->setIsInDuQi(inGas);
}

bool SpriteManager::gatherCandidates(RoleSprite* role, engine::Vec2 delta, bool withRoles) {
  candidates_.clear();
  engine::Rect query = movementQueryRect(role, delta);
  if (fxcollision::FXTree* pickups = trees_.pickups()) pickups->checkByRect(candidates_, query);
  std::size_t obstaclesListed = 0;
  if (fxcollision::FXTree* obstacles = trees_.obstacles())
    obstaclesListed = obstacles->checkByRect(candidates_, query, obstacleReach(role, delta));
  const bool listed = obstaclesListed > 0 || !candidates_.empty();
  fxcollision::FXTree* roles = trees_.roles();
  if (!withRoles || !roles || !role->getFXNode()) return listed;
  if (!listed) {
    // Whether the roles list anyone at all decides whether the bot looks about: ask them all.
    const std::size_t before = candidates_.size();
    roles->check(candidates_, role->getFXNode());
    return candidates_.size() > before;
  }
  // The other roles only matter as targets, within the bot's reach of its position (none while
  // its last choice holds); a role's box starts at its position, so those within reach have boxes
  // touching the square of the reach around it.
  const engine::Vec2 p = role->getPosition();
  const float reach = BotSteering::targetReach(role);
  const float r = reach > 0 ? reach + 1 : 0;  // a unit more, for rounding
  roles->check(candidates_, role->getFXNode(), engine::Rect(p.x - r, p.y - r, 2 * r, 2 * r));
  return true;
}

template <typename MeetOther>
engine::Vec2 SpriteManager::walkCandidates(RoleSprite* role, engine::Vec2 delta,
                                           ItemSprite*& nearest, MeetOther meetOther) {
  engine::Vec2 p = role->getPosition();
  engine::Vec2 d = delta;
  float best = kWeaponReach;
  for (FXNode* e : candidates_) {
    engine::Node* owner = e->getOwnerNode();
    if (!owner) continue;
    switch (e->getFXNodeType()) {
      case BaseFXNode::kTypeObstacle:
        blockAxes(static_cast<ZhangaiRect*>(owner), p, d);
        break;
      case BaseFXNode::kTypeItem:
        meetItem(role, static_cast<ItemSprite*>(owner), e->getFXNodeId(), p, best, nearest);
        break;
      default:
        meetOther(e->getFXNodeType(), owner, p);
        break;
    }
  }
  return d;
}

engine::Vec2 SpriteManager::checkCollision(RoleSprite* player, engine::Vec2 delta) {
  if (!player) return delta;
  if (!gatherCandidates(player, delta, false)) {
    refreshGrass(player);
    return delta;
  }

  ItemSprite* nearest = nullptr;
  auto meetBoxes = [player](int type, engine::Node* owner, engine::Vec2 p) {
    if (type == BaseFXNode::kTypeBox)
      meetBox(player, static_cast<BoxSprite*>(owner), p, kPlayerBoxReach);
  };
  engine::Vec2 d = walkCandidates(player, delta, nearest, meetBoxes);
  refreshGrass(player);
  if (nearest)
    matchEvents().showPickupBtn(nearest);
  else
    matchEvents().hidePickupBtn();
  refreshGas(player);
  return d;
}

engine::Vec2 SpriteManager::checkAICollision(RoleSprite* bot, engine::Vec2 delta) {
  if (!bot) return delta;
  if (!gatherCandidates(bot, delta, true)) {
    refreshGrass(bot);
    return delta;
  }

  // Off screen a bot is hidden; back on screen it shows again unless it is concealed (landing)
  // or hidden by its grass.
  bool grassHidden = bot->getIsInGrass() && !bot->getIsWithPlayer();
  if (isFarFormPlayer(bot->getPosition()))
    bot->setVisible(false);
  else if (!bot->isVisible() && !bot->getIsHide() && !grassHidden)
    bot->setVisible(true);

  ItemSprite* nearestWeapon = nullptr;
  AITargetSearch search;
  auto meetBoxesAndRoles = [this, bot, &search](int type, engine::Node* owner, engine::Vec2 p) {
    if (type == BaseFXNode::kTypeBox) {
      if (meetBox(bot, static_cast<BoxSprite*>(owner), p, kBotBoxReach)) {
        bot->setRoleAIStatus(BotState::OpeningBox);
        bot->setTargetBox(nullptr);
      }
    } else if (type == BaseFXNode::kTypeRole) {
      checkAITargetCandidate(bot, static_cast<RoleSprite*>(owner), search);
    }
  };
  engine::Vec2 d = walkCandidates(bot, delta, nearestWeapon, meetBoxesAndRoles);

  bool blockedX = delta.x != 0 && d.x == 0;
  bool blockedY = delta.y != 0 && d.y == 0;
  engine::Vec2 deflection;
  if (blockedX || blockedY) {
    float r1 = float(randomUnit());
    float r2 = float(randomUnit());
    if (blockedX && blockedY)
      deflection = engine::Vec2(signOf(delta.x) * r1, signOf(delta.y) * r2);
    else if (blockedY)
      deflection = engine::Vec2(2 * r1 - 1, signOf(delta.y) * r2);
    else
      deflection = engine::Vec2(signOf(delta.x) * r2, 2 * r1 - 1);
  }

  dealAITarget(bot, search);
  if (bot->getRoleAIStatus() == BotState::OpeningBox) d = engine::Vec2();
  changeAiDirection(bot, deflection);
  refreshGrass(bot);
  bot->setIsWithPlayer(false);

  if (nearestWeapon && bot->getWeaponId() == 0) {
    bot->pickupWeaponByWeaponInfo(nearestWeapon->getWeaponInfo(), nearestWeapon->getPosition());
    removeWeapon(nearestWeapon);
  }
  refreshGas(bot);
  return d;
}

bool SpriteManager::checkCollisionTwoPoint(engine::Vec2 a, engine::Vec2 b) const {
  // A rectangle apart from the segment's bounding box has no edge the segment could touch.
  engine::Rect span(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                    std::fabs(b.y - a.y));
  return obstacleGrid_.anyNear(span, [&](const engine::Rect& r) {
    if (!r.intersectsRect(span)) return false;
    engine::Vec2 bl(r.getMinX(), r.getMinY()), br(r.getMaxX(), r.getMinY());
    engine::Vec2 tl(r.getMinX(), r.getMaxY()), tr(r.getMaxX(), r.getMaxY());
    return UIUtils::checkTwoSeg(a, b, bl, br) || UIUtils::checkTwoSeg(a, b, bl, tl) ||
           UIUtils::checkTwoSeg(a, b, tl, tr) || UIUtils::checkTwoSeg(a, b, br, tr);
  });
}

engine::Vec2 SpriteManager::getBearestPoint(engine::Vec2 p) const {
  return spawnArea_.nearestFreePoint(p, zhangaiRects_);
}

engine::Vec2 SpriteManager::getXianZhiPos(engine::Vec2 p) const {
  return getBearestPoint(spawnArea_.pullInside(p, 0, kTeleportInset));
}

}  // namespace game
