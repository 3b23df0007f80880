// FlySprite: a parachutist falling onto the battle map.
//
// The battle screen makes one for the player and one per bot. Each falls from height 100 to 0 in
// 10 s, shrinking from scale 1.8 to 0.8 as it nears the ground. The player's is steered by the
// joystick (150 units a second, never into the 1356-unit band along the map's edges), zooms the
// map from 0.4 to 0.8, keeps the camera on itself, wears the PlayerMarker, rushes clouds past while
// high, and on touching the ground tells SceneManager::startGame(). A bot's glides on its own to
// its landing point (moveToPos) and triggers nothing.
//
//   FlySprite* fly = FlySprite::createFlySprite(map, false);
//   map->getDynamicLayer()->addChild(fly, 99999);
//   fly->setIsMove(true);
//   fly->changeDirection(angle);   // radians, 0 along +x, counter-clockwise
//
// The map is not retained: it holds the parachutist on its dynamic layer and so outlives it.
#pragma once

#include "engine/base/ref.h"
#include "engine/scene/node.h"

namespace engine {
class SkeletonAnimation;
}

namespace game {

class GameMap;

class FlySprite : public engine::Node {
 public:
  // Steps towards the map's edges stop this far inside them (map units).
  static constexpr float kEdgeBand = 1356;
  static constexpr float kSteerSpeed = 150;  // map units per second
  static constexpr float kBotGlideSpeed = 150;

  static FlySprite* createFlySprite(GameMap* map, bool bot);
  bool initFlySprite(GameMap* map, bool bot);

  // ---- Properties ---------------------------------------------------------------------------
  virtual bool getIsMove() const { return isMove_; }
  virtual void setIsMove(bool move) { isMove_ = move; }
  virtual bool getIsAI() const { return isAI_; }
  virtual void setIsAI(bool bot) { isAI_ = bot; }
  virtual GameMap* getMap() const { return map_; }
  virtual void setMap(GameMap* map) { map_ = map; }

  void changeDirection(float radians) { direction_ = radians; }
  // Bots: starts up to 1000 units off the target on each axis and glides there in a straight line.
  void moveToPos(engine::Vec2 target);
  void update(float dt) override;
  // Leaving mid-fall (the player left the match) stops the wind with the parachutist.
  void onExit() override;
  // One steering step of dt seconds.
  void move(float dt);
  void initCloud();
  void addCloud();

  float getHeight() const { return height_; }
  float getMapZoom() const { return mapZoom_; }
  float getOwnScale() const { return ownScale_; }
  bool getIsCloudOn() const { return cloudOn_; }
  engine::Node* getCloudContainer() const { return cloud_.get(); }

 private:
  bool isMove_ = false;
  bool isAI_ = false;
  GameMap* map_ = nullptr;
  float direction_ = 0;
  float mapZoom_ = 0.8f;
  float ownScale_ = 1.0f;
  float height_ = 100;
  float maxHeight_ = 100;
  float descentSpeed_ = 10;                        // height per second
  engine::SkeletonAnimation* skeleton_ = nullptr;  // a child
  // On the map's dynamic layer; retained, as the battle screen may take it off at the landing.
  engine::RefPtr<engine::Node> cloud_;
  bool cloudOn_ = false;
  float cloudTime_ = 0;
  int windSoundId_ = 0;
  bool landed_ = false;
};

}  // namespace game
