/*
 * Draws a frame of a texture as one quad in the node's space. A plain texture is first wrapped in
 * a SpriteFrame covering all of it, so draw() has a single path. The content size follows the
 * untrimmed frame, which lets a trimmed part keep its place.
 */
#include "engine/scene/sprite.h"

#include "engine/render/texture.h"

namespace engine {

bool SpriteFrame::init(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize) {
  if (!texture) return false;
  texture_ = texture;
  rect_ = rect;
  rotated_ = rotated;
  offset_ = offset;
  originalSize_ = originalSize;
  return true;
}

Sprite::Sprite() {
  setAnchorPoint({0.5f, 0.5f});
}

bool Sprite::init() {
  return true;
}

bool Sprite::init(Texture* texture) {
  if (!texture) return false;
  setTexture(texture);
  return true;
}

bool Sprite::init(SpriteFrame* frame) {
  if (!frame) return false;
  setSpriteFrame(frame);
  return true;
}

// Null drops the frame but leaves the content size as it was; draw() then returns early.
void Sprite::setTexture(Texture* texture) {
  if (!texture) {
    frame_ = nullptr;
    return;
  }
  auto* frame = create<SpriteFrame>(texture, Rect(Vec2(), texture->getContentSize()));
  setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  frame_ = frame;
  if (frame) setContentSize(frame->getOriginalSize());
}

void Sprite::setFlippedX(bool flipped) {
  flipX_ = flipped;
}
void Sprite::setFlippedY(bool flipped) {
  flipY_ = flipped;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& t) {
  if (!frame_) return;
  Texture* tex = frame_->getTexture();
  const Rect& r = frame_->getRect();
  const bool rotated = frame_->isRotated();
  // The trimmed part's size as drawn, and where it sits inside the untrimmed content.
  Size drawn = rotated ? Size(r.size.height, r.size.width) : r.size;
  Size full = getContentSize();
  Vec2 offset = frame_->getOffset();
  // Centres the trimmed part, then shifts it: content width 100, drawn width 60 and offset 5 give
  // x0 = 25 and x1 = 85.
  float x0 = (full.width - drawn.width) / 2 + offset.x;
  float y0 = (full.height - drawn.height) / 2 + offset.y;
  float x1 = x0 + drawn.width, y1 = y0 + drawn.height;
  // Mirrors about the content's centre, not the part's, so the offset flips too: 25 and 85 become
  // 75 and 15. Corners trade sides while their texture coordinates stay.
  if (flipX_) x0 = full.width - x0, x1 = full.width - x1;
  if (flipY_) y0 = full.height - y0, y1 = full.height - y1;

  const float tw = float(tex->getPixelsWide()), th = float(tex->getPixelsHigh());
  const float u0 = r.getMinX() / tw, u1 = r.getMaxX() / tw;
  // Rect y counts down from the texture's top, so the bottom corners take v1 when unrotated.
  const float v0 = r.getMinY() / th, v1 = r.getMaxY() / th;
  // Texture corners for the quad's bottom-left, bottom-right, top-left, top-right.
  Vec2 uv[4];
  if (!rotated) {
    uv[0] = {u0, v1}, uv[1] = {u1, v1}, uv[2] = {u0, v0}, uv[3] = {u1, v0};
  } else {
    // Stored turned 90 degrees clockwise: the image's top edge runs down the stored right side.
    uv[0] = {u0, v0}, uv[1] = {u0, v1}, uv[2] = {u1, v0}, uv[3] = {u1, v1};
  }
  Color3B c = getDisplayedColor();
  Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
  Vertex quad[4] = {{t.apply(Vec2(x0, y0)), uv[0], color},
                    {t.apply(Vec2(x1, y0)), uv[1], color},
                    {t.apply(Vec2(x0, y1)), uv[2], color},
                    {t.apply(Vec2(x1, y1)), uv[3], color}};
  renderer.drawQuad(tex, quad, blend_);
}

}  // namespace engine
