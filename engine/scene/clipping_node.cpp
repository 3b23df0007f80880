/*
 * Draws a node's children cut by the alpha of a separate stencil node. A visit first turns the
 * drawn bounds of the stencil or, when inverted, also of the children into a box of target pixels.
 * It then paints both in turn into one offscreen surface, masks the children's copy by the
 * stencil's and draws the result as a quad. Surface, painter and result texture are replaced
 * together, and both copies share the surface's row width, so one offset serves both.
 */
#include "engine/scene/clipping_node.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <SDL.h>

#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/draw_node.h"

namespace engine {
namespace {

// The flag tells "nothing added" from a box at the origin; growing from the zeroed corners would
// stretch boxes to (0, 0).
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

// World-space box around what a subtree can draw: its visible nodes' content rectangles
// and draw nodes' shapes.
void addDrawnBounds(const Node* node, const AffineTransform& parentToWorld, Bounds& out) {
  if (!node->isVisible()) return;
  const AffineTransform toWorld = parentToWorld * node->getNodeToParentTransform();
  if (const auto* shapes = dynamic_cast<const DrawNode*>(node); shapes && !shapes->isEmpty())
    out.add(toWorld.apply(shapes->getDrawBounds()));
  const Size s = node->getContentSize();
  if (s.width > 0 && s.height > 0) out.add(toWorld.apply(Rect(Vec2(), s)));
  for (const Node* child : node->getChildren()) addDrawnBounds(child, toWorld, out);
}

struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  bool intersects(const PixelBox& o) const {
    return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
  }
};

// The surface's pixels, rows packed, into `out` (its memory is kept from frame to frame).
void copyPixels(const SDL_Surface* surface, std::vector<uint8_t>& out) {
  const std::size_t row = std::size_t(surface->w) * 4;
  out.resize(row * std::size_t(surface->h));
  // Copied row by row because the pitch may exceed w * 4 bytes, while the masking loop counts on
  // packed rows.
  for (int y = 0; y < surface->h; ++y)
    std::memcpy(out.data() + std::size_t(y) * row,
                static_cast<const uint8_t*>(surface->pixels) + std::size_t(y) * surface->pitch,
                row);
}

}  // namespace

ClippingNode::ClippingNode() = default;

ClippingNode::~ClippingNode() {
  painter_.reset();
  result_ = nullptr;
  if (surface_) SDL_FreeSurface(surface_);
}

bool ClippingNode::init(Node* stencil) {
  setStencil(stencil);
  return true;
}

void ClippingNode::setStencil(Node* stencil) {
  if (stencil_.get() == stencil) return;
  // The old stencil has to leave while stencil_ still holds it; the assignment may release its
  // last reference.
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
  // Relies on children sorted by local z-order: the loop stops at the first one at 0 or above,
  // which then draws after the node itself.
  for (; i < n && children[i]->getLocalZOrder() < 0; ++i) children[i]->visit(renderer, toWorld);
  draw(renderer, toWorld);
  for (; i < n; ++i) children[i]->visit(renderer, toWorld);
}

bool ClippingNode::reserveOffscreen(int w, int h) {
  // Kept when large enough and at most four times the needed area, counting small needs as 4096
  // pixels. A 1024 x 1024 surface is thus replaced once the box falls below 262144 pixels, but one
  // of 16384 stays.
  if (surface_ && surface_->w >= w && surface_->h >= h &&
      double(surface_->w) * surface_->h <= 4.0 * std::max(w * h, 64 * 64))
    return true;
  // Rounded up so that a box that changes size a little does not re-allocate every frame.
  const int sw = (w + 63) / 64 * 64, sh = (h + 63) / 64 * 64;
  // Painter and texture fit only the old surface. If creation fails, none is left and the next
  // visit tries again.
  painter_.reset();
  result_ = nullptr;
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface_) {
    logMessage(Msg::BackendFeature, "clipping: no %dx%d offscreen surface: %s", sw, sh,
               SDL_GetError());
    return false;
  }
  painter_ = std::make_unique<Renderer>(surface_);
  result_ = create<Texture>(sw, sh);
  return true;
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
  if (!isVisible() || getChildrenCount() == 0) return;
  const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
  const AffineTransform& projection = renderer.getProjection();
  const int tw = renderer.targetWidth(), th = renderer.targetHeight();
  // A world box in whole target pixels, cut to the target.
  auto pixelBox = [&](const Bounds& b) {
    PixelBox p;
    if (!b.any) return p;
    const Rect px = projection.apply(Rect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0));
    // Rounding outwards keeps partly covered edge pixels: 10.2 to 20.5 becomes 10 to 21. A box
    // wholly off the target ends with its corners crossed, which empty() reports.
    p.x0 = std::max(0, int(std::floor(px.getMinX()))),
    p.y0 = std::max(0, int(std::floor(px.getMinY())));
    p.x1 = std::min(tw, int(std::ceil(px.getMaxX()))),
    p.y1 = std::min(th, int(std::ceil(px.getMaxY())));
    return p;
  };

  Bounds stencilWorld;
  if (stencil_) addDrawnBounds(stencil_.get(), toWorld, stencilWorld);
  const PixelBox stencilBox = pixelBox(stencilWorld);
  PixelBox region = stencilBox;
  if (inverted_) {
    // Only where the children draw can anything change; nothing to cut: draw them as they are.
    Bounds childrenWorld;
    for (const Node* child : getChildren()) addDrawnBounds(child, toWorld, childrenWorld);
    region = pixelBox(childrenWorld);
    if (stencilBox.empty() || region.empty() || !region.intersects(stencilBox)) {
      visitChildren(renderer, toWorld);
      return;
    }
  }
  if (region.empty() || !reserveOffscreen(region.width(), region.height())) return;

  // Paint the stencil, then the children, into the region's pixels.
  painter_->setProjection(AffineTransform::translation(-float(region.x0), -float(region.y0)) *
                          projection);
  const Color4B clear{0, 0, 0, 0};
  // Both passes paint into the same surface, so the stencil's pixels must be copied out before the
  // second beginFrame wipes them.
  painter_->beginFrame(clear);
  // No null check is needed: without a stencil its box is empty, and both modes have returned
  // before this point.
  stencil_->visit(*painter_, toWorld);
  painter_->endFrame();
  copyPixels(surface_, mask_);
  painter_->beginFrame(clear);
  visitChildren(*painter_, toWorld);
  painter_->endFrame();
  copyPixels(surface_, pixels_);

  // Mask, and undo the premultiplication that painting onto transparency leaves.
  const int sw = surface_->w, sh = surface_->h;
  // A setting of 0.05 gives 12.75, so alpha 13 and up is inside; a setting of 1 gives 0.
  const float threshold = alphaThreshold_ >= 1 ? 0 : std::max(alphaThreshold_, 0.0f) * 255;
  for (int y = 0; y < region.height(); ++y) {
    uint8_t* p = pixels_.data() + std::size_t(y) * sw * 4;
    const uint8_t* m = mask_.data() + std::size_t(y) * sw * 4;
    for (int x = 0; x < region.width(); ++x, p += 4, m += 4) {
      const bool inside = float(m[3]) > threshold;
      const uint8_t a = p[3];
      if (inside == inverted_ || a == 0) {
        std::memset(p, 0, 4);
      } else if (a < 255) {
        // A channel stored as 64 at alpha 128 comes back as (64 * 255 + 64) / 128 = 128. Otherwise
        // the final blend would apply alpha twice and darken soft edges.
        for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::min(255, (p[c] * 255 + a / 2) / a));
      }
    }
  }
  result_->updatePixels(pixels_.data());

  // Back onto the target as one quad covering the region, texel for pixel.
  const AffineTransform toWorldFromPixels = projection.inverse();
  // The surface can be larger than the region: a 100-pixel box in a 128-pixel surface ends at u =
  // 0.78125, which leaves the unmasked pixels beyond it outside the quad.
  const float u1 = float(region.width()) / float(sw), v1 = float(region.height()) / float(sh);
  const Color4B white{255, 255, 255, 255};
  auto corner = [&](int x, int y, float u, float v) {
    return Vertex{toWorldFromPixels.apply(Vec2(float(x), float(y))), {u, v}, white};
  };
  const Vertex quad[4] = {corner(region.x0, region.y1, 0, v1), corner(region.x1, region.y1, u1, v1),
                          corner(region.x0, region.y0, 0, 0), corner(region.x1, region.y0, u1, 0)};
  renderer.drawQuad(result_.get(), quad, BlendMode::Normal);
}

}  // namespace engine
