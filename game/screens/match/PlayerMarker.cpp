/*
 * Builds the marker once from drawn shapes and leaves the rest to two endless actions, so no
 * per-frame update is needed. The factory hands its three arguments to init, which draws the ring,
 * sets its squash and starts its pulse, then adds the arrow only for a positive height. Without an
 * arrow, arrow_ stays null.
 */
#include "game/screens/match/PlayerMarker.h"

#include "engine/actions/composite.h"
#include "engine/actions/interval.h"
#include "engine/scene/draw_node.h"

namespace game {
namespace {

constexpr float kPulseSeconds = 0.5f;
constexpr float kPulseScale = 1.15f;
constexpr float kBobSeconds = 0.4f;
constexpr float kBob = 8;
constexpr int kSegments = 40;

}  // namespace

PlayerMarker* PlayerMarker::createPlayerMarker(float ringRadius, float arrowHeight, bool flat) {
  return engine::create<PlayerMarker>(ringRadius, arrowHeight, flat);
}

bool PlayerMarker::init(float ringRadius, float arrowHeight, bool flat) {
  if (!Node::init()) return false;
  setName("PlayerMarker");
  auto* ring = engine::create<engine::DrawNode>();
  // Squashed to an ellipse, the circle is the ground seen from above at a slant.
  ring->drawSolidCircle({0, 0}, ringRadius, {kColour.r, kColour.g, kColour.b, 70}, kSegments);
  ring->drawCircle({0, 0}, ringRadius, kColour, kSegments, 4);
  const float squash = flat ? 0.5f : 1;
  ring->setScaleY(squash);
  addChild(ring);
  ring_ = ring;
  // Both targets carry the squash on the y axis: a flat ring swings between 1 x 0.5 and 1.15 x
  // 0.575 and keeps its shape.
  ring_->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::ScaleTo::create(kPulseSeconds, kPulseScale, kPulseScale * squash),
       engine::ScaleTo::create(kPulseSeconds, 1, squash)})));
  if (arrowHeight > 0) {
    auto* arrow = engine::create<engine::DrawNode>();
    // Sized with the ring, so that a marker drawn small stays in proportion.
    const float w = ringRadius * 0.4f, h = ringRadius * 0.5f;
    // The tip is the polygon's origin, so the position set next is the tip's.
    arrow->drawPolygon({{-w, h}, {w, h}, {0, 0}}, kColour, 2, {0, 0, 0, 255});
    arrow->setPosition(0, arrowHeight);
    addChild(arrow);
    arrow_ = arrow;
    arrow_->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveBy::create(kBobSeconds, {0, kBob}),
                                  engine::MoveBy::create(kBobSeconds, {0, -kBob})})));
  }
  return true;
}

}  // namespace game
