/*
 * Draws a panel's rectangular background, first a tinted flat colour and then an image scaled to
 * the content size. The setters keep state that visit and draw read on every pass. When clipping
 * is on, visit holds one clip rectangle around both the base visit and the overlay.
 */
#include "engine/ui/layout.h"

#include "engine/render/renderer.h"
#include "engine/scene/sprite.h"

namespace engine::ui {

Layout::Layout() {
  setAnchorPoint({0, 0});
}
Layout::~Layout() = default;

void Layout::setBackGroundImage(const std::string& name, TextureResType type) {
  setBackGroundImageFrame(loadWidgetFrame(name, type));
}

void Layout::setBackGroundImageFrame(SpriteFrame* frame) {
  if (!frame) {
    bgImage_ = nullptr;
    return;
  }
  if (!bgImage_) bgImage_ = engine::create<Sprite>();
  if (!bgImage_) return;
  bgImage_->setSpriteFrame(frame);
  bgImage_->setAnchorPoint({0, 0});
}

SpriteFrame* Layout::getBackGroundImageFrame() const {
  return bgImage_ ? bgImage_->getSpriteFrame() : nullptr;
}

void Layout::fillRect(Renderer& renderer, const AffineTransform& t, const Rect& r, Color4B color) {
  if (color.a == 0 || r.size.width <= 0 || r.size.height <= 0) return;
  // Corners run min-min, max-min, min-max, max-max, and v falls from 1 to 0 as y grows.
  Vertex quad[4] = {{t.apply(Vec2(r.getMinX(), r.getMinY())), {0, 1}, color},
                    {t.apply(Vec2(r.getMaxX(), r.getMinY())), {1, 1}, color},
                    {t.apply(Vec2(r.getMinX(), r.getMaxY())), {0, 0}, color},
                    {t.apply(Vec2(r.getMaxX(), r.getMaxY())), {1, 0}, color}};
  renderer.drawQuad(nullptr, quad, BlendMode::Normal);
}

void Layout::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
  if (!isVisible()) return;
  const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
  const bool clip = isClippingChildren();
  if (clip) {
    const Size s = getContentSize();
    renderer.pushClipRect(toWorld.apply(Rect(0, 0, s.width, s.height)));
  }
  Widget::visit(renderer, parentToWorld);
  drawOverlay(renderer, toWorld);
  // Pairs with the push above. The flag was read once into clip, so a child that switches clipping
  // during the visit cannot unbalance the stack.
  if (clip) renderer.popClipRect();
}

void Layout::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
  const Size s = getContentSize();
  const Color3B tint = getDisplayedColor();
  const uint8_t opacity = getDisplayedOpacity();
  if (bgOpacity_ > 0) {
    // Products are formed in int and rounded down by the division: bgOpacity_ 150 under a
    // displayed opacity of 128 gives 75.
    Color4B c{uint8_t(bgColor_.r * tint.r / 255), uint8_t(bgColor_.g * tint.g / 255),
              uint8_t(bgColor_.b * tint.b / 255), uint8_t(bgOpacity_ * opacity / 255)};
    fillRect(renderer, nodeToWorld, Rect(0, 0, s.width, s.height), c);
  }
  if (bgImage_) {
    const Size image = bgImage_->getContentSize();
    // Guards the divisions below. The axes scale separately: a 300x100 image on a 600x400 panel
    // gets factors 2 and 4.
    if (image.width > 0 && image.height > 0) {
      bgImage_->setScale(s.width / image.width, s.height / image.height);
      bgImage_->setColor(tint);
      bgImage_->setOpacity(opacity);
      bgImage_->visit(renderer, nodeToWorld);
    }
  }
}

}  // namespace engine::ui
