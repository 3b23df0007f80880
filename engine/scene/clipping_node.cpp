#include "engine/scene/clipping_node.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <SDL.h>
#include "engine/render/texture.h"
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

  // 1. The stencil alone, inside its box, read back as the mask; then its pixels are wiped.
  renderer.pushClipRect(box);
  renderer.beginLayer();
  stencil->visit(renderer, toWorld);
  const std::vector<uint8_t> mask = renderer.readLayer();
  { std::size_t i=(std::size_t(th/2)*tw+50)*4; fprintf(stderr,"box %d %d %d %d mask %d %d %d %d\n",bx0,by0,bx1,by1,mask[i],mask[i+1],mask[i+2],mask[i+3]); }
  const Color4B clear{0, 0, 0, 0};
  const Vertex wipe[4] = {{box.origin, {0, 0}, clear},
                          {{box.getMaxX(), box.getMinY()}, {0, 0}, clear},
                          {{box.getMinX(), box.getMaxY()}, {0, 0}, clear},
                          {{box.getMaxX(), box.getMaxY()}, {0, 0}, clear}};
  SDL_ClearError(); renderer.drawQuad(nullptr, wipe, BlendMode::Opaque); renderer.flush(); fprintf(stderr, "err: %s white handle %p owner %p sdl %p\n", SDL_GetError(), whiteTexture()->backendHandle, whiteTexture()->backendOwner, (void*)renderer.sdl());
  { auto m2 = renderer.readLayer(); std::size_t i=(std::size_t(th/2)*tw+50)*4; fprintf(stderr,"wiped %d %d %d %d box %f %f %f %f\n",m2[i],m2[i+1],m2[i+2],m2[i+3], box.origin.x, box.origin.y, box.size.width, box.size.height); }
  // Inverted, the children show everywhere outside the box too.
  if (inverted_) renderer.popClipRect();

  // 2. The children into the same layer, masked inside the box.
  visitChildren(renderer, toWorld);
  std::vector<uint8_t> content = renderer.readLayer();
  { std::size_t i=(std::size_t(th/2)*tw+50)*4; fprintf(stderr,"content %d %d %d %d\n",content[i],content[i+1],content[i+2],content[i+3]); }
  if (content.size() == mask.size() && content.size() == std::size_t(tw) * th * 4) {
    const float threshold = alphaThreshold_ >= 1 ? 0 : std::max(alphaThreshold_, 0.0f) * 255;
    for (int y = by0; y < by1; ++y) {
      const std::size_t row = std::size_t(y) * tw * 4;
      for (int x = bx0; x < bx1; ++x) {
        const std::size_t i = row + std::size_t(x) * 4;
        const bool inside = float(mask[i + 3]) > threshold;
        if (inside == inverted_) std::memset(&content[i], 0, 4);
      }
    }
  }
  renderer.endLayer(&content);
  if (!inverted_) renderer.popClipRect();
}

}  // namespace engine
