/*
 * Checks a map rectangle, stores it as given and grown by the margin, and answers point tests from
 * the grown copy alone.
 */
#include "game/world/ZhangaiRect.h"

#include <cmath>

namespace game {

ZhangaiRect* ZhangaiRect::createZhangaiRect(int kind, engine::Vec2 origin, engine::Size size) {
  return engine::create<ZhangaiRect>(kind, origin, size);
}

bool ZhangaiRect::init(int kind, engine::Vec2 origin, engine::Size size) {
  // The finite tests are needed because NaN passes both `< 0` comparisons. Zero sizes are
  // accepted: a 0 x 0 rectangle still gets a 50 x 50 rect_.
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(size.width) ||
      !std::isfinite(size.height) || size.width < 0 || size.height < 0)
    return false;
  kind_ = kind;
  rect_ = {origin.x - kMargin, origin.y - kMargin, size.width + 2 * kMargin,
           size.height + 2 * kMargin};
  realRect_ = {origin, size};
  setPosition(origin);
  setContentSize(size);
  if (kind == kObstacle) setFXNode(this, kTypeObstacle, 0);
  return true;
}

bool insideAny(const engine::RefVector<ZhangaiRect>& rects, engine::Vec2 p) {
  for (ZhangaiRect* r : rects)
    if (r->getRect().containsPoint(p)) return true;
  return false;
}

}  // namespace game
