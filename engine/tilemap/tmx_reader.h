// The TMX reader behind TMXTiledMap::init (tmx_map.h): fills a map from the text of its file.
#pragma once

#include <string>

namespace engine {

class TMXTiledMap;

// Reads the map whose full path is `path` and whose contents are `text` into `map`, reading its
// external tile sets and templates through FileUtils. False, with one log line naming the file,
// the line and the fault, when anything is broken or not supported.
bool readTmxMap(TMXTiledMap& map, const std::string& path, const std::string& text);

}  // namespace engine
