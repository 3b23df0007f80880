// LoadingBar: a widget showing the part of an image that a percentage says, as a bar that fills
// from the left or from the right.
//
//   auto* bar = engine::ui::LoadingBar::create("bar_fill.png", TextureResType::Plist, 40);
//   bar->setDirection(engine::ui::LoadingBar::Direction::Left);   // grows to the right
//   bar->setPercent(75);                                          // clamped to 0..100
//
// The content size is the image's untrimmed size; the bar shows the leftmost (Left) or rightmost
// (Right) percent of the image's width, at full height, uncut (no stretching). A missing image
// shows the frame cache's placeholder (reported once). The background of a bar is a separate
// image (an ImageView below it), as in the layouts.
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {
class ProgressTimer;
class SpriteFrame;
}  // namespace engine

namespace engine::ui {

class LoadingBar : public Widget {
 public:
  enum class Direction { Left /* fills from the left */, Right /* fills from the right */ };

  static LoadingBar* create(const std::string& name = "",
                            TextureResType type = TextureResType::Local, float percent = 100);
  LoadingBar();
  ~LoadingBar() override;
  bool init();
  bool init(const std::string& name, TextureResType type, float percent);

  void loadTexture(const std::string& name, TextureResType type = TextureResType::Local);
  // The same with a frame at hand (null: no image).
  void setImageFrame(SpriteFrame* frame);
  // Percent, clamped to 0..100 (NaN counts as 0).
  void setPercent(float percent);
  float getPercent() const { return percent_; }
  void setDirection(Direction direction);
  Direction getDirection() const { return direction_; }

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 private:
  void configure();

  RefPtr<ProgressTimer> bar_;
  float percent_ = 100;
  Direction direction_ = Direction::Left;
};

}  // namespace engine::ui
