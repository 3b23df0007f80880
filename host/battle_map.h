// Battles on a player's map: the --check-map and --map options.
//
//   if (!options.checkMap.empty()) return host::checkMapCommand(options.checkMap, stdout);
//   if (!options.map.empty() && !host::chooseBattleMap(options.map)) return 2;
//   uint64_t hash; std::string why;
//   if (!host::battleMapHash(game::GameMap::getBattleMapFile(), hash, why)) refuse(why);
//
// The file is outside input: a missing file, a folder, an unreadable or broken map or one that
// cannot carry a battle is refused with a message naming the file, never played.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

// Prints what stops `file` from being played and what of it is ignored; 0 when it can be played,
// 1 when it cannot.
int checkMapCommand(const std::string& file, std::FILE* out);

// Makes `file` the battle map after checking it; false (the reasons on stderr) when it cannot be
// played.
bool chooseBattleMap(const std::string& file);

// A hash of the bytes of the map `file` (a full path) and of every file it reads: its tile sets,
// templates and images, named as they lie from the map's folder. False, with the reason in
// `why`, when the map cannot be read. Each map is read once per run (a chosen one when it is
// chosen): later calls read only the files' bytes, so a match can call it as it starts.
bool battleMapHash(const std::string& file, uint64_t& hash, std::string& why);

}  // namespace host
