// Off-screen culling of what stands still on the map (scenery, boxes, pickups): far from the
// player it is hidden, so the frame draws only what the player could see.
//
//   cullTime_ += dt;                              // the caller decides how often to check
//   if (cullTime_ < 1 + randomUnit()) return;
//   cullTime_ = 0;
//   cullFarFromPlayer(this, boxPos_);
//
// Far means SpriteManager::isFarFormPlayer(): at least getFarDistance() (half the design window's
// diagonal plus 500) from the player; with no player nothing is far. Map units.
#pragma once

#include "engine/math/geometry.h"

namespace engine {
class Node;
}  // namespace engine

namespace game {

// Hides `node` while `at` lies far from the player and shows it again once it is near; a node
// already as it should be is left alone.
void cullFarFromPlayer(engine::Node* node, engine::Vec2 at);

}  // namespace game
