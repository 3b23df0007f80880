/*
 * Shows one image through a privately held sprite. Changing the image, the custom size or the
 * ignore flag ends in applySize(), which picks the content size from those three; draw() then
 * stretches the sprite to fill it.
 */
#include "engine/ui/image_view.h"

#include "engine/scene/sprite.h"

namespace engine::ui {

ImageView* ImageView::create(const std::string& name, TextureResType type) {
  return engine::create<ImageView>(name, type);
}

ImageView::ImageView() = default;
ImageView::~ImageView() = default;

bool ImageView::init() {
  return true;
}

bool ImageView::init(const std::string& name, TextureResType type) {
  if (!name.empty()) loadTexture(name, type);
  return true;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
  setImageFrame(loadWidgetFrame(name, type));
}

void ImageView::setImageFrame(SpriteFrame* frame) {
  if (!frame) {
    sprite_ = nullptr;
    imageSize_ = Size();
  } else {
    if (!sprite_) sprite_ = engine::create<Sprite>();
    if (sprite_) {
      sprite_->setSpriteFrame(frame);
      // Anchored at the lower-left corner, the stretched sprite covers the widget from its origin
      // without being positioned.
      sprite_->setAnchorPoint({0, 0});
    }
    imageSize_ = frame->getOriginalSize();
  }
  applySize();
}

void ImageView::applySize() {
  // Calls the base version because the override would store this size as a custom one and call
  // applySize() again without end.
  Widget::setContentSize(ignoreSize_ || !hasCustomSize_ ? imageSize_ : customSize_);
}

SpriteFrame* ImageView::getImageFrame() const {
  return sprite_ ? sprite_->getSpriteFrame() : nullptr;
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
  ignoreSize_ = ignore;
  applySize();
}

void ImageView::setContentSize(Size size) {
  customSize_ = size;
  hasCustomSize_ = true;
  applySize();
}

void ImageView::setFlippedX(bool flipped) {
  if (sprite_) sprite_->setFlippedX(flipped);
}

void ImageView::setFlippedY(bool flipped) {
  if (sprite_) sprite_->setFlippedY(flipped);
}

void ImageView::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
  if (!sprite_ || imageSize_.width <= 0 || imageSize_.height <= 0) return;
  const Size size = getContentSize();
  // A 100 x 50 image in a 400 x 120 widget gets scales 4 and 2.4; the test above keeps zero out of
  // the division.
  sprite_->setScale(size.width / imageSize_.width, size.height / imageSize_.height);
  sprite_->setColor(getDisplayedColor());
  sprite_->setOpacity(getDisplayedOpacity());
  sprite_->visit(renderer, nodeToWorld);
}

}  // namespace engine::ui
