#include "game/world/BaseFXNode.h"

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

void BaseFXNode::setFXNode(engine::Node*, int, int) {}

void BaseFXNode::destroyFXNode() {
  fxNode_ = nullptr;
}

void BaseFXNode::setFXNodeDead() {}

}  // namespace game
