/*
 * Builds a playable map from a tiled file and then runs its camera, scenery culling, pickups,
 * damage numbers and shake. initMap loads the file, sizes the world, lets loadObjects fill the
 * obstacle, grass and scenery lists, and hands the map to SpriteManager last. Actors, pickups and
 * effects all hang from dynamicLayer_, a child of mapTmx_, so they scroll and zoom with the tiles.
 * The camera works through the anchor and scale of mapTmx_, while the shake moves the map node
 * itself, so the two never write the same property.
 */
#include "game/world/GameMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/base/clock.h"
#include "engine/base/director.h"
#include "engine/base/log.h"
#include "engine/math/random.h"
#include "engine/render/texture.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/tilemap/tmx_map.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/RoleSprite.h"
#include "game/data/Settings.h"
#include "game/data/WeaponKinds.h"
#include "game/kit/Random.h"
#include "game/kit/UIUtils.h"
#include "game/world/FXTree.h"
#include "game/world/FarCulling.h"
#include "game/world/HurtNumberFlight.h"
#include "game/world/MapEffects.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"

namespace game {
namespace {

constexpr const char* kPrepareFile = "map/prepare.tmx";
constexpr const char* kBattleFile = GameMap::kGameBattleMapFile;

std::string& battleMapFile() {
  static std::string file = kBattleFile;
  return file;
}
// Marks "no shake" when both coordinates of shakeOrigin_ hold it. The exact float comparison in
// isShakeRunning works because the value is only ever assigned from this constant.
constexpr float kNoShake = -100000;
constexpr int kBattleGuns = 38;
constexpr float kCameraScale = 0.8f;
constexpr float kThrowTime = 0.1f;
constexpr float kShakeStep = 0.01f;

// The clock's whole seconds as the C generator's seed (modulo 2^32, any clock value is safe).
unsigned clockSeed() {
  double s = std::fmod(std::floor(engine::currentTimeSeconds()), 4294967296.0);
  // fmod keeps the sign of its input, so a negative clock is lifted into range: -1 becomes
  // 4294967295. NaN fails both comparisons and gives 0, which keeps the conversion to unsigned
  // defined.
  if (!(s >= 0)) s = s < 0 ? s + 4294967296.0 : 0;
  return unsigned(s);
}

// The weapon kind of the k-th gun placed: 1002, 1003, 1005 in turn.
int gunKind(int k) {
  return kWeaponKinds[k % kWeaponKindCount].weaponId;
}

// A finite number stored under `key`, or false with the fault logged.
bool readNumber(const engine::ValueMap& object, const char* key, const std::string& file,
                const char* group, int index, float* out) {
  auto it = object.find(key);
  if (it == object.end() || !it->second.isNumber() || !std::isfinite(it->second.asFloat())) {
    engine::logMessage(engine::Msg::FormatError,
                       "'%s': object %d of group \"%s\" has no number \"%s\"", file.c_str(), index,
                       group, key);
    // `out` stays unwritten here. Callers pass uninitialised floats and chain their reads with ||,
    // so they must return before using any of them.
    return false;
  }
  *out = it->second.asFloat();
  return true;
}

}  // namespace

GameMap* GameMap::createGameMap(int mapType) {
  GameMap* map = engine::create<GameMap>();
  if (map && !map->initMap(mapType)) return nullptr;  // the pool frees it
  return map;
}

void GameMap::setBattleMapFile(const std::string& file) {
  // Takes effect at the next initMap. A map already built keeps its own copy of the path in
  // mapFile_.
  battleMapFile() = file.empty() ? kBattleFile : file;
}

const std::string& GameMap::getBattleMapFile() {
  return battleMapFile();
}

GameMap::GameMap() : shakeOrigin_(kNoShake, kNoShake) {}

GameMap::~GameMap() = default;

RoleSprite* GameMap::getPlayer() const {
  return player_.get();
}

void GameMap::setPlayer(RoleSprite* player) {
  player_ = player;
}

bool GameMap::initMap(int mapType) {
  cullTimer_ = 0;
  player_ = nullptr;
  shakeOrigin_ = engine::Vec2(kNoShake, kNoShake);
  mapType_ = mapType;
  mapFile_ = mapType == kPrepareMap ? kPrepareFile : battleMapFile();

  mapTmx_ = engine::TMXTiledMap::create(mapFile_);
  if (!mapTmx_) return false;  // the loader has named the file and the fault
  engine::Size tile = mapTmx_->getTileSize();
  if (!(tile.width > 0)) {
    engine::logMessage(engine::Msg::FormatError, "'%s': the tile width is %g", mapFile_.c_str(),
                       double(tile.width));
    // The node was not added as a child, so the pointer must not outlive this call. The methods
    // that test mapTmx_ for null then treat the map as having none.
    mapTmx_ = nullptr;
    return false;
  }
  addChild(mapTmx_);
  tileWidth_ = tile.width;
  engine::Size tiles = mapTmx_->getMapSize();
  // Both sides use the tile width, so tiles count as square: 100 x 50 tiles of width 32 give 3200
  // x 1600 units.
  mapSize_ = engine::Size(tiles.width * tileWidth_, tiles.height * tileWidth_);

  SpriteManager* world = SpriteManager::getInstance();
  // This comes before loadObjects because the prepare map's guns are created there through the
  // same SpriteManager.
  world->initFXTree(mapSize_);
  if (!loadObjects(mapFile_)) return false;

  scheduleUpdate();
  mapTmx_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  // With the anchor honoured, setPosition places the anchor point on the screen, so setCameraFocus
  // can scroll the map by changing the anchor alone.
  mapTmx_->setIgnoreAnchorPointForPosition(false);
  mapTmx_->setScale(kCameraScale);
  // Last, so that a map whose objects failed to load is never handed over.
  world->initMap(this);
  return true;
}

bool GameMap::loadObjects(const std::string& file) {
  int index = 0;
  // The index serves only the fault messages here. A bad object ends the load at once; entries
  // already pushed stay in the lists, but createGameMap drops the whole map.
  for (const engine::ValueMap& o : mapTmx_->getObjectGroup("collision")) {
    float x, y, w, h;
    if (!readNumber(o, "x", file, "collision", index, &x) ||
        !readNumber(o, "y", file, "collision", index, &y) ||
        !readNumber(o, "width", file, "collision", index, &w) ||
        !readNumber(o, "height", file, "collision", index, &h))
      return false;
    ZhangaiRect* r = ZhangaiRect::createZhangaiRect(ZhangaiRect::kObstacle, {x, y}, {w, h});
    if (!r) {
      engine::logMessage(engine::Msg::FormatError,
                         "'%s': object %d of group \"collision\" has a negative size", file.c_str(),
                         index);
      return false;
    }
    zhangaiRects_.pushBack(r);
    ++index;
  }

  // The layer must exist before the scenery and gun loops below, since both add children to it.
  dynamicLayer_ = engine::create<engine::Layer>();
  mapTmx_->addChild(dynamicLayer_, kDynamicLayerZ);
  index = 0;
  for (const engine::ValueMap& o : mapTmx_->getObjectGroup("dynamic")) {
    float x, y;
    auto name = o.find("name");
    if (name == o.end() || name->second.asString().empty()) {
      engine::logMessage(engine::Msg::FormatError,
                         "'%s': object %d of group \"dynamic\" has no \"name\"", file.c_str(),
                         index);
      return false;
    }
    if (!readNumber(o, "x", file, "dynamic", index, &x) ||
        !readNumber(o, "y", file, "dynamic", index, &y))
      return false;
    addScenery(name->second.asString(), x, y);
    ++index;
  }

  index = 0;
  for (const engine::ValueMap& o : mapTmx_->getObjectGroup("grass")) {
    float x, y, w, h;
    if (!readNumber(o, "x", file, "grass", index, &x) ||
        !readNumber(o, "y", file, "grass", index, &y) ||
        !readNumber(o, "width", file, "grass", index, &w) ||
        !readNumber(o, "height", file, "grass", index, &h))
      return false;
    ZhangaiRect* r = ZhangaiRect::createZhangaiRect(ZhangaiRect::kGrass, {x, y}, {w, h});
    if (!r) {
      engine::logMessage(engine::Msg::FormatError,
                         "'%s': object %d of group \"grass\" has a negative size", file.c_str(),
                         index);
      return false;
    }
    grassRects_.pushBack(r);
    ++index;
  }

  if (mapType_ == kPrepareMap) {
    // A picture that cannot be loaded only leaves the backdrop out; the map still loads.
    if (engine::Texture* bg = engine::TextureCache::getInstance().addImage("bg_prepare.png")) {
      auto* backdrop = engine::create<engine::Sprite>(bg);
      backdrop->setPosition(mapSize_.width / 2, mapSize_.height / 2);
      mapTmx_->addChild(backdrop);
    }
    index = 0;
    for (const engine::ValueMap& o : mapTmx_->getObjectGroup("gun")) {
      float x, y;
      if (!readNumber(o, "x", file, "gun", index, &x) ||
          !readNumber(o, "y", file, "gun", index, &y))
        return false;
      ItemSprite* gun =
          SpriteManager::getInstance()->createItemSprite(gunKind(index), snapToGrid(x, y), 0);
      if (gun) dynamicLayer_->addChild(gun);
      // The index advances even when no sprite was made, so the later guns keep the kinds that
      // their place in the file gives them.
      ++index;
    }
  }
  return true;
}

engine::Texture* GameMap::getMinimapPicture(int side) {
  if (mapType_ != kBattleMap || mapFile_ == kBattleFile || !mapTmx_ || side <= 0) return nullptr;
  // The first call fixes the size: the kept picture is returned whatever side later calls pass.
  if (minimapPicture_) return minimapPicture_.get();
  const engine::Size cells = mapTmx_->getMapSize();
  const std::vector<std::string> names = mapTmx_->getLayerNames();
  std::map<uint32_t, engine::Color4B> average;  // by tile id
  auto colourOf = [&](uint32_t gid) {
    auto known = average.find(gid);
    if (known != average.end()) return known->second;
    engine::Color4B c{0, 0, 0, 0};
    for (const engine::TMXTileset& set : mapTmx_->getTilesets()) {
      if (!set.contains(gid)) continue;
      const engine::TMXTileImage& img = set.tiles[gid - set.firstGid];
      const std::vector<uint8_t>& px = img.texture->getPixels();
      const int w = img.texture->getPixelsWide();
      // Colours are weighted by alpha so that see-through pixels barely tint the result. An opaque
      // pixel with red 200 and one with red 100 and alpha 51 (0.2) give (200 + 20) / 1.2, stored
      // as 183, where a plain mean gives 150.
      double r = 0, g = 0, b = 0, a = 0;
      for (int y = img.y; y < img.y + img.height; ++y)
        for (int x = img.x; x < img.x + img.width; ++x) {
          // The row stride is the width of the whole texture, not of the tile, because a tile is a
          // rectangle inside its tileset image.
          const uint8_t* p = &px[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
          const double alpha = p[3] / 255.0;
          r += p[0] * alpha, g += p[1] * alpha, b += p[2] * alpha, a += alpha;
        }
      if (a > 0) c = {uint8_t(r / a), uint8_t(g / a), uint8_t(b / a), 255};
    }
    // Fully transparent tiles and ids found in no tileset are remembered too, with alpha 0. The
    // layer loop below reads that alpha as "nothing drawn here" and goes on to the next layer
    // down.
    average.emplace(gid, c);
    return c;
  };
  std::vector<uint8_t> rgba(std::size_t(side) * std::size_t(side) * 4, 0);
  for (int py = 0; py < side; ++py)
    for (int px = 0; px < side; ++px) {
      // Picks one cell per pixel by truncation. With 100 columns and side 200, pixel 199 gives
      // 99.5 and so column 99; as px stays below side, the column stays inside the map.
      const int column = int(float(px) * cells.width / float(side));
      const int row = int(float(py) * cells.height / float(side));
      engine::Color4B c{0, 0, 0, 0};
      for (auto it = names.rbegin(); it != names.rend() && c.a == 0; ++it) {
        const engine::TMXLayer* layer = mapTmx_->getLayer(*it);
        if (!layer || !layer->isVisible()) continue;
        if (uint32_t gid = layer->getTileGIDAt(column, row)) c = colourOf(gid);
      }
      // Copies the colour as four raw bytes, so the member order of Color4B has to match the red,
      // green, blue, alpha order of the texture data.
      std::memcpy(&rgba[(std::size_t(py) * std::size_t(side) + std::size_t(px)) * 4], &c, 4);
    }
  minimapPicture_ = engine::create<engine::Texture>(side, side, std::move(rgba));
  return minimapPicture_.get();
}

engine::Vec2 GameMap::snapToGrid(float x, float y) const {
  // floor rounds downwards on both sides of zero: with tiles 32 wide, 70 becomes 64 and -5 becomes
  // -32.
  return {std::floor(x / tileWidth_) * tileWidth_, std::floor(y / tileWidth_) * tileWidth_};
}

void GameMap::addScenery(const std::string& frameName, float x, float y) {
  engine::SpriteFrame* frame =
      engine::SpriteFrameCache::getInstance().getSpriteFrameOrPlaceholder(frameName);
  auto* sprite = engine::create<engine::Sprite>(frame);
  engine::Vec2 p = snapToGrid(x, y);
  sprite->setPosition(p);
  // The anchor at the corner makes the snapped point the sprite's lower left, so the picture
  // starts on a tile boundary. The z-order is taken from that same snapped y.
  sprite->setAnchorPoint(engine::Vec2(0, 0));
  dynamicLayer_->addChild(sprite, UIUtils::getZOrderByYAxis(int(p.y)));
  scenerySprites_.pushBack(sprite);
}

void GameMap::update(float dt) {
  cullTimer_ += dt;
  if (cullTimer_ < 1 + float(randomUnit())) return;
  cullTimer_ = 0;
  for (engine::Sprite* s : scenerySprites_) cullFarFromPlayer(s, s->getPosition());
}

void GameMap::addRole(RoleSprite* role) {
  if (role && dynamicLayer_) dynamicLayer_->addChild(role);
}

float GameMap::getMapScale() const {
  return mapTmx_ ? mapTmx_->getScale() : 1;
}

void GameMap::setMapScale(float scale) {
  if (!mapTmx_) return;
  mapTmx_->setScale(scale);
  // The anchor's limits at the map's edges depend on the scale, so the last focus is applied
  // again. Before any focus was set, only the scale changes.
  if (hasFocus_) setCameraFocus(focus_);
}

void GameMap::setCameraFocus(engine::Vec2 focus) {
  hasFocus_ = true;
  // Stored even when the map cannot use it yet, so that a later setMapScale can apply it.
  focus_ = focus;
  if (!mapTmx_ || !(mapSize_.width > 0) || !(mapSize_.height > 0)) return;
  mapTmx_->setAnchorPoint(cameraAnchorFor(focus, mapSize_, mapTmx_->getPosition(),
                                          engine::Director::getInstance()->getVisibleSize(),
                                          mapTmx_->getScale()));
}

engine::Vec2 GameMap::cameraAnchorFor(engine::Vec2 focus, engine::Size mapSize, engine::Vec2 at,
                                      engine::Size screen, float scale) {
  // On one axis: the map's share that the screen shows on each side of `at`.
  auto axis = [scale](float point, float extent, float low, float high) {
    // Example for a 3200-unit map, scale 0.8, screen 1136 wide and `at` 568: each side shows 568 /
    // 0.8 = 710 units, so the anchor runs from 0.222 to 0.778. A focus at 1600 gives 0.5, while
    // one at 320 wants 0.1 and is held at 0.222, which puts the map's left edge on the screen's
    // left side. The extent must be above zero; setCameraFocus checks that.
    const float want = point / extent;
    if (!(scale > 0)) return want;
    const float least = low / scale / extent, most = 1 - high / scale / extent;
    // This also keeps std::clamp defined, as it requires its lower bound not to exceed the upper
    // one.
    if (least > most) return (least + most) / 2;  // the map is smaller than the screen
    return std::clamp(want, least, most);
  };
  return {axis(focus.x, mapSize.width, at.x, screen.width - at.x),
          axis(focus.y, mapSize.height, at.y, screen.height - at.y)};
}

engine::Vec2 GameMap::getMapPos() const {
  return mapTmx_ ? mapTmx_->getPosition() : engine::Vec2();
}

void GameMap::setMapPos(engine::Vec2 pos) {
  // The anchor is not recomputed here, so set the position before the focus: cameraAnchorFor reads
  // it to find the edge limits.
  if (mapTmx_) mapTmx_->setPosition(pos);
}

engine::Vec2 GameMap::convertToNodeSpaceByDynamic(engine::Vec2 world) const {
  return dynamicLayer_ ? dynamicLayer_->convertToNodeSpace(world) : world;
}

void GameMap::createGun() {
  if (!dynamicLayer_) return;
  SpriteManager* world = SpriteManager::getInstance();
  for (int i = 0; i < kBattleGuns; ++i) {
    engine::Vec2 p = world->getRandomPos(false);
    if (ItemSprite* gun = world->createItemSprite(gunKind(i), p, 0)) dynamicLayer_->addChild(gun);
  }
}

void GameMap::createWeaponByTwoPoint(const WeaponInformation& info, engine::Vec2 from,
                                     engine::Vec2 to) {
  if (!dynamicLayer_) return;
  ItemSprite* item = SpriteManager::getInstance()->createItemSpriteByWeaponInfo(info, from);
  if (!item) return;
  dynamicLayer_->addChild(item);
  // The entry follows the item once it has landed, so the pickup is found where it lies.
  item->runAction(engine::Sequence::create(
      {engine::MoveTo::create(kThrowTime, to), engine::CallFunc::create([item] {
         if (item->getFXNode()) item->getFXNode()->update();
       })}));
}

void GameMap::showHurtNum(int value, engine::Vec2 pos, HurtKind kind) {
  if (!dynamicLayer_) return;
  engine::LabelDesc desc;
  desc.font = "fonts/word.ttf";
  desc.size = 22;
  desc.text = std::to_string(value);
  desc.color = kind == HurtKind::Dealt   ? engine::Color4B{255, 213, 74, 255}
               : kind == HurtKind::Taken ? engine::Color4B{255, 40, 40, 255}
                                         : engine::Color4B{235, 235, 235, 255};
  desc.outlineWidth = 2;
  engine::Label* label = engine::Label::create(desc);
  dynamicLayer_->addChild(label, kHurtNumZ);
  label->setScale(1.5f);
  label->setPosition(pos + engine::Vec2(20, 50));
  engine::BezierConfig curve;
  curve.endPosition = engine::Vec2(20, 50);
  curve.controlPoint1 = engine::Vec2(80, 120);
  // The second control point is drawn anew for each number, so several numbers from one spot
  // spread over different paths.
  int a = engine::random::intRange(100, 130);
  int b = engine::random::intRange(10, 70);
  curve.controlPoint2 = engine::Vec2(float(a), float(b));
  runEffect(label, HurtNumberFlight::create(curve));
}

void GameMap::runEffect(engine::Node* node, engine::FiniteTimeAction* effect) {
  if (!dynamicLayer_) return;
  // One MapEffects serves all effects of the layer. It is replaced when it has lost its target,
  // since an effect added to an action that no longer runs would not be stepped.
  if (!effects_ || !effects_->getTarget()) {
    effects_ = MapEffects::create();
    dynamicLayer_->runAction(effects_.get());
  }
  effects_->add(node, effect);
}

void GameMap::shakeScreen(float amplitude) {
  isShake_ = true;
  // A running shake has the node at some offset. Going back to the saved origin first keeps that
  // offset from becoming the new resting place.
  if (isShakeRunning())
    setPosition(shakeOrigin_);
  else
    shakeOrigin_ = getPosition();
  // The player's shake setting scales the offsets; the draws stay the same whatever it is.
  amplitude *= float(Settings::getInstance().getScreenShake()) / 100;
  // The seed counts whole seconds, so shakes begun within the same second start from the same
  // seed.
  seedRandom(clockSeed());
  int steps = engine::random::intRange(20, 30);
  engine::Vec2 from = getPosition();
  std::vector<engine::FiniteTimeAction*> moves;
  moves.reserve(std::size_t(steps) + 2);
  for (int i = 0; i < steps; ++i) {
    float r1 = float(randomUnit());
    float r2 = float(randomUnit());
    // Each target is measured from the resting position, not from the previous step, so offsets do
    // not add up. At amplitude 10 and a setting of 50 %, draws of 0.2 and 0.8 give an offset of
    // (1, 4).
    moves.push_back(engine::MoveTo::create(kShakeStep, from + engine::Vec2(r1, r2) * amplitude));
  }
  moves.push_back(engine::MoveTo::create(kShakeStep, shakeOrigin_));
  // Runs after the move home, so the origin is given up only once the node is back on it.
  moves.push_back(
      engine::CallFunc::create([this] { shakeOrigin_ = engine::Vec2(kNoShake, kNoShake); }));
  // The old sequence must go before the new one starts. Otherwise its closing call would clear
  // shakeOrigin_ in the middle of this shake, and a third shake would save a displaced position as
  // its origin. Any other action on the map node stops as well.
  stopAllActions();
  runAction(engine::Sequence::create(moves));
}

bool GameMap::isShakeRunning() const {
  return shakeOrigin_.x != kNoShake || shakeOrigin_.y != kNoShake;
}

}  // namespace game
