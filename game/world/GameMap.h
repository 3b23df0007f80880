// GameMap: the scene node that carries one battle map.
//
// It loads the tiled map ("map/prepare.tmx" for map type 1, the prepare area; "map/fight.tmx" for
// every other type), turns the object groups into obstacles ("collision"), grass ("grass"),
// scenery snapped to the tile grid ("dynamic") and, on the prepare map, the fixed weapons ("gun"),
// and holds the "dynamic" layer (z-order 50 inside the tiled map) that is the parent of every actor
// of the match. Creating a map makes fresh quadtrees and hands the map to the registry, so the
// caller clears the registry first.
//
//   SpriteManager::getInstance()->clearAllData();
//   GameMap* map = GameMap::createGameMap(2);   // null, logged, when the map file is broken
//   screen->addChild(map);
//   map->setMapPos(Vec2(568, 320));
//   map->setCameraFocus(playerPosition);
//
// The camera: the tiled map's anchor is the focus (the player's position) divided by the map size,
// so the player's point of the map stays at the tiled map's position (the screen's middle); near
// the map's edges the anchor stops where the screen's side meets the map's, so that nothing beyond
// the map shows (a map smaller than the screen is centred). The scale of the tiled map is the
// zoom; a new zoom keeps the focus. The shake moves the map node itself and so leaves the camera
// alone.
//
// Units: map units (one tile-set pixel), y upward; times in seconds.
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/scene/node.h"
#include "game/kit/ContentRecords.h"
#include "game/world/ZhangaiRect.h"

namespace engine {
class FiniteTimeAction;
class Layer;
class Sprite;
class Texture;
class TMXTiledMap;
}  // namespace engine

namespace game {

class MapEffects;
class RoleSprite;

class GameMap : public engine::Node {
 public:
  static constexpr int kPrepareMap = 1;
  static constexpr int kBattleMap = 2;
  // z-order of the dynamic layer inside the tiled map, and of the damage numbers inside it.
  static constexpr int kDynamicLayerZ = 50;
  static constexpr int kHurtNumZ = 120;

  // Where roles may be placed on a battle map: the map less this margin on each side (units).
  static constexpr float kBattleSpawnMargin = 1350;

  // A map of the type, built and adopted by the registry. Null (with the fault logged, naming
  // the file) when the map file is missing or broken.
  static GameMap* createGameMap(int mapType);
  // The game's own battle map.
  static constexpr const char* kGameBattleMapFile = "map/fight.tmx";
  // The file battles are played on: kGameBattleMapFile unless a player's map was chosen (a full
  // path, checked with checkBattleMap first). The prepare area always uses the game's own map.
  static void setBattleMapFile(const std::string& file);
  static const std::string& getBattleMapFile();
  GameMap();
  ~GameMap() override;
  bool init() { return true; }
  // Builds the map; false when the map file cannot be used (nothing is adopted then).
  bool initMap(int mapType);

  virtual bool getIsShake() const { return isShake_; }
  virtual void setIsShake(bool v) { isShake_ = v; }
  virtual RoleSprite* getPlayer() const;
  // Retained until replaced.
  virtual void setPlayer(RoleSprite* player);
  virtual engine::Size getMapSize() const { return mapSize_; }
  virtual void setMapSize(engine::Size v) { mapSize_ = v; }
  virtual int getMapType() const { return mapType_; }
  virtual void setMapType(int v) { mapType_ = v; }

  // Adds a role to the dynamic layer (default z-order).
  void addRole(RoleSprite* role);
  // The camera: scale and position of the tiled map, and the point it follows (map units).
  float getMapScale() const;
  void setMapScale(float scale);
  void setCameraFocus(engine::Vec2 focus);
  // The tiled map's anchor that shows `focus` at `at` (a point of the screen, whose size is
  // `screen`) at `scale`, stopped at the map's edges.
  static engine::Vec2 cameraAnchorFor(engine::Vec2 focus, engine::Size mapSize, engine::Vec2 at,
                                      engine::Size screen, float scale);
  engine::Vec2 getMapPos() const;
  void setMapPos(engine::Vec2 pos);
  engine::TMXTiledMap* getMapTmx() const { return mapTmx_; }
  engine::Layer* getDynamicLayer() const { return dynamicLayer_; }
  float getTileWidth() const { return tileWidth_; }
  // The map file it was built from ("map/prepare.tmx" or the battle map file).
  const std::string& getMapFile() const { return mapFile_; }
  // The minimap's picture of a player's battle map: side x side pixels, each the colour of the
  // topmost tile drawn there (a tile's average colour). Null for the game's own maps, whose
  // picture is drawn ahead ("little_map.png"). Built on first use, then kept.
  engine::Texture* getMinimapPicture(int side);
  // Obstacles and grass areas in file order (copies of the lists).
  engine::RefVector<ZhangaiRect> getZhangaiRects() const { return zhangaiRects_; }
  engine::RefVector<ZhangaiRect> getGrassRects() const { return grassRects_; }
  const engine::RefVector<engine::Sprite>& getScenerySprites() const { return scenerySprites_; }
  // A world-space point in the dynamic layer's space.
  engine::Vec2 convertToNodeSpaceByDynamic(engine::Vec2 world) const;

  // 38 weapon pickups of the kinds 1002, 1003, 1005 in turn, at free random places.
  void createGun();
  // A weapon thrown down by a role: made at `from`, it slides to `to` in 0.1 s.
  void createWeaponByTwoPoint(const WeaponInformation& info, engine::Vec2 from, engine::Vec2 to);
  // Whose damage a number shows: the player's to others, others' to the player, or among bots.
  enum class HurtKind { Dealt, Taken, Others };
  // A damage number rising from pos and fading out in one second: yellow when the player dealt
  // it, red when the player took it, white among the others.
  void showHurtNum(int value, engine::Vec2 pos, HurtKind kind = HurtKind::Others);
  // Runs a short effect on a node of the dynamic layer as if it were the node's own action,
  // stepped with the map's other effects (MapEffects.h).
  void runEffect(engine::Node* node, engine::FiniteTimeAction* effect);
  // Shakes the map node by up to `amplitude` units (times the player's shake setting: at 0 % the
  // map stays still) for 0.2 to 0.3 s; a shake started while one
  // runs first puts the node back where the first began, so repeated shakes never drift.
  void shakeScreen(float amplitude);
  // Whether a shake is running (its origin saved).
  bool isShakeRunning() const;

  // The scenery visibility pass: every 1 to 2 s (a fresh random wait each frame), scenery far
  // from the player is hidden and the rest shown.
  void update(float dt) override;

 private:
  bool loadObjects(const std::string& file);
  void addScenery(const std::string& frameName, float x, float y);
  engine::Vec2 snapToGrid(float x, float y) const;

  bool isShake_ = false;
  engine::RefPtr<RoleSprite> player_;
  engine::Size mapSize_;
  int mapType_ = 0;
  std::string mapFile_;
  float tileWidth_ = 0;
  engine::TMXTiledMap* mapTmx_ = nullptr;  // a child
  engine::RefVector<ZhangaiRect> zhangaiRects_;
  engine::RefVector<ZhangaiRect> grassRects_;
  engine::RefVector<engine::Sprite> scenerySprites_;
  engine::Layer* dynamicLayer_ = nullptr;  // a child of mapTmx_
  engine::RefPtr<MapEffects> effects_;  // runs on dynamicLayer_ from the first effect on
  engine::RefPtr<engine::Texture> minimapPicture_;
  engine::Vec2 shakeOrigin_;
  bool hasFocus_ = false;
  engine::Vec2 focus_;
  float cullTimer_ = 0;
};

}  // namespace game
