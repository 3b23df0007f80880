// HitDirection: a red pointer at the side of the screen towards a shooter the player cannot see.
//
// Every frame the battle screen hands it the player; when the player has taken a new hit from a
// role standing off the screen, a wedge shows at the screen's border on the line from the middle
// to the shooter, pointing at it, and fades within a second and a half. A hit from a role on the
// screen shows nothing (the damage number and the shooter are in view). Draws only.
//
//   HitDirection* hits = HitDirection::createHitDirection();
//   screen->addChild(hits, 40);
//   hits->follow(player);   // every frame
//
// Screen coordinates (the node sits at the origin, unscaled).
#pragma once

#include "engine/math/geometry.h"
#include "engine/scene/node.h"

namespace game {

class RoleSprite;

class HitDirection : public engine::Node {
 public:
  // How far inside the screen's border the wedge's tip stands, in pixels.
  static constexpr float kInset = 40;

  static HitDirection* createHitDirection();
  bool init();

  void follow(const RoleSprite* player);
  // Where the wedge goes for a shooter at `source` (screen coordinates) on a screen of `size`:
  // the point `inset` inside the border on the line from the middle, and the direction from the
  // middle (radians from +x, counter-clockwise). False when the source is on the screen.
  static bool edgePointFor(engine::Vec2 source, engine::Size size, float inset, engine::Vec2* at,
                           float* radians);
  // The wedge (a child), shown while a hit is being pointed at.
  engine::Node* getWedge() const { return wedge_; }

 private:
  engine::Node* wedge_ = nullptr;
  int hitsSeen_ = 0;
};

}  // namespace game
