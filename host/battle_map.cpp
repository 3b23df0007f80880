/*
 * Turns a path given by the player into a checked battle map, or into a hash of everything that
 * map reads. Checking and choosing share one routine that resolves the path, runs the game's check
 * and prints the findings; the file list it yields is kept in a table by full path. Hashing looks
 * in that table first and runs the check itself only for a map not met before.
 */
#include "host/battle_map.h"

#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "engine/base/ref.h"
#include "game/world/BattleMapCheck.h"
#include "game/world/GameMap.h"
#include "host/file_hash.h"

namespace host {
namespace {

// The map's full path, or "" with the reason in `why`.
std::string locateMap(const std::string& file, std::string& why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Folding the path as text gives one map one key: maps/../maps/a.tmx and maps/a.tmx end up the
  // same.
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

// The files each map read so far reads, by its full path.
std::map<std::string, std::vector<std::string>>& filesOfMaps() {
  static std::map<std::string, std::vector<std::string>> files;
  return files;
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
  // Kept for a map with problems too, as long as the check lists some files.
  if (!r.files.empty()) filesOfMaps()[path] = r.files;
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

bool battleMapHash(const std::string& file, uint64_t& hash, std::string& why) {
  // The key is the text as given, so an entry made by an earlier check is met only by the full
  // path that locateMap() returns.
  auto known = filesOfMaps().find(file);
  if (known == filesOfMaps().end()) {
    std::string located = locateMap(file, why);
    if (located.empty()) return false;
    const game::BattleMapReport r = game::checkBattleMap(located);
    engine::AutoreleasePool::instance().drain();
    if (r.files.empty()) {
      why = r.problems.empty() ? "it cannot be read" : r.problems.front();
      return false;
    }
    known = filesOfMaps().emplace(file, r.files).first;
  }
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(file).parent_path();
  FileHash h;
  for (const std::string& read : known->second) {
    // Named from the map's folder with forward slashes, so the same set moved elsewhere hashes
    // alike: /a/m.tmx reading /a/img/t.png adds img/t.png.
    h.addName(fs::path(read).lexically_relative(folder).generic_string());
    if (!h.addFile(read)) {
      why = "'" + read + "' cannot be read";
      return false;
    }
  }
  // Written on success alone; a failure above leaves the caller's value as it was.
  hash = h.value();
  return true;
}

}  // namespace host
