// BaseFXNode: the mixin that gives an actor its entry in a collision quadtree.
//
// Obstacles, pickup items, boxes and roles carry one entry each. setFXNode() makes the entry for
// the actor's node and hands it to the registry, which pushes it into the tree of its type (roles
// and unknown types: the role tree; obstacles: the obstacle tree; items and boxes: the pickup
// tree). The mixin owns the entry: destroyFXNode() unlinks and deletes it at once (a taken item,
// a removed box, a bot whose death is over); setFXNodeDead() leaves it for the next query to
// unlink (a role that has just died). An entry still held when the actor is destroyed is
// destroyed with it.
//
//   class ItemSprite : public engine::Node, public BaseFXNode { ... };
//   item->setFXNode(item, 2, kind);      // after the item has its position and size
//   item->getFXNode()->update();          // after every move
//   item->destroyFXNode();                // taken
#pragma once

#include "engine/scene/node.h"

namespace game {

namespace fxcollision {
class FXNode;
}  // namespace fxcollision

class BaseFXNode {
 public:
  BaseFXNode() = default;
  BaseFXNode(const BaseFXNode&) = delete;
  BaseFXNode& operator=(const BaseFXNode&) = delete;
  virtual ~BaseFXNode();

  // Entry types (and the id each carries).
  static constexpr int kTypeItem = 2;      // id: item kind 1..4 or weapon id
  static constexpr int kTypeRole = 4;      // id: role id, 0 the player
  static constexpr int kTypeBox = 5;       // id: 1
  static constexpr int kTypeObstacle = 6;  // id: 0

  // Makes the entry for `node` (the actor itself) and registers it. An entry made before is
  // destroyed first, so an actor never holds two.
  void setFXNode(engine::Node* node, int type, int id);
  // Null before setFXNode() and after destroyFXNode().
  fxcollision::FXNode* getFXNode() const { return fxNode_; }
  void destroyFXNode();
  void setFXNodeDead();

  // The quadtree number (1 role, 2 obstacle, 3 pickup tree) that holds entries of a type.
  static int treeNumberOfType(int type);

 private:
  fxcollision::FXNode* fxNode_ = nullptr;  // owned
};

}  // namespace game
