// Tiled maps: TMX files (docs/formats.md) loaded into a node that draws them as the editor does.
//
// TMXTiledMap reads a map made with the Tiled map editor: its tile sets (embedded or external
// .tsx files, cut from one image or made of separate images, with a colour key, tile offsets and
// animated tiles), its tile layers (CSV, base64, zlib, gzip or zstd, the old per-tile XML, and the
// chunks of infinite maps), its image layers and its object groups (object templates, .tx, are
// merged in). Orthogonal and isometric maps are drawn; staggered and hexagonal maps are refused.
//
// Every drawn layer becomes a child at local z-order 0, 1, 2 ... in file order: each tile layer, each
// image layer and each object group holding tile objects (objects with a tile id). Anything the
// caller adds at a higher z-order (an actor layer, say at 50) draws above them, a negative z-order
// below them. Object groups are also handed over as ordered lists of dictionaries.
//
//   TMXTiledMap* map = TMXTiledMap::create("map/fight.tmx");    // null (logged) when broken
//   Size tiles = map->getMapSize(), tile = map->getTileSize();   // 100 x 100 tiles of 60 x 60
//   for (const ValueMap& o : map->getObjectGroup("collision"))
//     addObstacle(o.at("x").asFloat(), o.at("y").asFloat(), o.at("width").asFloat(), ...);
//   map->addChild(actors, 50);
//
// Drawing follows the editor: each tile layer cell by cell in the map's render order (right-down
// unless the map says right-up, left-down or left-up; isometric maps row by row down the screen),
// a tile aligned to the bottom-left of its cell so that tiles larger than a cell overlap their
// neighbours, whatever tile set each tile comes from; layer opacity, tint colour and visibility
// cascade through groups; parallax factors shift a layer against the view's centre. Animated tiles
// run on the scheduler (the map's update), so a run that never draws shows the same frames when it
// does draw.
//
// Units: one tile-set pixel is one design unit; the map's content size is its size in pixels
// (isometric: the size of its diamond's bounding box). Objects come with y upward from the map's
// bottom edge, at their lower-left corner: y = mapHeightInPixels - tmxY - height (tile objects,
// which TMX places by their bottom edge: y = mapHeightInPixels - tmxY). Infinite maps are the box
// around their chunks, its top-left cell becoming (0, 0) and every object moved with it.
//
// What is not supported is refused: the map yields null and one log line names the file (the
// map, tile set or template), the line and the feature or fault. Nothing is drawn wrong without a
// word, nothing crashes. Not drawn (they are data): object shapes (rectangles, ellipses, points,
// polygons, text).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/tilemap/value.h"

namespace engine {

// Largest map (and layer) side, in tiles, and largest tile side, in pixels.
constexpr int kMaxMapTiles = 4096;
constexpr int kMaxTilePixels = 4096;

// Flip bits of a global tile id as stored in the file; the rest is the id.
constexpr uint32_t kTileFlippedHorizontally = 0x80000000u;
constexpr uint32_t kTileFlippedVertically = 0x40000000u;
constexpr uint32_t kTileFlippedDiagonally = 0x20000000u;
constexpr uint32_t kTileFlagsMask = 0xF0000000u;  // the three above and the hexagonal-turn bit

// One tile's picture: a rectangle of a texture, and its animation when it has one.
struct TMXTileImage {
  RefPtr<Texture> texture;  // null: the tile set has no tile of that id
  int x = 0, y = 0;         // top-left of the rectangle in the texture, pixels
  int width = 0, height = 0;
  struct Frame {
    uint32_t tile = 0;  // local id in the same set
    int durationMs = 0;
  };
  std::vector<Frame> frames;  // empty: not animated
  int cycleMs = 0;            // sum of the frames' durations
};

// One tile set: ids firstGid .. firstGid + tiles.size() - 1.
struct TMXTileset {
  std::string name;
  std::string source;  // the .tsx file it came from (full path), "" when embedded
  uint32_t firstGid = 1;
  int tileWidth = 0, tileHeight = 0;  // pixels (the largest tile of an image collection)
  int spacing = 0, margin = 0;        // pixels between tiles / around them in the image
  int columns = 0, tileCount = 0;
  Vec2 offset;  // where tiles are drawn, relative to their cell (design units, y up)
  // Where a tile object's position sits on its tile, from the top-left: (0, 1) bottom-left.
  Vec2 objectAnchor{0, 1};
  bool fitToCell = false;   // tiles drawn at the map's cell size instead of their own
  RefPtr<Texture> texture;  // the image of an atlas set (null for an image collection)
  std::string imagePath;    // as resolved ("" for an image collection)
  std::vector<TMXTileImage> tiles;  // by local id
  bool contains(uint32_t gid) const {
    return gid >= firstGid && gid - firstGid < uint32_t(tiles.size()) &&
           tiles[gid - firstGid].texture;
  }
};

// What the map's layers share: the tile sets and the animation clock.
struct TMXShared {
  std::vector<TMXTileset> tilesets;  // ordered by first id
  double animationMs = 0;            // advanced by the map's update
  bool isometric = false;
  int tileWidth = 0, tileHeight = 0;  // the map's cell
  int mapWidth = 0, mapHeight = 0;    // in cells
  int contentHeight = 0;              // the map's drawn height, pixels
  Vec2 parallaxOrigin;                // TMX pixels (y down)
  // The set holding `gid` (no flip bits), or null.
  const TMXTileset* setOf(uint32_t gid) const;
  // The picture shown now for `gid`: the animation's current frame for an animated tile.
  const TMXTileImage* imageOf(uint32_t gid) const;
};

// What every drawn layer has: its place in the draw order, parallax factors.
class TMXDrawnLayer : public Node {
 public:
  const std::string& getLayerName() const { return layerName_; }
  Vec2 getParallaxFactor() const { return parallax_; }

 protected:
  friend class TmxReader;
  // The transform the layer draws with: nodeToWorld moved by the parallax shift.
  AffineTransform parallaxed(Renderer& renderer, const AffineTransform& nodeToWorld) const;
  // The render target's area in the space of `t`.
  static Rect viewIn(Renderer& renderer, const AffineTransform& t);
  Color4B drawColor() const;

  std::string layerName_;
  Vec2 parallax_{1, 1};
  std::shared_ptr<TMXShared> shared_;
};

// One tile layer. Cells are addressed as TMX does: column from the left, row from the top.
class TMXLayer : public TMXDrawnLayer {
 public:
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
  void drawOrthogonal(Renderer& renderer, const AffineTransform& t, Color4B color);
  void drawIsometric(Renderer& renderer, const AffineTransform& t, Color4B color);
  // Draws one cell's tile with its bottom-left at (x, y) (layer space, y up).
  void drawCell(Renderer& renderer, const AffineTransform& t, uint32_t raw, float x, float y,
                Color4B color);

  int width_ = 0, height_ = 0;
  float tileWidth_ = 0, tileHeight_ = 0;  // the map's cell size
  std::vector<uint32_t> gids_;            // row-major from the top-left, flip bits kept
  // How far a drawn tile reaches beyond its cell, for culling (design units).
  float reachLeft_ = 0, reachRight_ = 0, reachDown_ = 0, reachUp_ = 0;
  int renderOrder_ = 0;  // 0 right-down, 1 right-up, 2 left-down, 3 left-up
  ValueMap properties_;
  int drawnTiles_ = 0;
};

// One image layer: a picture at an offset, repeated along x and/or y when asked.
class TMXImageLayer : public TMXDrawnLayer {
 public:
  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 private:
  friend class TmxReader;
  RefPtr<Texture> texture_;
  bool repeatX_ = false, repeatY_ = false;
};

// The tile objects of one object group, drawn with their size, flips and rotation.
class TMXObjectLayer : public TMXDrawnLayer {
 public:
  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 private:
  friend class TmxReader;
  struct TileObject {
    uint32_t gid = 0;  // with flip bits
    Vec2 position;     // the object's anchor, TMX pixels (y down)
    float width = 0, height = 0, rotation = 0;  // degrees clockwise
  };
  std::vector<TileObject> objects_;  // in draw order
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
  // Every file the map was read from: the map itself, its tile sets, templates and images (full
  // paths, sorted, each once), for whoever must tell whether the map changed.
  const std::vector<std::string>& getFilesRead() const { return filesRead_; }
  // "orthogonal" or "isometric".
  const std::string& getOrientation() const { return orientation_; }

  // The objects of a group in file order (an empty list when there is no such group). Keys: "id",
  // "x", "y", "width", "height" (numbers, design units, y as described above), "name", "type"
  // (strings, "" when unset; "type" falls back to the editor's newer "class" attribute), "gid"
  // for tile objects, "rotation" when set, "shape" ("ellipse", "point", "polygon", "polyline",
  // "text") and "points" (as written in the file) for those shapes, then every custom property,
  // which never replaces one of the keys before.
  const ValueMapVector& getObjectGroup(const std::string& name) const;
  bool hasObjectGroup(const std::string& name) const;
  // Group names in file order (a repeated name is listed once; its first group wins).
  std::vector<std::string> getObjectGroupNames() const;

  // Tile-layer names in file order; every drawn layer is also a child named after itself.
  std::vector<std::string> getLayerNames() const;
  // Image-layer names in file order.
  std::vector<std::string> getImageLayerNames() const { return imageLayerNames_; }
  // The first tile layer of that name, or null.
  TMXLayer* getLayer(const std::string& name) const;

  // The map's own custom properties.
  const ValueMap& getProperties() const { return properties_; }
  // The tile sets, ordered by first id.
  const std::vector<TMXTileset>& getTilesets() const { return shared_->tilesets; }
  // Milliseconds the animated tiles have run.
  double getAnimationTime() const { return shared_->animationMs; }

  // Runs the animated tiles (scheduled only when the map has some).
  void update(float dt) override;

 private:
  friend class TmxReader;
  struct ObjectGroup {
    std::string name;
    ValueMapVector objects;
  };

  std::string path_;
  std::vector<std::string> filesRead_;
  std::string orientation_ = "orthogonal";
  int width_ = 0, height_ = 0, tileWidth_ = 0, tileHeight_ = 0;
  std::shared_ptr<TMXShared> shared_ = std::make_shared<TMXShared>();
  std::vector<ObjectGroup> groups_;
  std::vector<TMXLayer*> layers_;  // children, in file order (held by the child list)
  std::vector<std::string> imageLayerNames_;
  int drawnLayers_ = 0;  // the next drawn layer's z-order
  ValueMap properties_;
};

}  // namespace engine
