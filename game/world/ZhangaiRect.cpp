#include "game/world/ZhangaiRect.h"

#include <cmath>

namespace game {

ZhangaiRect* ZhangaiRect::createZhangaiRect(int kind, engine::Vec2 origin, engine::Size size) {
  return engine::create<ZhangaiRect>(kind, origin, size);
}

bool ZhangaiRect::init(int kind, engine::Vec2 origin, engine::Size size) {
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(size.width) ||
      !std::isfinite(size.height) || size.width < 0 || size.height < 0)
    return false;
  kind_ = kind;
  origin_ = origin;
  size_ = size;
  setPosition(origin);
  setContentSize(size);
  if (kind == kObstacle) setFXNode(this, kTypeObstacle, 0);
  return true;
}

engine::Rect ZhangaiRect::getRect() const {
  return {origin_.x - kMargin, origin_.y - kMargin, size_.width + 2 * kMargin,
          size_.height + 2 * kMargin};
}

engine::Rect ZhangaiRect::getRealRect() const {
  return {origin_, size_};
}

bool insideAny(const engine::RefVector<ZhangaiRect>& rects, engine::Vec2 p) {
  for (ZhangaiRect* r : rects)
    if (r->getRect().containsPoint(p)) return true;
  return false;
}

}  // namespace game
