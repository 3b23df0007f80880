// ImageView: a widget showing one image, at its own size or stretched to the widget's.
//
//   auto* icon = engine::ui::ImageView::create("equip_1_icon.png", TextureResType::Plist);
//   icon->loadTexture("img/end_rank_1.png");            // a file; the content size follows
//   bg->ignoreContentAdaptWithSize(false);              // keep the size given ...
//   bg->setContentSize({400, 120});                     // ... and stretch the image over it
//
// Content adaptation: ignoreContentAdaptWithSize(true) (the default) makes the content size the
// image's untrimmed size, now and whenever the image changes; a size set meanwhile is remembered
// for later. false keeps the size set with setContentSize and stretches the image over it; while
// no size was ever set, it still takes the image's size. A missing image shows the frame cache's
// placeholder (reported once). No nine-slicing, no tiling.
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {
class Sprite;
class SpriteFrame;
}  // namespace engine

namespace engine::ui {

class ImageView : public Widget {
 public:
  // An empty name makes an image view with no image.
  static ImageView* create(const std::string& name = "",
                           TextureResType type = TextureResType::Local);
  ImageView();
  ~ImageView() override;
  bool init();
  bool init(const std::string& name, TextureResType type);

  void loadTexture(const std::string& name, TextureResType type = TextureResType::Local);
  // The same with a frame at hand (null: no image).
  void setImageFrame(SpriteFrame* frame);
  SpriteFrame* getImageFrame() const;
  // The image's untrimmed size (zero without an image).
  Size getImageSize() const { return imageSize_; }

  void ignoreContentAdaptWithSize(bool ignore);
  bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
  void setContentSize(Size size) override;

  void setFlippedX(bool flipped);
  void setFlippedY(bool flipped);

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 private:
  void applySize();

  RefPtr<Sprite> sprite_;
  Size imageSize_;
  Size customSize_;
  bool hasCustomSize_ = false;
  bool ignoreSize_ = true;
};

}  // namespace engine::ui
