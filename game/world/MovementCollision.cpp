// Movement collision and line of travel: how far a role may move, and what it touches on the way.
#include "game/kit/SpriteManager.h"

#include <cmath>

#include "game/kit/UIUtils.h"
#include "game/world/ZhangaiRect.h"

namespace game {

engine::Vec2 SpriteManager::checkCollision(RoleSprite*, engine::Vec2 delta) {
  return delta;
}

engine::Vec2 SpriteManager::checkAICollision(RoleSprite*, engine::Vec2 delta) {
  return delta;
}

bool SpriteManager::checkCollisionTwoPoint(engine::Vec2 a, engine::Vec2 b) const {
  for (ZhangaiRect* o : zhangaiRects_) {
    engine::Rect r = o->getRect();
    engine::Vec2 bl(r.getMinX(), r.getMinY()), br(r.getMaxX(), r.getMinY());
    engine::Vec2 tl(r.getMinX(), r.getMaxY()), tr(r.getMaxX(), r.getMaxY());
    if (UIUtils::checkTwoSeg(a, b, bl, br) || UIUtils::checkTwoSeg(a, b, bl, tl) ||
        UIUtils::checkTwoSeg(a, b, tl, tr) || UIUtils::checkTwoSeg(a, b, br, tr))
      return true;
  }
  return false;
}

engine::Vec2 SpriteManager::getBearestPoint(engine::Vec2 p) const {
  if (p.x < spawnMinX_ + 25) p.x = spawnMinX_ + 50;
  if (p.y < spawnMinY_ + 25) p.y = spawnMinY_ + 50;
  if (p.x > spawnMaxX_ - 25) p.x = spawnMaxX_ - 50;
  if (p.y > spawnMaxY_ - 25) p.y = spawnMaxY_ - 50;
  for (ZhangaiRect* o : zhangaiRects_) {
    engine::Rect r = o->getRect();
    if (!r.containsPoint(p)) continue;
    float dL = std::fabs(p.x - r.getMinX()), dR = std::fabs(p.x - r.getMaxX());
    float dB = std::fabs(p.y - r.getMinY()), dT = std::fabs(p.y - r.getMaxY());
    float dx = dL < dR ? dL : dR, dy = dB < dT ? dB : dT;
    if (dy < dx)
      p.y = dB < dT ? r.getMinY() - 50 : r.getMaxY() + 50;
    else
      p.x = dL < dR ? r.getMinX() - 50 : r.getMaxX() + 50;
    return p;
  }
  return p;
}

engine::Vec2 SpriteManager::getXianZhiPos(engine::Vec2 p) const {
  if (p.x < spawnMinX_) p.x = spawnMinX_ + 30;
  if (p.y < spawnMinY_) p.y = spawnMinY_ + 30;
  if (p.x > spawnMaxX_) p.x = spawnMaxX_ - 30;
  if (p.y > spawnMaxY_) p.y = spawnMaxY_ - 30;
  return getBearestPoint(p);
}

}  // namespace game
