// ZhangaiRect: one obstacle or grass rectangle of a map.
//
// The node stands at the rectangle's lower-left corner with the rectangle's size as its content
// size. Every collision and placement test of the battle world uses the rectangle grown by 25 on
// each side (getRect); getRealRect is the rectangle as drawn in the map file. An obstacle (kind 1)
// enters the obstacle quadtree when it is created; grass (kind 2) enters none.
//
//   ZhangaiRect* wall = ZhangaiRect::createZhangaiRect(1, Vec2(100, 200), Size(50, 40));
//   wall->getRect();       // (75, 175, 100, 90)
#pragma once

#include "engine/base/ref.h"
#include "engine/scene/node.h"
#include "game/world/BaseFXNode.h"

namespace game {

class ZhangaiRect : public engine::Node, public BaseFXNode {
 public:
  static constexpr int kObstacle = 1;
  static constexpr int kGrass = 2;
  // How far every test reaches beyond the rectangle, in map units.
  static constexpr float kMargin = 25;

  // Null when the size is negative or not finite.
  static ZhangaiRect* createZhangaiRect(int kind, engine::Vec2 origin, engine::Size size);
  bool init(int kind, engine::Vec2 origin, engine::Size size);

  // (x - 25, y - 25, width + 50, height + 50).
  const engine::Rect& getRect() const { return rect_; }
  // (x, y, width, height).
  const engine::Rect& getRealRect() const { return realRect_; }
  int getKind() const { return kind_; }

 private:
  int kind_ = kObstacle;
  // Both made once: a rectangle never moves, and the battle's tests read them every frame.
  engine::Rect rect_;
  engine::Rect realRect_;
};

// Whether p lies inside the grown rectangle (getRect) of any of `rects`.
bool insideAny(const engine::RefVector<ZhangaiRect>& rects, engine::Vec2 p);

}  // namespace game
