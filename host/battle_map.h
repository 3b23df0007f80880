// Battles on a player's map: the --check-map and --map options.
//
//   if (!options.checkMap.empty()) return host::checkMapCommand(options.checkMap, stdout);
//   if (!options.map.empty() && !host::chooseBattleMap(options.map)) return 2;
//
// The file is outside input: a missing file, a folder, an unreadable or broken map or one that
// cannot carry a battle is refused with a message naming the file, never played.
#pragma once

#include <cstdio>
#include <string>

namespace host {

// Prints what stops `file` from being played and what of it is ignored; 0 when it can be played,
// 1 when it cannot.
int checkMapCommand(const std::string& file, std::FILE* out);

// Makes `file` the battle map after checking it; false (the reasons on stderr) when it cannot be
// played.
bool chooseBattleMap(const std::string& file);

}  // namespace host
