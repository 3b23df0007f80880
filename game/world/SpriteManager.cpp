// The registry itself: reset, trees, map adoption, spawning, bot records and random places.
#include "game/world/SpriteManager.h"

#include <cmath>

#include "engine/base/director.h"
#include "engine/base/log.h"
#include "game/actors/BoxSprite.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/RoleSprite.h"
#include "game/data/DataManager.h"
#include "game/kit/Random.h"
#include "game/kit/UIUtils.h"
#include "game/world/FXTree.h"
#include "game/world/GameMap.h"
#include "game/world/ZhangaiRect.h"

namespace game {
namespace {

constexpr float kPrepareMargin = 950;
// The obstacle and grass grids' cells, in map units: a few rectangles each on the battle map.
constexpr float kGridCell = 250;

}  // namespace

SpriteManager* SpriteManager::instance_ = nullptr;

// Built on first use. The reference from `new` is the one destroyInstance() releases.
SpriteManager* SpriteManager::getInstance() {
  if (!instance_) {
    instance_ = new SpriteManager();
    instance_->init();
  }
  return instance_;
}

// The pointer is cleared last, so a getInstance() call made during the teardown still finds this
// object and does not build a second one.
void SpriteManager::destroyInstance() {
  if (!instance_) return;
  instance_->clearAllData();
  instance_->release();
  instance_ = nullptr;
}

SpriteManager::SpriteManager() = default;

SpriteManager::~SpriteManager() {
  trees_.drop();
}

bool SpriteManager::init() {
  visibleSize_ = engine::Director::getInstance()->getVisibleSize();
  engine::Size win = UIUtils::winSize;
  // Half the screen's diagonal plus 500: a 1280 x 720 window gives about 1234. It is worked out
  // once, so a later change of window size does not alter it.
  farDistance_ = std::sqrt(win.width * win.width + win.height * win.height) / 2 + 500;
  return true;
}

bool SpriteManager::getIsPrepare() const {
  return isPrepare_;
}

void SpriteManager::setIsPrepare(bool prepare) {
  isPrepare_ = prepare;
}

MiniMap* SpriteManager::getMinimap() const {
  return minimap_;
}

void SpriteManager::setMinimap(MiniMap* minimap) {
  minimap_ = minimap;
}

// Keeps the bot records and the leaderboard, which outlive a reset so that addRoleByPlayerInfo()
// can bring the same bots back; clearPlayerInfo() drops those.
void SpriteManager::clearAllData() {
  // The actors go first, while the trees still stand: an actor freed here takes its entry out of
  // a live tree, and the trees then detach whatever entries the scene still keeps alive.
  minimap_ = nullptr;
  matchLog_ = nullptr;
  isPrepare_ = false;
  pickups_.clear();
  boxes_.clear();
  roles_.clear();
  playerRole_ = nullptr;
  hasViewPoint_ = false;
  zhangaiRects_.clear();
  grassRects_.clear();
  obstacleGrid_.clear();
  grassGrid_.clear();
  roleMap_ = nullptr;
  trees_.drop();
  roleIdCounter_ = 0;
  // Only the stage goes back here; the circles keep their old values until initMap() starts the
  // zone on a map.
  safeZone_.setSafeStage(0);
  candidates_.clear();
}

// Must run before roles are added or random places asked for: it sets the map they join and the
// spawn bounds. A null map changes nothing.
void SpriteManager::initMap(GameMap* map) {
  if (!map) return;
  roleMap_ = map;
  zhangaiRects_ = map->getZhangaiRects();
  grassRects_ = map->getGrassRects();
  engine::Size size = map->getMapSize();
  const engine::Rect area(0, 0, size.width, size.height);
  std::vector<engine::Rect> rects;
  for (ZhangaiRect* o : zhangaiRects_) rects.push_back(o->getRect());
  obstacleGrid_.build(rects, area, kGridCell);
  rects.clear();
  // Grass is entered at its real size, unlike the grown obstacles above, so a role counts as in
  // the grass only when its position is within the true rectangle.
  for (ZhangaiRect* g : grassRects_) rects.push_back(g->getRealRect());
  grassGrid_.build(rects, area, kGridCell);
  float margin = map->getMapType() == GameMap::kPrepareMap ? kPrepareMargin : GameMap::kBattleSpawnMargin;
  spawnArea_.startOn(size, margin);
  safeZone_.startOn(size);
}

// The player has id 0. The counter moves on only once the role exists, so bots added afterwards
// start at 1.
RoleSprite* SpriteManager::initPlayerRole() {
  DataManager* data = DataManager::getInstance();
  int skin = data->getNowUseSkinIndex();
  if (skin >= 21) data->setFreeSkinByIndex(skin, false);
  RoleSprite* role = RoleSprite::createRole(0, skin, data->getNameIndex(), false);
  if (!role) return nullptr;
  playerRole_ = role;
  roleIdCounter_ += 1;
  role->setMap(roleMap_.get());
  role->setIsAI(false);
  engine::Size size = roleMap_ ? roleMap_->getMapSize() : engine::Size();
  role->setPositionAndZOrder(engine::Vec2(size.width / 2, size.height / 2));
  // The role has just been moved to the middle of the map, so its tree entry is brought up to date
  // with the new place.
  if (role->getFXNode()) role->getFXNode()->update();
  if (roleMap_) {
    roleMap_->addRole(role);
    roleMap_->setPlayer(role);
  }
  roles_.pushBack(role);
  leaderboard_.enter(role->getNameIndex(), role->getRoleName());
  return role;
}

// The look is recorded before the role is created, and the id is used up even when creation fails,
// so records and ids keep advancing together.
RoleSprite* SpriteManager::addRole() {
  DataManager* data = DataManager::getInstance();
  int nameIndex = data->getRandomAINameIndex(roleIdCounter_);
  // A draw from 0 up to 1 gives skins 1 to 30; 0.5 gives 16.
  int skin = int(randomUnit() * 30 + 1);
  playerInfos_.push_back({skin, nameIndex});
  RoleSprite* role = RoleSprite::createRole(roleIdCounter_, skin, nameIndex, true);
  roleIdCounter_ += 1;
  if (!role) return nullptr;
  role->setMap(roleMap_.get());
  if (roleMap_) roleMap_->addRole(role);
  roles_.pushBack(role);
  leaderboard_.enter(nameIndex, role->getRoleName());
  return role;
}

// Adds neither a record nor a leaderboard entry: addRole() made both when it first chose this
// look.
RoleSprite* SpriteManager::addRoleByPlayerInfo(const PlayerInfo& info) {
  RoleSprite* role = RoleSprite::createRole(roleIdCounter_, info.skinIndex, info.nameIndex, true);
  roleIdCounter_ += 1;
  if (!role) return nullptr;
  role->setMap(roleMap_.get());
  if (roleMap_) roleMap_->addRole(role);
  roles_.pushBack(role);
  return role;
}

void SpriteManager::clearPlayerInfo() {
  playerInfos_.clear();
  leaderboard_.clear();
}

int SpriteManager::getRoleNum() const {
  return int(roles_.size());
}

engine::Vec2 SpriteManager::getRandomPos(bool obstaclesOnly) {
  return spawnArea_.randomPoint(zhangaiRects_, grassRects_, obstaclesOnly,
                                roleMap_ ? roleMap_->getMapFile() : "(none)");
}

// A set view point takes precedence over the player's position. With neither, nothing counts as
// far, so checkAICollision() hides no bot for distance.
bool SpriteManager::isFarFormPlayer(engine::Vec2 p) const {
  if (hasViewPoint_) return viewPoint_.distance(p) >= farDistance_;
  if (!playerRole_) return false;
  return playerRole_->getPosition().distance(p) >= farDistance_;
}

RoleSprite* SpriteManager::getPlayerRole() const {
  return playerRole_.get();
}

GameMap* SpriteManager::getRoleMap() const {
  return roleMap_.get();
}

// Without a map the point comes back unchanged.
engine::Vec2 SpriteManager::convertToNodeSpaceByDynamic(engine::Vec2 p) const {
  return roleMap_ ? roleMap_->convertToNodeSpaceByDynamic(p) : p;
}

}  // namespace game
