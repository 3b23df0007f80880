// PlayerMarker: what tells the player's own figure apart in a crowd: a pulsing yellow ring at its
// feet and a bobbing arrow over its head.
//
// A child of the figure it marks (the prepare area's role, the parachutist, the plane's picture),
// so it moves, scales and hides with it; drawn under the figure (give it a negative z-order) and
// never touched. Its animations are plain scale and move actions: it draws no random numbers.
//
//   role->addChild(PlayerMarker::createPlayerMarker(38, 185), -1);   // ring radius, arrow height
//
// Design units of the figure's own space; the ring is an ellipse half as tall as it is wide
// unless asked to be round.
#pragma once

#include "engine/scene/node.h"

namespace game {

class PlayerMarker : public engine::Node {
 public:
  static constexpr engine::Color4B kColour{255, 213, 74, 255};

  // ringRadius: the ring's half width around the origin; arrowHeight: where the arrow's tip is
  // (0: no arrow); flat: false for a round ring, for a figure seen from straight above.
  static PlayerMarker* createPlayerMarker(float ringRadius, float arrowHeight, bool flat = true);
  bool init(float ringRadius, float arrowHeight, bool flat);

  engine::Node* getRing() const { return ring_; }
  engine::Node* getArrow() const { return arrow_; }

 private:
  engine::Node* ring_ = nullptr;   // a child
  engine::Node* arrow_ = nullptr;  // a child, or null
};

}  // namespace game
