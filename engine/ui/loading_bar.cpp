/*
 * Shows an image filled to a percentage from one side, using a ProgressTimer wrapped around a
 * sprite. Percentage and direction live in the widget, so they can be set before an image exists
 * and outlast its removal; configure copies them to the timer.
 */
#include "engine/ui/loading_bar.h"

#include <cmath>

#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"

namespace engine::ui {

LoadingBar* LoadingBar::create(const std::string& name, TextureResType type, float percent) {
  return engine::create<LoadingBar>(name, type, percent);
}

LoadingBar::LoadingBar() = default;
LoadingBar::~LoadingBar() = default;

bool LoadingBar::init() {
  return true;
}

bool LoadingBar::init(const std::string& name, TextureResType type, float percent) {
  // No timer exists yet, so this only stores the value; setImageFrame applies it through
  // configure.
  setPercent(percent);
  if (!name.empty()) loadTexture(name, type);
  return true;
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
  setImageFrame(loadWidgetFrame(name, type));
}

void LoadingBar::setImageFrame(SpriteFrame* frame) {
  if (!frame) {
    bar_ = nullptr;
    setContentSize(Size());
    return;
  }
  Sprite* sprite = engine::create<Sprite>(frame);
  if (!bar_) bar_ = engine::create<ProgressTimer>();
  if (!sprite || !bar_) return;
  bar_->setSprite(sprite);
  bar_->setAnchorPoint({0, 0});
  bar_->setType(ProgressType::Bar);
  // Only the horizontal extent follows the percentage.
  bar_->setBarChangeRate({1, 0});
  bar_->setContentSize(sprite->getContentSize());
  // The widget takes the image's size, replacing any size set earlier.
  setContentSize(sprite->getContentSize());
  configure();
}

void LoadingBar::setPercent(float percent) {
  // NaN fails both comparisons below and would otherwise be stored as it is.
  if (std::isnan(percent)) percent = 0;
  percent_ = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  if (bar_) bar_->setPercentage(percent_);
}

void LoadingBar::setDirection(Direction direction) {
  direction_ = direction;
  configure();
}

void LoadingBar::configure() {
  if (!bar_) return;
  bar_->setMidpoint({direction_ == Direction::Left ? 0.0f : 1.0f, 0.5f});
  bar_->setPercentage(percent_);
}

void LoadingBar::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
  if (!bar_) return;
  // Colour and opacity are handed over on every draw, because the timer is visited directly from
  // here.
  bar_->setColor(getDisplayedColor());
  bar_->setOpacity(getDisplayedOpacity());
  bar_->visit(renderer, nodeToWorld);
}

}  // namespace engine::ui
