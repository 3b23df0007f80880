// Tiled maps: orthogonal TMX files (docs/formats.md) loaded into a node that draws them.
//
// TMXTiledMap reads a map made with a common map editor: its embedded tile sets, its tile layers
// (CSV, base64 or the old per-tile XML) and its object groups. Each tile layer becomes a child
// TMXLayer at local z-order 0, 1, 2 ... in file order, so anything the caller adds at a higher
// z-order (an actor layer, say at 50) draws above every tile and a negative z-order below them.
// Object groups are not drawn: they are handed over as ordered lists of dictionaries.
//
//   TMXTiledMap* map = TMXTiledMap::create("map/fight.tmx");    // null (logged) when broken
//   Size tiles = map->getMapSize(), tile = map->getTileSize();   // 100 x 100 tiles of 60 x 60
//   for (const ValueMap& o : map->getObjectGroup("collision"))
//     addObstacle(o.at("x").asFloat(), o.at("y").asFloat(), o.at("width").asFloat(), ...);
//   map->addChild(actors, 50);
//
// Units: one tile-set pixel is one design unit; the map's content size is its size in pixels.
// Objects come with y upward from the map's bottom edge, at their lower-left corner:
// y = mapHeightInPixels - tmxY - height (tile objects, which TMX places by their bottom edge:
// y = mapHeightInPixels - tmxY). Layers draw only the tiles that fall inside the render target,
// found each frame from the node-to-world transform, one batch per tile-set texture.
//
// Not read: other orientations, infinite maps, external (.tsx) tile sets, image-collection tile
// sets, image layers, animated tiles, compressed layer data unless the build has zlib
// (STORMCIRCUIT_HAVE_ZLIB). Every broken file yields null and one log line naming the file, the
// line and the fault; nothing crashes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/node.h"
#include "engine/tilemap/value.h"

namespace engine {

class Texture;

// Largest map (and layer) side, in tiles, and largest tile side, in pixels.
constexpr int kMaxMapTiles = 4096;
constexpr int kMaxTilePixels = 4096;

// Flip bits of a global tile id as stored in the file; the rest is the id.
constexpr uint32_t kTileFlippedHorizontally = 0x80000000u;
constexpr uint32_t kTileFlippedVertically = 0x40000000u;
constexpr uint32_t kTileFlippedDiagonally = 0x20000000u;
constexpr uint32_t kTileFlagsMask = 0xF0000000u;  // the three above and the hexagonal-turn bit

// One embedded tile set: ids firstGid .. firstGid + tileCount - 1 cut from one image.
struct TMXTileset {
  std::string name;
  uint32_t firstGid = 1;
  int tileWidth = 0, tileHeight = 0;  // pixels
  int spacing = 0, margin = 0;        // pixels between tiles / around them in the image
  int columns = 0, tileCount = 0;
  Vec2 offset;              // where tiles are drawn, relative to their cell (design units, y up)
  RefPtr<Texture> texture;  // the image, shared through the texture cache
  std::string imagePath;    // as resolved
  bool contains(uint32_t gid) const {
    return gid >= firstGid && gid - firstGid < uint32_t(tileCount);
  }
};

class TMXTiledMap;

// One tile layer. Cells are addressed as TMX does: column from the left, row from the top.
class TMXLayer : public Node {
 public:
  const std::string& getLayerName() const { return layerName_; }
  // Width and height in tiles.
  Size getLayerSize() const { return Size(float(width_), float(height_)); }
  // The tile id at a cell with its flip bits removed (0: empty or outside); `flags` receives the
  // flip bits when not null.
  uint32_t getTileGIDAt(int column, int row, uint32_t* flags = nullptr) const;
  // The layer's custom properties.
  const ValueMap& getProperties() const { return properties_; }
  // Tiles drawn by the last draw() (after culling), for tests and statistics.
  int getDrawnTileCount() const { return drawnTiles_; }

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 private:
  friend class TMXTiledMap;
  friend class TmxReader;
  void drawTileset(Renderer& renderer, const AffineTransform& nodeToWorld, const Rect& view,
                   const TMXTileset& set, Color4B color);

  std::string layerName_;
  int width_ = 0, height_ = 0;
  float tileWidth_ = 0, tileHeight_ = 0;  // the map's cell size
  std::vector<uint32_t> gids_;            // row-major from the top-left, flip bits kept
  std::vector<TMXTileset> tilesets_;      // copies of the sets this layer uses, by first id
  ValueMap properties_;
  int drawnTiles_ = 0;
};

class TMXTiledMap : public Node {
 public:
  // Loads `file` (a name for FileUtils). Null, with the fault logged, when the file is missing or
  // broken. The map is autoreleased like every created node.
  static TMXTiledMap* create(const std::string& file);
  bool init(const std::string& file);

  // Size in tiles.
  Size getMapSize() const { return Size(float(width_), float(height_)); }
  // Size of one cell in pixels (= design units).
  Size getTileSize() const { return Size(float(tileWidth_), float(tileHeight_)); }
  // The full path the map was read from.
  const std::string& getFilePath() const { return path_; }

  // The objects of a group in file order (an empty list when there is no such group). Keys: "id",
  // "x", "y", "width", "height" (numbers, design units, y as described above), "name", "type"
  // (strings, "" when unset; "type" falls back to the editor's newer "class" attribute), "gid"
  // for tile objects, "rotation" when set, "shape" ("ellipse", "point", "polygon", "polyline")
  // and "points" (as written in the file) for those shapes, then every custom property, which
  // never replaces one of the keys before.
  const ValueMapVector& getObjectGroup(const std::string& name) const;
  bool hasObjectGroup(const std::string& name) const;
  // Group names in file order (a repeated name is listed once; its first group wins).
  std::vector<std::string> getObjectGroupNames() const;

  // Tile-layer names in file order; layers are also children named after themselves.
  std::vector<std::string> getLayerNames() const;
  // The first tile layer of that name, or null.
  TMXLayer* getLayer(const std::string& name) const;

  // The map's own custom properties.
  const ValueMap& getProperties() const { return properties_; }
  // The tile sets, ordered by first id.
  const std::vector<TMXTileset>& getTilesets() const { return tilesets_; }

 private:
  friend class TmxReader;
  struct ObjectGroup {
    std::string name;
    ValueMapVector objects;
  };

  std::string path_;
  int width_ = 0, height_ = 0, tileWidth_ = 0, tileHeight_ = 0;
  std::vector<TMXTileset> tilesets_;
  std::vector<ObjectGroup> groups_;
  std::vector<TMXLayer*> layers_;  // children, in file order (held by the child list)
  ValueMap properties_;
};

}  // namespace engine
