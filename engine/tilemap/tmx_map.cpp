#include "engine/tilemap/tmx_map.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/resources/file_utils.h"
#include "engine/tilemap/tmx_reader.h"

namespace engine {

namespace {

// Texture corners (s right, t down, in tile units) of a quad's bottom-left, bottom-right, top-left
// and top-right, for each combination of the flip bits (index: h << 2 | v << 1 | d). The editor
// flips diagonally first, then horizontally, then vertically; the sample point undoes that.
struct FlipTable {
  Vec2 corner[8][4];
  constexpr FlipTable() : corner() {
    constexpr float px[4] = {0, 1, 0, 1}, py[4] = {1, 1, 0, 0};
    for (int f = 0; f < 8; ++f)
      for (int k = 0; k < 4; ++k) {
        // Working back from the drawn corner, the flips are undone in reverse: vertical,
        // horizontal, then the diagonal swap. For h and d set (index 5) the bottom-left corner
        // starts at (0, 1), the horizontal flip makes it (1, 1), and the swap leaves it there.
        float x = px[k], y = py[k];
        if (f & 2) y = 1 - y;
        if (f & 4) x = 1 - x;
        corner[f][k] = (f & 1) ? Vec2(y, x) : Vec2(x, y);
      }
  }
};
constexpr FlipTable kFlips;

// Most copies of a repeated image layer drawn in one frame (a one-pixel picture over a wide view).
constexpr long long kMaxImageCopies = 65536;

// Draws the picture `img` over the quad whose bottom-left, bottom-right, top-left and top-right
// corners are `p` (world space), flipped by the flag bits of `raw`.
void drawImageQuad(Renderer& renderer, const TMXTileImage& img, uint32_t raw, const Vec2 (&p)[4],
                   Color4B color) {
  Texture* texture = img.texture.get();
  const float texW = float(texture->getPixelsWide()), texH = float(texture->getPixelsHigh());
  const float u0 = float(img.x) / texW, du = float(img.width) / texW;
  const float v0 = float(img.y) / texH, dv = float(img.height) / texH;
  const Vec2* st = kFlips.corner[(raw >> 29) & 7];
  Vertex quad[4];
  for (int k = 0; k < 4; ++k)
    quad[k] = {p[k], {u0 + st[k].x * du, v0 + st[k].y * dv}, color};
  renderer.drawQuad(texture, quad, BlendMode::Normal);
}

bool flat(const AffineTransform& t) {
  return !(std::fabs(t.a * t.d - t.b * t.c) > 1e-12f);
}

}  // namespace

// ---- Shared tile data ---------------------------------------------------------------------------

const TMXTileset* TMXShared::setOf(uint32_t gid) const {
  auto it = std::upper_bound(tilesets.begin(), tilesets.end(), gid,
                             [](uint32_t id, const TMXTileset& s) { return id < s.firstGid; });
  if (it == tilesets.begin()) return nullptr;
  --it;
  return it->contains(gid) ? &*it : nullptr;
}

const TMXTileImage* TMXShared::imageOf(uint32_t gid) const {
  const TMXTileset* set = setOf(gid);
  if (!set) return nullptr;
  const TMXTileImage* img = &set->tiles[gid - set->firstGid];
  if (img->frames.empty() || img->cycleMs <= 0) return img;
  double t = std::fmod(animationMs, double(img->cycleMs));
  for (const TMXTileImage::Frame& f : img->frames) {
    if (t < f.durationMs) return &set->tiles[f.tile];
    t -= f.durationMs;
  }
  return &set->tiles[img->frames.back().tile];
}

// ---- Drawn layers -------------------------------------------------------------------------------

Rect TMXDrawnLayer::viewIn(Renderer& renderer, const AffineTransform& t) {
  Rect target(0, 0, float(renderer.targetWidth()), float(renderer.targetHeight()));
  return t.inverse().apply(renderer.getProjection().inverse().apply(target));
}

AffineTransform TMXDrawnLayer::parallaxed(Renderer& renderer,
                                          const AffineTransform& nodeToWorld) const {
  if (parallax_.x == 1 && parallax_.y == 1) return nodeToWorld;
  // The editor moves a layer by (1 - factor) times the view centre's distance from the map's
  // parallax origin, both in map pixels.
  Rect view = viewIn(renderer, nodeToWorld);
  Vec2 centre = Vec2(view.getMidX(), view.getMidY()) + getPosition();  // map space, y up
  const float height = float(shared_->contentHeight);
  Vec2 origin(shared_->parallaxOrigin.x, height - shared_->parallaxOrigin.y);
  Vec2 shift((1 - parallax_.x) * (centre.x - origin.x), (1 - parallax_.y) * (centre.y - origin.y));
  return nodeToWorld * AffineTransform::translation(shift.x, shift.y);
}

Color4B TMXDrawnLayer::drawColor() const {
  Color3B c = getDisplayedColor();
  return {c.r, c.g, c.b, getDisplayedOpacity()};
}

// ---- Tile layers --------------------------------------------------------------------------------

uint32_t TMXLayer::getTileGIDAt(int column, int row, uint32_t* flags) const {
  // Positions outside the layer read as empty cells, so callers can probe neighbours at the edges
  // without checking bounds.
  if (column < 0 || row < 0 || column >= width_ || row >= height_) {
    if (flags) *flags = 0;
    return 0;
  }
  // Ids are stored row by row with row 0 at the top, as in the file, although the layer's y axis
  // points up.
  uint32_t raw = gids_[std::size_t(row) * std::size_t(width_) + std::size_t(column)];
  if (flags) *flags = raw & kTileFlagsMask;
  return raw & ~kTileFlagsMask;
}

void TMXLayer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
  drawnTiles_ = 0;
  if (gids_.empty() || flat(nodeToWorld)) return;  // squashed flat: nothing shows
  Color4B color = drawColor();
  if (color.a == 0) return;
  const AffineTransform t = parallaxed(renderer, nodeToWorld);
  if (shared_->isometric)
    drawIsometric(renderer, t, color);
  else
    drawOrthogonal(renderer, t, color);
}

void TMXLayer::drawCell(Renderer& renderer, const AffineTransform& t, uint32_t raw, float x,
                        float y, Color4B color) {
  const uint32_t id = raw & ~kTileFlagsMask;
  if (id == 0) return;
  const TMXTileset* set = shared_->setOf(id);
  if (!set) return;
  const TMXTileImage* img = shared_->imageOf(id);
  const float w = set->fitToCell ? tileWidth_ : float(img->width);
  const float h = set->fitToCell ? tileHeight_ : float(img->height);
  const float x0 = x + set->offset.x, y0 = y + set->offset.y, x1 = x0 + w, y1 = y0 + h;
  const Vec2 origin(t.tx, t.ty), ex(t.a, t.b), ey(t.c, t.d);
  auto world = [&](float px, float py) { return origin + ex * px + ey * py; };
  const Vec2 corners[4] = {world(x0, y0), world(x1, y0), world(x0, y1), world(x1, y1)};
  drawImageQuad(renderer, *img, raw, corners, color);
  ++drawnTiles_;
}

void TMXLayer::drawOrthogonal(Renderer& renderer, const AffineTransform& t, Color4B color) {
  const Rect view = viewIn(renderer, t);
  // Cell (column j, k-th row from the bottom) draws within
  // [j tw - reachLeft, (j + 1) tw + reachRight] x [k th - reachDown, (k + 1) th + reachUp].
  auto span = [](float lo, float hi, float cell, int n, int& first, int& last) {
    float f = std::floor(lo / cell), l = std::floor(hi / cell);
    if (!(f == f) || !(l == l)) return false;  // NaN
    f = std::max(f, 0.0f), l = std::min(l, float(n - 1));
    if (!(f <= l)) return false;
    first = int(f), last = int(l);
    return true;
  };
  int j0, j1, k0, k1;
  if (!span(view.getMinX() - tileWidth_ - reachRight_, view.getMaxX() + reachLeft_, tileWidth_,
            width_, j0, j1) ||
      !span(view.getMinY() - tileHeight_ - reachUp_, view.getMaxY() + reachDown_, tileHeight_,
            height_, k0, k1))
    return;
  // Right-down (the default): rows from the top down, each from the left, as the editor draws.
  const bool up = renderOrder_ == 1 || renderOrder_ == 3, left = renderOrder_ >= 2;
  const int rows = k1 - k0 + 1, columns = j1 - j0 + 1;
  for (int ri = 0; ri < rows; ++ri) {
    const int k = up ? k0 + ri : k1 - ri;
    const int row = height_ - 1 - k;
    const uint32_t* cells = gids_.data() + std::size_t(row) * std::size_t(width_);
    const float y = float(k) * tileHeight_;
    for (int ci = 0; ci < columns; ++ci) {
      const int j = left ? j1 - ci : j0 + ci;
      drawCell(renderer, t, cells[j], float(j) * tileWidth_, y, color);
    }
  }
}

void TMXLayer::drawIsometric(Renderer& renderer, const AffineTransform& t, Color4B color) {
  const Rect view = viewIn(renderer, t);
  const float hw = tileWidth_ / 2, hh = tileHeight_ / 2;
  const float top = float(shared_->contentHeight);
  const float originX = float(height_) * hw;
  // Down the screen one diagonal of cells at a time, each from the left, as the editor draws.
  for (int d = 0; d <= width_ + height_ - 2; ++d) {
    const int c0 = std::max(0, d - (height_ - 1)), c1 = std::min(width_ - 1, d);
    // The cell's bounding box: its bottom-left at (x, y) (y up).
    const float y = top - float(d + 2) * hh;
    if (y - reachDown_ > view.getMaxY() || y + tileHeight_ + reachUp_ < view.getMinY()) continue;
    for (int c = c0; c <= c1; ++c) {
      const int r = d - c;
      const float x = float(c - r) * hw + originX - hw;
      if (x - reachLeft_ > view.getMaxX() || x + tileWidth_ + reachRight_ < view.getMinX())
        continue;
      drawCell(renderer, t, gids_[std::size_t(r) * std::size_t(width_) + std::size_t(c)], x, y,
               color);
    }
  }
}

// ---- Image layers -------------------------------------------------------------------------------

void TMXImageLayer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
  if (!texture_ || flat(nodeToWorld)) return;
  Color4B color = drawColor();
  if (color.a == 0) return;
  const AffineTransform t = parallaxed(renderer, nodeToWorld);
  TMXTileImage img;
  img.texture = texture_;
  img.width = texture_->getPixelsWide(), img.height = texture_->getPixelsHigh();
  const float w = float(img.width), h = float(img.height), top = float(shared_->contentHeight);
  const Rect view = viewIn(renderer, t);
  // Copy (i, k) covers [i w, (i + 1) w] x [top - (k + 1) h, top - k h] (k counts downward).
  double i0 = 0, i1 = 0, k0 = 0, k1 = 0;
  if (repeatX_) i0 = std::floor(view.getMinX() / w), i1 = std::floor(view.getMaxX() / w);
  if (repeatY_) {
    k0 = std::floor((top - view.getMaxY()) / h);
    k1 = std::floor((top - view.getMinY()) / h);
  }
  // Also false for NaN: a view too wide for a repeat is left empty rather than counted.
  if (!((i1 - i0 + 1) * (k1 - k0 + 1) <= double(kMaxImageCopies))) return;
  const Vec2 origin(t.tx, t.ty), ex(t.a, t.b), ey(t.c, t.d);
  auto world = [&](float px, float py) { return origin + ex * px + ey * py; };
  for (double k = k0; k <= k1; ++k)
    for (double i = i0; i <= i1; ++i) {
      const float x0 = float(i) * w, y1 = top - float(k) * h, x1 = x0 + w, y0 = y1 - h;
      const Vec2 corners[4] = {world(x0, y0), world(x1, y0), world(x0, y1), world(x1, y1)};
      drawImageQuad(renderer, img, 0, corners, color);
    }
}

// ---- Tile objects -------------------------------------------------------------------------------

void TMXObjectLayer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
  if (objects_.empty() || flat(nodeToWorld)) return;
  Color4B color = drawColor();
  if (color.a == 0) return;
  const AffineTransform t = parallaxed(renderer, nodeToWorld);
  const TMXShared& shared = *shared_;
  const float top = float(shared.contentHeight);
  for (const TileObject& o : objects_) {
    const uint32_t id = o.gid & ~kTileFlagsMask;
    const TMXTileset* set = shared.setOf(id);
    if (!set) continue;
    const TMXTileImage* img = shared.imageOf(id);
    Vec2 p = o.position;  // TMX pixels, y down
    if (shared.isometric) {
      // Object positions count tile heights along both axes of the diamond.
      const float tx = p.x / float(shared.tileHeight), ty = p.y / float(shared.tileHeight);
      p = Vec2((tx - ty) * float(shared.tileWidth) / 2 +
                   float(shared.mapHeight) * float(shared.tileWidth) / 2,
               (tx + ty) * float(shared.tileHeight) / 2);
    }
    const float left = -set->objectAnchor.x * o.width + set->offset.x;
    const float upper = -set->objectAnchor.y * o.height - set->offset.y;
    const float rad = o.rotation * 3.14159265358979f / 180;
    const float cs = std::cos(rad), sn = std::sin(rad);
    // Bottom-left, bottom-right, top-left, top-right, turned clockwise about the anchor (y down).
    const Vec2 local[4] = {{left, upper + o.height},
                           {left + o.width, upper + o.height},
                           {left, upper},
                           {left + o.width, upper}};
    Vec2 corners[4];
    for (int k = 0; k < 4; ++k) {
      const Vec2 q(local[k].x * cs - local[k].y * sn, local[k].x * sn + local[k].y * cs);
      corners[k] = t.apply(Vec2(p.x + q.x, top - (p.y + q.y)));
    }
    drawImageQuad(renderer, *img, o.gid, corners, color);
  }
}

// ---- The map ------------------------------------------------------------------------------------

TMXTiledMap* TMXTiledMap::create(const std::string& file) {
  return engine::create<TMXTiledMap>(file);
}

bool TMXTiledMap::init(const std::string& file) {
  FileUtils& files = FileUtils::getInstance();
  if (file.empty()) {
    logMessage(Msg::FileNotFound, "a tiled map with an empty file name");
    return false;
  }
  path_ = files.fullPathForFilename(file);  // logs a miss
  std::string text;
  if (path_.empty() || !files.getContents(path_, text)) return false;
  if (!readTmxMap(*this, path_, text)) {
    // Leave nothing half-built behind (the caller gets null and this node is deleted).
    layers_.clear();
    removeAllChildren();
    return false;
  }
  for (const TMXTileset& set : shared_->tilesets)
    for (const TMXTileImage& tile : set.tiles)
      if (!tile.frames.empty()) {
        scheduleUpdate();
        return true;
      }
  return true;
}

void TMXTiledMap::update(float dt) {
  shared_->animationMs += double(dt) * 1000.0;
}

// Returns the objects of the first group with this name. An unknown name gives a shared empty
// list, the same as a group without objects; hasObjectGroup tells the two apart. The reference
// points into the map, so it must not be kept longer than the map.
const ValueMapVector& TMXTiledMap::getObjectGroup(const std::string& name) const {
  static const ValueMapVector kEmpty;
  for (const auto& g : groups_)
    if (g.name == name) return g.objects;
  return kEmpty;
}

bool TMXTiledMap::hasObjectGroup(const std::string& name) const {
  for (const auto& g : groups_)
    if (g.name == name) return true;
  return false;
}

// Lists each name once, in order of first appearance. The linear search for repeats suits the
// small number of groups a map tends to have.
std::vector<std::string> TMXTiledMap::getObjectGroupNames() const {
  std::vector<std::string> names;
  for (const auto& g : groups_)
    if (std::find(names.begin(), names.end(), g.name) == names.end()) names.push_back(g.name);
  return names;
}

// Names are in file order and repeats are kept, so an index here matches the layer's z order.
std::vector<std::string> TMXTiledMap::getLayerNames() const {
  std::vector<std::string> names;
  for (const TMXLayer* l : layers_) names.push_back(l->getLayerName());
  return names;
}

// With repeated names the first layer in the file is returned; null means there is none.
TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
  for (TMXLayer* l : layers_)
    if (l->getLayerName() == name) return l;
  return nullptr;
}

}  // namespace engine
