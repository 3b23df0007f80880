// Heading: the direction of a vector as the battle world measures angles.
//
// Radians, 0 along +x, counter-clockwise, in [0, 2 pi): the angle to (1, 0) from
// UIUtils::getVectorRadians, mirrored to 2 pi minus it when the vector points downward. A zero
// vector has heading 0.
//
//   bot->setMoveDirection(headingOf(target - bot->getPosition()));
#pragma once

#include "engine/math/geometry.h"
#include "game/kit/UIUtils.h"

namespace game {

inline float headingOf(engine::Vec2 v) {
  const float a = UIUtils::getVectorRadians(v.x, v.y, 1, 0);
  return v.y < 0 ? 2 * engine::kPi - a : a;
}

}  // namespace game
