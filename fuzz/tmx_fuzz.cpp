// A tiled map read in place of the prepare map, queried the way the game reads its maps (object
// groups, layers, tiles) and drawn. An input may carry a second file after a line "%%file%%": it is
// read in place of the starter map's tile set, which the map may name as an external tile set
// (source="starter/starter.tsx") or as an object template (template="starter/starter.tsx").
#include "engine/tilemap/tmx_map.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Round round;
  auto [mapText, other] = fuzz::splitAt(fuzz::bytes(data, size), "\n%%file%%\n");
  std::vector<std::pair<std::string, std::string>> files{{"map/prepare.tmx", std::move(mapText)}};
  if (!other.empty()) files.emplace_back("map/starter/starter.tsx", std::move(other));
  fuzz::Substitute input(std::move(files));
  engine::TMXTiledMap* map = engine::TMXTiledMap::create("map/prepare.tmx");
  if (!map) return 0;
  double sum = 0;
  for (const std::string& group : map->getObjectGroupNames())
    for (const engine::ValueMap& object : map->getObjectGroup(group))
      for (const auto& [key, value] : object) sum += value.asDouble() + value.asString().size();
  const engine::Size mapSize = map->getMapSize();
  for (const std::string& name : map->getLayerNames()) {
    engine::TMXLayer* layer = map->getLayer(name);
    if (!layer) continue;
    const engine::Size size = layer->getLayerSize();
    // Corners, the middle and one step outside on every side.
    const int xs[] = {-1, 0, int(size.width / 2), int(size.width) - 1, int(size.width)};
    const int ys[] = {-1, 0, int(size.height / 2), int(size.height) - 1, int(size.height)};
    for (int x : xs)
      for (int y : ys) sum += layer->getTileGIDAt(x, y);
  }
  sum += mapSize.width + map->getTilesets().size();
  fuzz::drawOnce(map);
  return sum == -1.5;
}
