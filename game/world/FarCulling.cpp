/*
 * Hides or shows one node by its distance from the player, calling setVisible only when the state
 * must change.
 */
#include "game/world/FarCulling.h"

#include "engine/scene/node.h"
#include "game/world/SpriteManager.h"

namespace game {

void cullFarFromPlayer(engine::Node* node, engine::Vec2 at) {
  if (SpriteManager::getInstance()->isFarFormPlayer(at)) {
    if (node->isVisible()) node->setVisible(false);
  } else if (!node->isVisible()) {
    node->setVisible(true);
  }
}

}  // namespace game
