/*
 * Builds and frees three separate quadtrees over one map rectangle and routes each entry into one
 * by number, so a query on one tree never meets entries pushed into another.
 */
#include "game/world/CollisionTrees.h"

#include <cstdint>

#include "game/world/FXTree.h"

namespace game {

CollisionTrees::CollisionTrees() = default;

CollisionTrees::~CollisionTrees() {
  drop();
}

void CollisionTrees::rebuild(engine::Size mapSize) {
  // A rebuild carries nothing over: entries of the old trees must be inserted again before a query
  // can find them.
  drop();
  engine::Rect bounds(0, 0, mapSize.width, mapSize.height);
  roles_ = std::make_unique<fxcollision::FXTree>(uint8_t(0), bounds);
  obstacles_ = std::make_unique<fxcollision::FXTree>(uint8_t(0), bounds);
  pickups_ = std::make_unique<fxcollision::FXTree>(uint8_t(0), bounds);
}

void CollisionTrees::drop() {
  roles_.reset();
  obstacles_.reset();
  pickups_.reset();
}

void CollisionTrees::insert(int treeNumber, fxcollision::FXNode* node) {
  if (!node) return;
  fxcollision::FXTree* tree = treeNumber == kRoleTree       ? roles_.get()
                              : treeNumber == kObstacleTree ? obstacles_.get()
                              : treeNumber == kPickupTree   ? pickups_.get()
                                                            : nullptr;
  if (tree) tree->push(node);
}

}  // namespace game
