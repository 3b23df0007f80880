// LowResolutionNode: draws its subtree into a low-resolution offscreen layer, which is then
// stretched back over the frame with bilinear filtering.
//
// For soft content that covers much of the screen under many overlapping pictures (haze, smoke,
// glows): at half resolution each of those pictures paints a quarter of the pixels, and the one
// stretched composite costs about as much as a single full-screen picture. What is drawn keeps its
// place, colour and opacity; hard edges come out blurred over a pixel or two of the layer.
//
//   auto* haze = engine::create<LowResolutionNode>();
//   haze->setResolutionScale(0.5f);   // half the frame's pixels on each axis
//   haze->addChild(puff);              // drawn at half resolution
//
// Otherwise a plain node: transform, opacity and colour cascade to the children as usual. With no
// visible child nothing is drawn and no layer is made. The layer composites inside the clip of
// the moment (nothing lands in letterbox bars) and nests with other layers.
#pragma once

#include "engine/scene/node.h"

namespace engine {

class LowResolutionNode : public Node {
 public:
  bool init() { return true; }

  // Fraction of the frame's size on each axis, in (0, 1]; 1 draws the children straight onto the
  // frame. Out-of-range values are clamped. Default 0.5.
  void setResolutionScale(float scale);
  float getResolutionScale() const { return resolutionScale_; }

  void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

 private:
  float resolutionScale_ = 0.5f;
};

}  // namespace engine
