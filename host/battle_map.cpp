#include "host/battle_map.h"

#include <filesystem>
#include <system_error>

#include "engine/base/ref.h"
#include "game/world/BattleMapCheck.h"
#include "game/world/GameMap.h"

namespace host {
namespace {

// The map's full path, or "" with the reason in `why`.
std::string locateMap(const std::string& file, std::string& why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path path = fs::absolute(fs::path(file), ec).lexically_normal();
  if (ec || !fs::exists(path, ec)) {
    why = "no such file";
    return "";
  }
  if (fs::is_directory(path, ec)) {
    why = "a folder, not a map file";
    return "";
  }
  return path.string();
}

// Checks the map; prints the report to `out` under `file`'s name.
bool report(const std::string& file, std::FILE* out, bool listIgnored) {
  std::string why;
  const std::string path = locateMap(file, why);
  if (path.empty()) {
    std::fprintf(out, "stormcircuit: map '%s': %s\n", file.c_str(), why.c_str());
    return false;
  }
  const game::BattleMapReport r = game::checkBattleMap(path);
  // Before any frame runs: the pool would otherwise keep the map it read to the end of the run.
  engine::AutoreleasePool::instance().drain();
  for (const std::string& p : r.problems)
    std::fprintf(out, "map '%s': cannot be played: %s\n", file.c_str(), p.c_str());
  if (listIgnored)
    for (const std::string& n : r.ignored)
      std::fprintf(out, "map '%s': ignored: %s\n", file.c_str(), n.c_str());
  return r.playable();
}

}  // namespace

int checkMapCommand(const std::string& file, std::FILE* out) {
  const bool playable = report(file, out, true);
  if (playable) std::fprintf(out, "map '%s': can be played\n", file.c_str());
  return playable ? 0 : 1;
}

bool chooseBattleMap(const std::string& file) {
  if (!report(file, stderr, false)) return false;
  std::string why;
  game::GameMap::setBattleMapFile(locateMap(file, why));
  return true;
}

}  // namespace host
