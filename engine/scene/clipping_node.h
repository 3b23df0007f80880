// ClippingNode: shows its children only where a stencil node draws (or, inverted, only where it
// does not).
//
// The stencil is any node subtree (usually a sprite). It is drawn with the clipping node's
// transform but is not one of its children: it is retained, entered and exited with the clipping
// node, and never shown itself. A stencil pixel counts as "inside" when its alpha is above the
// threshold.
//
//   auto* stencil = engine::create<Sprite>(mapTexture);
//   auto* clip = engine::create<ClippingNode>(stencil);
//   clip->setAlphaThreshold(0.05f);
//   clip->addChild(mapImage);          // cut to the stencil's shape
//   gas->setInverted(true);            // a tint everywhere except inside a disc stencil
//
// How: the region that can change (the stencil's box, or for an inverted node the children's
// box) is painted offscreen by the built-in software rasteriser, once with the stencil and once
// with the children; the children's pixels are masked on the CPU and drawn back as one textured
// quad through the renderer, so the work is proportional to that box, not to the frame, and the
// result is the same on every backend. Boxes are the union of the visible nodes' content
// rectangles (and of draw nodes' shapes): a node that draws outside its content rectangle is cut
// there. Without a stencil, or with an invisible one, a normal clipping node shows nothing and an
// inverted one shows all its children. The mask is hard-edged (no partial coverage); children
// are composited onto transparency first, as in any offscreen layer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/node.h"

struct SDL_Surface;

namespace engine {

class Texture;

class ClippingNode : public Node {
 public:
  ClippingNode();
  ~ClippingNode() override;
  bool init() { return true; }
  bool init(Node* stencil);

  void setStencil(Node* stencil);
  Node* getStencil() const { return stencil_.get(); }
  // 0..1: a stencil pixel is inside when alpha > threshold x 255. 1 (or more) means "no alpha
  // test": every pixel the stencil draws is inside. Default 1.
  void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
  float getAlphaThreshold() const { return alphaThreshold_; }
  // Shows the children outside the stencil instead of inside.
  void setInverted(bool inverted) { inverted_ = inverted; }
  bool isInverted() const { return inverted_; }

  void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
  void onEnter() override;
  void onExit() override;
  void cleanup() override;

 private:
  // Draws the children (and this node) as Node::visit would, without the visibility check.
  void visitChildren(Renderer& renderer, const AffineTransform& toWorld);
  // Makes the offscreen surface at least w x h pixels (and not far larger).
  bool reserveOffscreen(int w, int h);

  RefPtr<Node> stencil_;
  float alphaThreshold_ = 1;
  bool inverted_ = false;
  SDL_Surface* surface_ = nullptr;      // offscreen pixels, owned
  std::unique_ptr<Renderer> painter_;   // paints into surface_
  RefPtr<Texture> result_;              // the masked children, surface-sized
  std::vector<uint8_t> mask_, pixels_;  // copies of the offscreen pixels, kept between frames
};

}  // namespace engine
