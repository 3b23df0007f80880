/*
 * Ties one collision entry to an actor: setFXNode replaces any earlier entry and files the new one
 * by type, and the destructor removes what is left.
 */
#include "game/world/BaseFXNode.h"

#include "game/world/FXTree.h"
#include "game/world/SpriteManager.h"

namespace game {

BaseFXNode::~BaseFXNode() {
  destroyFXNode();
}

int BaseFXNode::treeNumberOfType(int type) {
  switch (type) {
    case 1:
    case 6:
      return 2;
    case 2:
    case 5:
      return 3;
    default:
      return 1;
  }
}

void BaseFXNode::setFXNode(engine::Node* node, int type, int id) {
  destroyFXNode();
  fxNode_ = new fxcollision::FXNode(node);
  fxNode_->setFXNodeType(type);
  fxNode_->setFXNodeId(id);
  SpriteManager::getInstance()->insetTreeNode(treeNumberOfType(type), fxNode_);
}

void BaseFXNode::destroyFXNode() {
  if (!fxNode_) return;
  fxcollision::FXNode* node = fxNode_;
  // Cleared before the entry is deleted, so getFXNode never hands out a deleted entry.
  fxNode_ = nullptr;
  node->removeFromParent();  // unlinks and deletes the entry
}

void BaseFXNode::setFXNodeDead() {
  if (fxNode_) fxNode_->setIsDead();
}

}  // namespace game
