/*
 * Points from the screen's border towards the source of the player's latest hit when that source
 * lies off the screen. follow() compares the player's hit count with the last one it saw, converts
 * the hit's origin to world coordinates and asks edgePointFor() for a place and an angle. It then
 * restarts the single wedge made in init(), so a newer hit replaces an older pointer.
 */
#include "game/screens/match/HitDirection.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/composite.h"
#include "engine/actions/instant.h"
#include "engine/actions/interval.h"
#include "engine/base/director.h"
#include "engine/scene/draw_node.h"
#include "game/actors/RoleSprite.h"

namespace game {
namespace {

constexpr float kShowSeconds = 0.7f, kFadeSeconds = 0.8f;
constexpr float kLength = 34, kHalfWidth = 26;
constexpr engine::Color4B kRed{235, 40, 40, 230};

}  // namespace

HitDirection* HitDirection::createHitDirection() {
  return engine::create<HitDirection>();
}

bool HitDirection::init() {
  if (!Node::init()) return false;
  setName("HitDirection");
  auto* wedge = engine::create<engine::DrawNode>();
  // Pointing along +x, its tip at the origin.
  wedge->drawPolygon(
      {{0, 0}, {-kLength, kHalfWidth}, {-kLength * 0.7f, 0}, {-kLength, -kHalfWidth}}, kRed, 2,
      {60, 0, 0, 230});
  wedge->setVisible(false);
  addChild(wedge);
  wedge_ = wedge;
  return true;
}

bool HitDirection::edgePointFor(engine::Vec2 source, engine::Size size, float inset,
                                engine::Vec2* at, float* radians) {
  if (source.x >= 0 && source.x <= size.width && source.y >= 0 && source.y <= size.height)
    return false;
  const engine::Vec2 middle(size.width / 2, size.height / 2);
  const engine::Vec2 d = source - middle;
  // The ray from the middle leaves the inset rectangle at the nearer of its two crossings.
  const float hw = std::max(0.f, size.width / 2 - inset),
              hh = std::max(0.f, size.height / 2 - inset);
  // A zero component never reaches its side, so it counts as infinite; both cannot be zero, as a
  // source at the middle was rejected above. On a 1280 x 720 screen with inset 40, d = (2000, 500)
  // gives tx = 0.3 and ty = 0.64, so the tip stands at (1240, 510).
  const float tx = d.x != 0 ? hw / std::abs(d.x) : INFINITY;
  const float ty = d.y != 0 ? hh / std::abs(d.y) : INFINITY;
  const float t = std::min(tx, ty);
  if (at) *at = middle + d * t;
  if (radians) *radians = std::atan2(d.y, d.x);
  return true;
}

void HitDirection::follow(const RoleSprite* player) {
  if (!player || !player->getParent()) return;
  const int hits = player->getHitsFromRoles();
  if (hits == hitsSeen_) return;
  // Stored before the screen test, so an on-screen hit is used up and cannot raise the wedge
  // later.
  hitsSeen_ = hits;
  const engine::Vec2 source = player->getParent()->convertToWorldSpace(player->getLastHitFrom());
  engine::Vec2 at;
  float radians = 0;
  if (!edgePointFor(source, engine::Director::getInstance()->getVisibleSize(), kInset, &at,
                    &radians))
    return;
  // A sequence still running would fade and hide the new pointer early.
  wedge_->stopAllActions();
  wedge_->setPosition(at);
  // Node rotation is clockwise in degrees.
  wedge_->setRotation(-radians * 180 / engine::kPi);
  wedge_->setVisible(true);
  wedge_->setOpacity(255);
  wedge_->runAction(
      engine::Sequence::create({engine::DelayTime::create(kShowSeconds),
                                engine::FadeOut::create(kFadeSeconds), engine::Hide::create()}));
}

}  // namespace game
