/*
 * Judges a map by gathering texts rather than stopping at the first fault, so a player sees
 * everything to mend in one run. The overload taking a file loads the map, turns the reader's
 * messages into problems if that fails, and otherwise passes the map to the other overload. That
 * one checks shape, groups and objects, then counts free spawn places against the obstacle
 * rectangles it collected on the way, so the collision group must be walked first. noteShapes adds
 * only to the ignored list and never makes a map unplayable.
 */
#include "game/world/BattleMapCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/log.h"
#include "engine/tilemap/tmx_map.h"
#include "game/world/GameMap.h"
#include "game/world/ZhangaiRect.h"

namespace game {
namespace {

// How many offending objects a problem names before it just counts the rest.
constexpr std::size_t kNamedObjects = 5;

std::string units(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(v));
  return text;
}

// Ids 1 to 7 read as 1, 2, 3, 4, 5 and 2 more.
std::string idsOf(const std::vector<int>& ids) {
  std::string out;
  for (std::size_t i = 0; i < ids.size() && i < kNamedObjects; ++i)
    out += (i ? ", " : "") + std::to_string(ids[i]);
  if (ids.size() > kNamedObjects) out += " and " + std::to_string(ids.size() - kNamedObjects) + " more";
  return out;
}

float number(const engine::ValueMap& o, const char* key) {
  return engine::valueOr(o, key).asFloat();
}

bool known(const std::string& group) {
  for (const char* g : kBattleGroups)
    if (group == g) return true;
  return false;
}

// Shapes and turns the battle does not use, per object group.
void noteShapes(const engine::TMXTiledMap& map, const char* group, BattleMapReport& out) {
  std::vector<int> flat, round, turned;
  for (const engine::ValueMap& o : map.getObjectGroup(group)) {
    const std::string shape = engine::valueOr(o, "shape").asString();
    const int id = engine::valueOr(o, "id").asInt();
    if (shape == "point" || shape == "polygon" || shape == "polyline" || shape == "text")
      flat.push_back(id);
    else if (shape == "ellipse")
      round.push_back(id);
    // Tested apart from the shape, so a turned ellipse is named in both lists.
    if (number(o, "rotation") != 0) turned.push_back(id);
  }
  const std::string where = std::string("group \"") + group + "\": ";
  if (!flat.empty())
    out.ignored.push_back(where + "objects " + idsOf(flat) +
                          " are points, polygons, lines or text (only rectangles count)");
  if (!round.empty())
    out.ignored.push_back(where + "ellipses " + idsOf(round) + " count as their bounding rectangles");
  if (!turned.empty())
    out.ignored.push_back(where + "the rotation of objects " + idsOf(turned));
}

}  // namespace

BattleMapReport checkBattleMap(const std::string& file) {
  BattleMapReport report;
  std::vector<std::string> messages;
  // The sink writes into the local messages vector by reference, so it must be taken out again
  // before this function returns.
  engine::setLogSink([&messages](engine::Msg, const std::string& text) { messages.push_back(text); });
  engine::TMXTiledMap* map = engine::TMXTiledMap::create(file);
  if (map) map->retain();  // beyond the autorelease pool's next drain
  engine::setLogSink(nullptr);
  // A reader that failed without a message still yields one problem; an empty list would make the
  // report playable.
  if (!map) {
    report.problems = messages.empty() ? std::vector<std::string>{"'" + file + "' cannot be read"}
                                       : messages;
    return report;
  }
  report = checkBattleMap(*map);
  // Set after the check, whose result replaces the whole report; the map is released only once its
  // file list has been copied out.
  report.files = map->getFilesRead();
  map->release();
  return report;
}

BattleMapReport checkBattleMap(const engine::TMXTiledMap& map) {
  BattleMapReport r;
  if (map.getOrientation() != "orthogonal")
    r.problems.push_back("the map is " + map.getOrientation() +
                         "; battles are played on orthogonal maps");
  const engine::Size tile = map.getTileSize(), cells = map.getMapSize();
  if (tile.width != tile.height)
    r.problems.push_back("its cells are " + units(tile.width) + " x " + units(tile.height) +
                         " pixels; a battle map's cells are square");
  const engine::Size size = map.getContentSize();
  if (size.width != size.height)
    r.problems.push_back("it is " + units(size.width) + " x " + units(size.height) + " units (" +
                         units(cells.width) + " x " + units(cells.height) +
                         " cells); a battle map is square, its safe circles and minimap assume it");

  for (const std::string& group : map.getObjectGroupNames())
    if (!known(group))
      r.problems.push_back("object group \"" + group +
                           "\" is not one a battle reads (collision, grass, dynamic)");

  std::vector<int> outside, unnamed;
  std::vector<engine::Rect> blocked;
  for (const engine::ValueMap& o : map.getObjectGroup("collision")) {
    const float x = number(o, "x"), y = number(o, "y"), w = number(o, "width"),
                h = number(o, "height");
    // Touching the border is allowed: on a map 3200 wide, x 3100 with width 100 passes and width
    // 101 does not.
    if (x < 0 || y < 0 || x + w > size.width || y + h > size.height)
      outside.push_back(engine::valueOr(o, "id").asInt());
    // Grown by the margin on each side, so testing a bare point against it keeps that point the
    // margin away from the obstacle. Width and height grow by twice the margin because the origin
    // moves back by one.
    blocked.emplace_back(x - ZhangaiRect::kMargin, y - ZhangaiRect::kMargin,
                         w + 2 * ZhangaiRect::kMargin, h + 2 * ZhangaiRect::kMargin);
  }
  if (!outside.empty())
    r.problems.push_back("obstacles " + idsOf(outside) + " of group \"collision\" lie outside the " +
                         units(size.width) + " x " + units(size.height) + " map");
  for (const engine::ValueMap& o : map.getObjectGroup("dynamic"))
    if (engine::valueOr(o, "name").asString().empty())
      unnamed.push_back(engine::valueOr(o, "id").asInt());
  if (!unnamed.empty())
    r.problems.push_back("scenery objects " + idsOf(unnamed) +
                         " of group \"dynamic\" have no name (the name is a sprite frame)");

  // Free places of the spawn area, on a grid, away from every obstacle as the placing rule is.
  const float margin = GameMap::kBattleSpawnMargin;
  // Zero or less when the map is no wider than two margins; then no grid is laid and the problem
  // says the area is empty.
  const float side = std::min(size.width, size.height) - 2 * margin;
  int free = 0;
  if (side > 0) {
    // A side of 499 gives int(4.99) + 1 = 5 places a row, at most 25 in all and too few for 30
    // roles; a side of 500 gives 6 a row and up to 36. Both loops stop at 30, so a count below
    // that is exact.
    const int steps = int(side / kSpawnPlaceStep) + 1;
    for (int i = 0; i < steps && free < kBattleRoles; ++i)
      for (int k = 0; k < steps && free < kBattleRoles; ++k) {
        const engine::Vec2 p(margin + float(i) * kSpawnPlaceStep, margin + float(k) * kSpawnPlaceStep);
        if (std::none_of(blocked.begin(), blocked.end(),
                         [p](const engine::Rect& b) { return b.containsPoint(p); }))
          ++free;
      }
  }
  const std::string area = "the spawn area (the map less " + units(margin) + " units on each side)";
  if (free == 0)
    r.problems.push_back("no spawn points: " + area + (side > 0 ? " is covered by obstacles" : " is empty"));
  else if (free < kBattleRoles)
    r.problems.push_back("too small for " + std::to_string(kBattleRoles) + " roles: " + area +
                         " has " + std::to_string(free) + " free places " +
                         units(kSpawnPlaceStep) + " units apart");

  noteShapes(map, "collision", r);
  noteShapes(map, "grass", r);
  if (!map.getProperties().empty()) r.ignored.push_back("the map's custom properties");
  for (const std::string& name : map.getLayerNames())
    if (const engine::TMXLayer* layer = map.getLayer(name); layer && !layer->getProperties().empty())
      r.ignored.push_back("the custom properties of layer \"" + name + "\"");
  return r;
}

}  // namespace game
