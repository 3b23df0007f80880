#include "engine/scene/low_resolution_node.h"

#include <algorithm>

#include "engine/render/renderer.h"

namespace engine {

void LowResolutionNode::setResolutionScale(float scale) {
  // Below a few percent the layer would be a handful of pixels: nothing recognisable is left.
  resolutionScale_ = scale > 0 ? std::clamp(scale, 0.05f, 1.0f) : 1.0f;
}

void LowResolutionNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
  if (!isVisible()) return;
  const bool anyVisible = std::any_of(getChildren().begin(), getChildren().end(),
                                      [](const Node* child) { return child->isVisible(); });
  if (!anyVisible || resolutionScale_ >= 1) {
    Node::visit(renderer, parentToWorld);
    return;
  }
  renderer.beginLayer(resolutionScale_);
  Node::visit(renderer, parentToWorld);
  renderer.endLayer(nullptr);
}

}  // namespace engine
