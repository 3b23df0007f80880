// PlaneLayer: the plane screen between the prepare area and the battle.
//
// A plane crosses a picture of the battle map on one of eight fixed routes at 120 design units a
// second; the jump button shows once the plane comes near the middle of the screen (until then the
// screen asks the player to pick a landing spot, then to tap JUMP). Jumping, or
// the plane leaving the picture's square, turns the plane's point into a normalised start point
// and opens the battle there.
//
//   SceneManager::getInstance()->addLayer(PlaneLayer::createLayer());
//
// routeFor() and startPointFor() are the two mappings, pure, for tests.
#pragma once

#include "game/kit/AnchorGrowth.h"
#include "game/kit/BaseLayer.h"

namespace game {

class PlaneLayer : public BaseLayer {
 public:
  static constexpr float kSpeed = 120;      // design units per second
  static constexpr float kHalfRoute = 248;  // half the route at map-picture scale 1

  // One route: where the plane starts, its picture's rotation (degrees, clockwise) and heading
  // (radians, counter-clockwise from +x).
  struct Route {
    engine::Vec2 start;
    float rotation;
    float heading;
  };
  // The route of draw i (0..8; 7 and 8 are the same route) over a map picture centred at m with
  // half route length r.
  static Route routeFor(int i, engine::Vec2 m, float r);
  // The battle's start point for the plane's point p over a map picture centred at m with half
  // route length r: 0.5 + (p - m) x (248 / r) / 640 on each axis, clamped to 0.2..0.8. At the
  // design size (m = (568, 320), r = 248) that is ((p.x - 248) / 640, p.y / 640); measured from
  // the picture it also holds where the screen fitting moved and scaled the picture.
  static engine::Vec2 startPointFor(engine::Vec2 p, engine::Vec2 m = {568, 320},
                                    float r = kHalfRoute);

  static PlaneLayer* createLayer();
  static engine::Scene* createScene();
  ~PlaneLayer() override;
  bool init();
  void initData() override;
  void initUI() override;
  void initPlane();
  void update(float dt) override;
  void dealButtonClick(engine::Ref* sender);
  bool onTouchBegan(engine::Touch*, engine::Event*) override { return true; }

  // Opens the battle at the plane's point (once).
  void openBattle();

  engine::Node* getRoot() const { return root_; }
  engine::Node* getPlane() const { return plane_; }
  engine::Node* getJumpButton() const { return jumpButton_; }
  engine::Node* getMapImage() const { return mapImage_; }
  float getDirection() const { return direction_; }
  float getHalfRoute() const { return halfRoute_; }
  engine::Vec2 getMapCentre() const { return mapCentre_; }
  bool getIsJumped() const { return jumped_; }

 private:
  // "Pick your landing spot" gives way to "Tap JUMP" once the jump button shows.
  void showJumpHint();
  // The panel's pieces at the interface scale from their fitted places; the plane keeps its
  // size and its place on the route.
  void layoutPanel();

  engine::Node* root_ = nullptr;
  engine::Node* mapImage_ = nullptr;
  engine::Node* plane_ = nullptr;
  engine::Node* jumpButton_ = nullptr;
  float direction_ = 0;
  float speed_ = kSpeed;
  int planeSoundId_ = 0;
  engine::Size windowSize_;
  float halfRoute_ = kHalfRoute;
  engine::Vec2 mapCentre_;
  bool jumped_ = false;
  AnchorLayout layout_;  // panel_plane's pieces, grown by the interface scale
  int settingsListener_ = 0;
};

}  // namespace game
