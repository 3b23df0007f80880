#include "engine/scene/clipping_node.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/draw_node.h"

namespace engine {
namespace {

struct Bounds {
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  void add(const Rect& r) {
    if (!any) {
      any = true;
      x0 = r.getMinX(), y0 = r.getMinY(), x1 = r.getMaxX(), y1 = r.getMaxY();
      return;
    }
    x0 = std::min(x0, r.getMinX()), y0 = std::min(y0, r.getMinY());
    x1 = std::max(x1, r.getMaxX()), y1 = std::max(y1, r.getMaxY());
  }
};

// World-space box around what a stencil subtree can draw: its visible nodes' content rectangles
// and draw nodes' shapes.
void addStencilBounds(const Node* node, const AffineTransform& parentToWorld, Bounds& out) {
  if (!node->isVisible()) return;
  const AffineTransform toWorld = parentToWorld * node->getNodeToParentTransform();
  if (const auto* shapes = dynamic_cast<const DrawNode*>(node); shapes && !shapes->isEmpty())
    out.add(toWorld.apply(shapes->getDrawBounds()));
  const Size s = node->getContentSize();
  if (s.width > 0 && s.height > 0) out.add(toWorld.apply(Rect(Vec2(), s)));
  for (const Node* child : node->getChildren()) addStencilBounds(child, toWorld, out);
}

}  // namespace

bool ClippingNode::init(Node* stencil) {
  setStencil(stencil);
  return true;
}

void ClippingNode::setStencil(Node* stencil) {
  if (stencil_.get() == stencil) return;
  if (stencil_ && isRunning()) stencil_->onExit();
  stencil_ = stencil;
  if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter() {
  Node::onEnter();
  if (stencil_) stencil_->onEnter();
}

void ClippingNode::onExit() {
  if (stencil_) stencil_->onExit();
  Node::onExit();
}

void ClippingNode::cleanup() {
  if (stencil_) stencil_->cleanup();
  Node::cleanup();
}

void ClippingNode::visitChildren(Renderer& renderer, const AffineTransform& toWorld) {
  const RefVector<Node>& children = getChildren();
  std::size_t i = 0;
  const std::size_t n = children.size();
  for (; i < n && children[i]->getLocalZOrder() < 0; ++i) children[i]->visit(renderer, toWorld);
  draw(renderer, toWorld);
  for (; i < n; ++i) children[i]->visit(renderer, toWorld);
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
  if (!isVisible() || getChildrenCount() == 0) return;
  const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
  Node* stencil = stencil_.get();

  // The stencil's box in whole target pixels.
  Bounds world;
  if (stencil) addStencilBounds(stencil, toWorld, world);
  const int tw = renderer.targetWidth(), th = renderer.targetHeight();
  int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
  if (world.any) {
    const Rect px =
        renderer.getProjection().apply(Rect(world.x0, world.y0, world.x1 - world.x0, world.y1 - world.y0));
    bx0 = std::max(0, int(std::floor(px.getMinX()))), by0 = std::max(0, int(std::floor(px.getMinY())));
    bx1 = std::min(tw, int(std::ceil(px.getMaxX()))), by1 = std::min(th, int(std::ceil(px.getMaxY())));
  }
  if (bx0 >= bx1 || by0 >= by1) {
    // Nothing of the stencil is on the target: the mask is empty.
    if (inverted_) visitChildren(renderer, toWorld);
    return;
  }
  const Rect box = renderer.getProjection().inverse().apply(
      Rect(float(bx0), float(by0), float(bx1 - bx0), float(by1 - by0)));

  // The software backend clips exactly, which keeps all the drawing inside the box. SDL
  // renderers are not asked to: SDL's own software renderer drops clipped quads of tiny textures
  // (colour layers), so there the mask alone does the cutting.
  const bool clipped = renderer.isSoftware();

  // 1. The stencil alone, read back as the mask; then its pixels are wiped.
  if (clipped) renderer.pushClipRect(box);
  renderer.beginLayer();
  stencil->visit(renderer, toWorld);
  const std::vector<uint8_t> mask = renderer.readLayer();
  // (Texture coordinates spanning the texture: SDL's software renderer skips a quad whose
  // texture area is empty.)
  const Color4B clear{0, 0, 0, 0};
  const Vertex wipe[4] = {{box.origin, {0, 1}, clear},
                          {{box.getMaxX(), box.getMinY()}, {1, 1}, clear},
                          {{box.getMinX(), box.getMaxY()}, {0, 0}, clear},
                          {{box.getMaxX(), box.getMaxY()}, {1, 0}, clear}};
  renderer.drawQuad(nullptr, wipe, BlendMode::Opaque);
  // Inverted, the children show everywhere outside the box too.
  if (clipped && inverted_) renderer.popClipRect();

  // 2. The children into the same layer, masked inside the box (and, normal and unclipped,
  // cleared outside it).
  visitChildren(renderer, toWorld);
  std::vector<uint8_t> content = renderer.readLayer();
  if (content.size() == mask.size() && content.size() == std::size_t(tw) * th * 4) {
    const std::size_t rowBytes = std::size_t(tw) * 4;
    if (!clipped && !inverted_) {
      std::memset(content.data(), 0, std::size_t(by0) * rowBytes);
      std::memset(content.data() + std::size_t(by1) * rowBytes, 0, std::size_t(th - by1) * rowBytes);
    }
    const float threshold = alphaThreshold_ >= 1 ? 0 : std::max(alphaThreshold_, 0.0f) * 255;
    for (int y = by0; y < by1; ++y) {
      uint8_t* row = content.data() + std::size_t(y) * rowBytes;
      const uint8_t* maskRow = mask.data() + std::size_t(y) * rowBytes;
      if (!clipped && !inverted_) {
        std::memset(row, 0, std::size_t(bx0) * 4);
        std::memset(row + std::size_t(bx1) * 4, 0, std::size_t(tw - bx1) * 4);
      }
      for (int x = bx0; x < bx1; ++x) {
        const bool inside = float(maskRow[x * 4 + 3]) > threshold;
        if (inside == inverted_) std::memset(row + x * 4, 0, 4);
      }
    }
  }
  renderer.endLayer(&content);
  if (clipped && !inverted_) renderer.popClipRect();
}

}  // namespace engine
