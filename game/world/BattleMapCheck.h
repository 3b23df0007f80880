// BattleMapCheck: whether a tiled map made by a player can carry a battle, and what of it the
// game leaves aside.
//
// A battle map is an orthogonal TMX map (docs/maps.md) with square cells, square as a whole, its
// tile and image layers drawn as they are, and the object groups the battle reads: "collision"
// (obstacles), "grass" (cover) and "dynamic" (scenery named after sprite frames). Roles, weapons
// and boxes are placed at random in the spawn area, the map less GameMap::kBattleSpawnMargin on
// each side, away from obstacles; the safe circles follow the map's size.
//
//   BattleMapReport report = checkBattleMap("/home/me/maps/arena.tmx");
//   for (const std::string& p : report.problems) print("cannot play: " + p);
//   for (const std::string& n : report.ignored) print("ignored: " + n);
//   if (report.playable()) GameMap::setBattleMapFile("/home/me/maps/arena.tmx");
//
// The map is read with the engine's reader, which names any fault of the file itself; its
// messages become problems. Nothing is kept once the check returns.
#pragma once

#include <string>
#include <vector>

namespace engine {
class TMXTiledMap;
}

namespace game {

struct BattleMapReport {
  std::vector<std::string> problems;  // each one stops the map from being played
  std::vector<std::string> ignored;   // read but without effect on the battle
  // Every file the map was read from (engine::TMXTiledMap::getFilesRead); empty when it could not
  // be read.
  std::vector<std::string> files;
  bool playable() const { return problems.empty(); }
};

// Roles a battle holds, and how far apart (units) the free places counted for them lie.
constexpr int kBattleRoles = 30;
constexpr float kSpawnPlaceStep = 100;
// The object groups a battle map may hold.
constexpr const char* kBattleGroups[] = {"collision", "grass", "dynamic"};

// Reads `file` (a path, or a name for the resource search) and checks it.
BattleMapReport checkBattleMap(const std::string& file);
// Checks a map already read.
BattleMapReport checkBattleMap(const engine::TMXTiledMap& map);

}  // namespace game
