// CollisionTrees: the battle world's three quadtrees (roles, obstacles, pickups) over one map.
//
//   CollisionTrees trees;
//   trees.rebuild(map->getMapSize());              // fresh, empty trees over (0, 0, mapSize)
//   trees.insert(CollisionTrees::kObstacleTree, wall->getFXNode());
//   trees.obstacles()->checkByRect(candidates, query);
//   trees.drop();                                  // no trees until the next rebuild
//
// Ownership: the trees are this object's own; their entries belong to the actors (the BaseFXNode
// mixin). Dropping a tree detaches the entries it still lists, so an actor kept alive by the scene
// never points at a freed tree. The registry (SpriteManager) owns the match's trees.
#pragma once

#include <memory>

#include "engine/math/geometry.h"

namespace game {

namespace fxcollision {
class FXNode;
class FXTree;
}  // namespace fxcollision

class CollisionTrees {
 public:
  // The tree numbers of insert().
  static constexpr int kRoleTree = 1;
  static constexpr int kObstacleTree = 2;
  static constexpr int kPickupTree = 3;

  CollisionTrees();
  ~CollisionTrees();
  CollisionTrees(const CollisionTrees&) = delete;
  CollisionTrees& operator=(const CollisionTrees&) = delete;

  void rebuild(engine::Size mapSize);
  void drop();
  // Pushes an entry into the tree of that number; other numbers, no trees or no entry do nothing.
  void insert(int treeNumber, fxcollision::FXNode* node);

  // Null while there are no trees.
  fxcollision::FXTree* roles() const { return roles_.get(); }
  fxcollision::FXTree* obstacles() const { return obstacles_.get(); }
  fxcollision::FXTree* pickups() const { return pickups_.get(); }

 private:
  std::unique_ptr<fxcollision::FXTree> roles_;
  std::unique_ptr<fxcollision::FXTree> obstacles_;
  std::unique_ptr<fxcollision::FXTree> pickups_;
};

}  // namespace game
