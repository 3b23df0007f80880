// A battle world for tests: the content loaded, a running scene holding a map, the registry
// adopted that map, helpers to place armed bots and read what happened.
//
//   testing_support::BattleWorld w(1);                 // the small prepare map, fights allowed
//   RoleSprite* a = w.addBot({1200, 1200}, 1003);
//   RoleSprite* b = w.addBot({1300, 1200}, 0);         // unarmed
//   w.env.frames(60);
//
// Map type 1 is the 2700-wide prepare map (spawn area 950..1750); 2 the 6000-wide battle map.
#pragma once

#include "engine/math/geometry.h"
#include "tests/support/game_env.h"

namespace engine {
class Scene;
}

namespace game {
class GameLayer;
class GameMap;
class RoleSprite;
class SpriteManager;
}  // namespace game

namespace testing_support {

class BattleWorld {
 public:
  // Clears the registry and builds the map; isPrepare stays false, so bullets hurt.
  explicit BattleWorld(int mapType);
  ~BattleWorld();

  // The player's role (role id 0) at p, with a weapon unless weaponId is 0.
  game::RoleSprite* addPlayer(engine::Vec2 p, int weaponId);
  // One bot at p, armed with weaponId unless it is 0.
  game::RoleSprite* addBot(engine::Vec2 p, int weaponId);
  // A point of the spawn area at least `clearance` from every obstacle and grass rectangle.
  engine::Vec2 freePoint(float clearance);

  GameEnv env;
  engine::Scene* scene = nullptr;
  game::GameMap* map = nullptr;
  game::SpriteManager* world = nullptr;
};

// Records `bots` bots as the prepare area does (each made on a prepare map of its own), then
// clears the registry: a battle screen created next re-creates exactly those bots.
void recordPrepareBots(int bots);

// recordPrepareBots(bots), then a battle screen (its plane from the map's middle) added through
// the scene manager, which holds it, and the match started: the plane phase is running.
game::GameLayer* startBattle(int bots);

}  // namespace testing_support
