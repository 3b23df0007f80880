// Sprite: draws a texture, or a named frame of a texture, as a quad.
//
// A SpriteFrame is a rectangle of a texture (possibly stored rotated 90 degrees clockwise in its
// sheet) with the untrimmed size and the offset of the trimmed part.
//
//   auto* s = engine::create<Sprite>(texture);                 // the whole texture
//   auto* f = engine::create<Sprite>(frame);                   // a frame
//   s->setFlippedX(true);
//
// The anchor defaults to (0.5, 0.5); the content size is the frame's untrimmed size.
#pragma once

#include "engine/render/renderer.h"
#include "engine/scene/node.h"

namespace engine {

class Texture;

class SpriteFrame : public Ref {
 public:
  // rect: pixels in the texture, from its top-left; as stored (w/h swapped when rotated).
  bool init(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize);
  bool init(Texture* texture, Rect rect) { return init(texture, rect, false, {}, rect.size); }
  Texture* getTexture() const { return texture_.get(); }
  const Rect& getRect() const { return rect_; }
  bool isRotated() const { return rotated_; }
  Vec2 getOffset() const { return offset_; }
  Size getOriginalSize() const { return originalSize_; }

 private:
  RefPtr<Texture> texture_;
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size originalSize_;
};

class Sprite : public Node {
 public:
  Sprite();
  bool init();
  bool init(Texture* texture);
  bool init(SpriteFrame* frame);

  void setTexture(Texture* texture);
  Texture* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }
  void setSpriteFrame(SpriteFrame* frame);
  SpriteFrame* getSpriteFrame() const { return frame_.get(); }
  void setFlippedX(bool flipped);
  void setFlippedY(bool flipped);
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }
  void setBlendMode(BlendMode blend) { blend_ = blend; }
  BlendMode getBlendMode() const { return blend_; }

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 private:
  RefPtr<SpriteFrame> frame_;
  bool flipX_ = false, flipY_ = false;
  BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
