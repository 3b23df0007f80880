// SpriteManager: the battle world's registry.
//
// One process-wide registry knows the current map, the roles (the player and the bots), the
// pickups, the boxes and the three collision quadtrees, and hosts the rules that look at several
// actors at once: movement collision, bullet hits and deaths, bot steering, the safe zone, boxes,
// drops and air strikes. Every screen that shows a map starts with clearAllData() and then creates
// its map, whose construction calls initFXTree() and initMap().
//
//   SpriteManager* sm = SpriteManager::getInstance();
//   sm->clearAllData();
//   GameMap* map = GameMap::createGameMap(2);          // adopts itself: sm->getRoleMap() == map
//   RoleSprite* player = sm->initPlayerRole();
//   Vec2 allowed = sm->checkCollision(player, wanted);  // each frame of the player's move
//
// Units: map (design) units, y upward, in the space of the map's dynamic layer; angles in
// radians, 0 along +x, counter-clockwise, in [0, 2 pi), -99 meaning no direction.
//
// Ownership: the lists (roles, items, boxes, obstacle and grass rectangles) retain what they
// hold; the registry also retains its map and the player, and lets go of all of them
// in clearAllData(). The registry owns the parts its rules live in, and forwards the design's
// names to them: the quadtrees (CollisionTrees: their entries belong to the actors, the BaseFXNode
// mixin, and are detached before a tree is dropped), the safe and gas circles (SafeZone), the
// spawn area with its placement rules (SpawnArea), the items on the map (Pickups), the kill table
// (Leaderboard) and the bots' choices (BotSteering, which reads the registry back).
//
// Where the bodies live: the registry itself in game/world/SpriteManager.cpp, movement in
// MovementCollision.cpp, combat in CombatRules.cpp, bot steering in BotSteering.cpp, the safe zone
// and the gas puffs in SafeZone.cpp, boxes, pickups and air strikes in SupplyRules.cpp. Main
// thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/geometry.h"
#include "game/kit/ContentRecords.h"
#include "game/kit/PlayerDeath.h"
#include "game/world/BotSteering.h"
#include "game/world/CollisionTrees.h"
#include "game/world/Leaderboard.h"
#include "game/world/Pickups.h"
#include "game/world/RectGrid.h"
#include "game/world/SafeZone.h"
#include "game/world/SpawnArea.h"

namespace engine {
class Action;
class Sprite;
}  // namespace engine

namespace game {

namespace fxcollision {
class FXNode;
class FXTree;
}  // namespace fxcollision

class BaseBullet;
class BoxSprite;
class GameMap;
class ItemSprite;
class MatchLog;
class MiniMap;
class RoleSprite;
class ZhangaiRect;

// A bot recorded in the prepare area; the match re-creates the same bots from these.
struct PlayerInfo {
  int skinIndex = 0;  // skin id 1..30
  int nameIndex = 0;  // index into the name list
};

// One step of a gas puff's endless animation.
struct GasActionData {
  float time = 0;     // seconds
  float scale = 0;    // target scale
  float opacity = 0;  // target opacity 0..255
};

class SpriteManager : public engine::Ref {
 public:
  // Quadtree numbers of insetTreeNode().
  static constexpr int kRoleTree = CollisionTrees::kRoleTree;
  static constexpr int kObstacleTree = CollisionTrees::kObstacleTree;
  static constexpr int kPickupTree = CollisionTrees::kPickupTree;

  static SpriteManager* getInstance();
  // Clears the registry and drops the instance (tests: the next getInstance() makes a new one).
  static void destroyInstance();

  ~SpriteManager() override;

  virtual bool getIsPrepare() const;
  virtual void setIsPrepare(bool prepare);
  virtual MiniMap* getMinimap() const;
  // Not retained: the battle screen's minimap registers itself and, when it goes away, calls
  // setMinimap(nullptr) if it is still the one registered. clearAllData() forgets it too.
  virtual void setMinimap(MiniMap* minimap);
  // Not retained: the battle screen's log of the player's match (hits taken, kills). The screen
  // sets it after clearAllData() and takes it back when it goes; clearAllData() forgets it too.
  void setMatchLog(MatchLog* log) { matchLog_ = log; }
  MatchLog* getMatchLog() const { return matchLog_; }

  // Leaderboard order: more kills first.
  static bool comp(const RoleRank& a, const RoleRank& b) { return Leaderboard::moreKills(a, b); }

  // ---- The registry (SpriteManager.cpp) -------------------------------------------------------
  // Detaches every quadtree entry and drops the trees, lets go of the minimap, the actors, the
  // player and the map; isPrepare = false, role ids restart at 0, safe stage 0. Keeps the bot
  // records and the leaderboard.
  void clearAllData();
  // Fresh role, obstacle and pickup trees over (0, 0, mapSize).
  void initFXTree(engine::Size mapSize) { trees_.rebuild(mapSize); }
  // Pushes an entry into the role (1), obstacle (2) or pickup (3) tree; other numbers, or no
  // trees yet, do nothing.
  void insetTreeNode(int treeNumber, fxcollision::FXNode* node) { trees_.insert(treeNumber, node); }
  // Adopts the map: its obstacle and grass lists, the spawn area (the map less 950 on each side
  // for the prepare map, 1350 otherwise) and the first safe and gas circles around the whole map.
  void initMap(GameMap* map);
  // The player's role (id 0, the worn skin; a trial skin is used up) at the map centre.
  RoleSprite* initPlayerRole();
  // One bot of a random skin and name, recorded as a PlayerInfo and a RoleRank; the caller
  // places it.
  RoleSprite* addRole();
  // Re-creates a recorded bot (no new record); the caller places it.
  RoleSprite* addRoleByPlayerInfo(const PlayerInfo& info);
  std::vector<PlayerInfo> getPlayerInfo() const { return playerInfos_; }
  // Forgets the bot records and the leaderboard.
  void clearPlayerInfo();
  std::vector<RoleRank> getRoleRanks() const { return leaderboard_.ranks(); }
  // The number of live roles.
  int getRoleNum() const;
  // A random point of the spawn area at least 25 beyond every obstacle (and every grass area
  // unless obstaclesOnly). Gives the spawn area's centre, logged once, when a broken map leaves
  // no room.
  engine::Vec2 getRandomPos(bool obstaclesOnly);
  // False while there is no player; otherwise whether p is at least getFarDistance() away from
  // the player (off screen), or from the view point while one is set.
  bool isFarFormPlayer(engine::Vec2 p) const;
  // Where the screen looks from when that is not the player: the role a dead player watches.
  // While set, what is drawn near the player (scenery, pickups, boxes, off-screen bots and
  // bullets hidden, effects played: isFarFormPlayer, checkIsCanPlayEffect) is judged from there.
  // clearAllData() clears it too.
  void setViewPoint(engine::Vec2 at) {
    viewPoint_ = at;
    hasViewPoint_ = true;
  }
  void clearViewPoint() { hasViewPoint_ = false; }
  bool hasViewPoint() const { return hasViewPoint_; }
  engine::Vec2 getViewPoint() const { return viewPoint_; }
  RoleSprite* getPlayerRole() const;
  GameMap* getRoleMap() const;
  // A world-space point in the space of the map's dynamic layer (p itself without a map).
  engine::Vec2 convertToNodeSpaceByDynamic(engine::Vec2 p) const;

  // Live roles in creation order (a role leaves at its death); pickups and boxes on the map.
  const engine::RefVector<RoleSprite>& getRoles() const { return roles_; }
  const engine::RefVector<ItemSprite>& getAttItems() const { return pickups_.attItems(); }
  const engine::RefVector<ItemSprite>& getWeaponItems() const { return pickups_.weaponItems(); }
  const engine::RefVector<BoxSprite>& getBoxes() const { return boxes_; }
  const engine::RefVector<ZhangaiRect>& getZhangaiRects() const { return zhangaiRects_; }
  const engine::RefVector<ZhangaiRect>& getGrassRects() const { return grassRects_; }
  // The trees of the current map; null before initFXTree() and after clearAllData().
  fxcollision::FXTree* getRoleTree() const { return trees_.roles(); }
  fxcollision::FXTree* getObstacleTree() const { return trees_.obstacles(); }
  fxcollision::FXTree* getPickupTree() const { return trees_.pickups(); }

  float getSpawnMinX() const { return spawnArea_.getMinX(); }
  float getSpawnMinY() const { return spawnArea_.getMinY(); }
  float getSpawnMaxX() const { return spawnArea_.getMaxX(); }
  float getSpawnMaxY() const { return spawnArea_.getMaxY(); }
  // Half the diagonal of the design window plus 500.
  float getFarDistance() const { return farDistance_; }
  // The visible screen size, read when the registry was created.
  engine::Size getVisibleSize() const { return visibleSize_; }

  // ---- Movement collision and line of travel (MovementCollision.cpp) --------------------------
  // The part of `delta` the player may move this frame, stopped against obstacles axis by axis;
  // also takes attribute items, offers the nearest weapon, starts or stops box openings, and
  // refreshes the gas status. The in-grass status is refreshed on every call: set while the
  // role's position lies inside a grass rectangle, cleared otherwise. The trees are asked about
  // the role's box grown by the farthest reach of these tests (80), and a role standing inside an
  // obstacle's grown rectangle may move along it or out of it (only a step deeper is stopped).
  engine::Vec2 checkCollision(RoleSprite* player, engine::Vec2 delta);
  // The same for a bot, with its perception and steering; a bot opening a box stays put.
  engine::Vec2 checkAICollision(RoleSprite* bot, engine::Vec2 delta);
  // Sets the role's in-gas status from where it stands, once the first safe circle is made. The
  // movement checks refresh it only on a step with something near; a role calls this every frame,
  // so one that stands still or walks in the open is not spared the gas.
  void refreshGas(RoleSprite* role) const;
  // Whether the segment a-b touches or crosses the grown rectangle of any obstacle.
  bool checkCollisionTwoPoint(engine::Vec2 a, engine::Vec2 b) const;
  // p moved into the playable area and 50 out of the first obstacle that holds it.
  engine::Vec2 getBearestPoint(engine::Vec2 p) const;
  // p clamped into the spawn area (30 inside), then getBearestPoint(): a teleport's landing.
  engine::Vec2 getXianZhiPos(engine::Vec2 p) const;

  // ---- Combat resolution (CombatRules.cpp) ----------------------------------------------------
  // A bullet of kind 2002, 2003 or 2005 for the shooter, added to the map's dynamic layer; null
  // for any other kind. speed in units per second, range in units.
  BaseBullet* createBaseBullet(int kind, RoleSprite* shooter, float speed, float range,
                               float radian, engine::Vec2 origin);
  // Tests a live bullet against obstacles and roles and applies a hit; true when it is spent
  // (the caller destroys it).
  bool checkBulletCollision(BaseBullet* bullet);
  // Gas damage dealt by the role's update; a death there is announced as a gas death.
  void roleGetHurt(RoleSprite* role, float damage);
  // The attribute items a dead role leaves around its position.
  void dropItem(RoleSprite* victim);
  // Heading towards the best auto-aim target of the player, or -99.
  float getAutoAimRadian();
  // 1002, 1003 or 1005 with equal chance.
  int getRandomWeaponType();
  // Takes a weapon pickup off the map (its entry, the scene, weaponItems).
  void removeWeapon(ItemSprite* item);
  // The world's side of a kill: drops, heal and tip, kill count, leaderboard, survivors or the
  // end of the match. bulletKind decides the order of the tip and the death.
  void roleDeadByRole(RoleSprite* victim, RoleSprite* killer, int bulletKind);
  // A death without a killer (Tip::GasDeath, Tip::StrikeDeath): drops, tip, death, survivors or the
  // end of the match.
  void roleDeadByHazard(RoleSprite* victim, int tipKind);

  // ---- Bot steering (BotSteering.h) -----------------------------------------------------------
  void checkAITargetCandidate(RoleSprite* bot, RoleSprite* candidate, AITargetSearch& search) {
    steering_.checkAITargetCandidate(bot, candidate, search);
  }
  void dealAITarget(RoleSprite* bot, const AITargetSearch& search) {
    steering_.dealAITarget(bot, search);
  }
  void changeAiDirection(RoleSprite* bot, engine::Vec2 deflection) {
    steering_.changeAiDirection(bot, deflection);
  }
  void changeDirectionToPoint(RoleSprite* bot, engine::Vec2 target, bool toward) {
    steering_.changeDirectionToPoint(bot, target, toward);
  }
  void changeCenterDirection(RoleSprite* bot) { steering_.changeCenterDirection(bot); }
  bool checkCollisionBox(RoleSprite* bot) { return steering_.checkCollisionBox(bot); }
  engine::Vec2 findWeaponPos(RoleSprite* role) { return steering_.findWeaponPos(role); }

  // ---- Safe zone and gas (SafeZone.cpp) -------------------------------------------------------
  // The next shrink stage's safe circle; false when all five are used.
  bool createSafeCenter();
  engine::Vec2 getSafeCenterPoint() const { return safeZone_.getSafeCenterPoint(); }
  float getSafeCenterRadius() const { return safeZone_.getSafeCenterRadius(); }
  // The safe circle as the safe-zone rules choose it.
  void setSafeCircle(engine::Vec2 center, float radius) { safeZone_.setSafeCircle(center, radius); }
  int getSafeStage() const { return safeZone_.getSafeStage(); }
  void setSafeStage(int stage) { safeZone_.setSafeStage(stage); }
  // The current gas-free circle, reported by the battle screen every frame.
  void updateSafeData(engine::Vec2 center, float radius) { safeZone_.setGasCircle(center, radius); }
  engine::Vec2 getGasCenter() const { return safeZone_.getGasCenter(); }
  float getGasRadius() const { return safeZone_.getGasRadius(); }
  // One gas cell's four puffs, each running its endless animation.
  engine::RefVector<engine::Sprite> getGasSprite();
  engine::Action* getRandomRoundAction();
  engine::Action* getSeqByStatesAndTime(const std::vector<GasActionData>& steps);

  // ---- Boxes, pickups and air strikes (SupplyRules.cpp) ---------------------------------------
  // Replaces every box with `count` new ones inside the next safe circle.
  void createBoxs(int count);
  engine::Vec2 getRandomBoxPos();
  void removeBoxSprite(BoxSprite* box);
  // The reward of a finished opening: a random level for a bot, an upgrade offer for the player.
  void openBox(RoleSprite* role);
  // A pickup of `kind` (1..4 attribute items of `level`, else a weapon) with the next item id,
  // registered in its list; the caller adds it to the dynamic layer. Null when it cannot be made.
  ItemSprite* createItemSprite(int kind, engine::Vec2 pos, int level);
  ItemSprite* createItemSpriteByWeaponInfo(const WeaponInformation& info, engine::Vec2 pos);
  // One air-strike missile aimed at p.
  void createOneBoom(engine::Vec2 p);
  // The blast: 500 damage to live roles within radius, ending at the first death.
  void checkBoom(engine::Vec2 p, float radius);
  // Whether p lies within 100 of the live player's view (or the view point's).
  bool checkIsCanPlayEffect(engine::Vec2 p) const;
  // The level-up flash, removing itself when done; the caller adds it to its parent. Null when
  // reduced flashing holds it back (three flashes in the second before).
  engine::Sprite* createFlash(engine::Vec2 p);

 private:
  SpriteManager();
  bool init();
  // Shared steps of the movement checks.
  // Fills candidates_ with what the trees hold that the step from the role's position could
  // touch (the other roles too when withRoles); false when there is nothing.
  bool gatherCandidates(RoleSprite* role, engine::Vec2 delta, bool withRoles);
  // The walk over candidates_ both checks make: obstacles stop the step axis by axis (the step
  // left is returned), items go to meetItem() (`nearest` the nearest weapon); every other
  // candidate goes to meetOther(type, owner, position), as a player and a bot meet boxes and
  // roles differently. The candidates are met in the trees' order.
  template <typename MeetOther>
  engine::Vec2 walkCandidates(RoleSprite* role, engine::Vec2 delta, ItemSprite*& nearest,
                              MeetOther meetOther);
  void takeAttItem(RoleSprite* role, ItemSprite* item, int kind, engine::Vec2 p);
  // An attribute item within reach is taken; a weapon nearer than `best` becomes `nearest`.
  void meetItem(RoleSprite* role, ItemSprite* item, int kind, engine::Vec2 p, float& best,
                ItemSprite*& nearest);
  void refreshGrass(RoleSprite* role) const;
  // role->getHurt(damage, from); the health the player lost goes to the match log. True: dead.
  bool hurtRole(RoleSprite* role, int damage, const RoleSprite* from, DeathCause cause);

  static SpriteManager* instance_;

  bool isPrepare_ = false;
  MiniMap* minimap_ = nullptr;    // not retained, see setMinimap()
  MatchLog* matchLog_ = nullptr;  // not retained, see setMatchLog()
  engine::RefVector<RoleSprite> roles_;
  engine::RefPtr<RoleSprite> playerRole_;
  engine::RefVector<ZhangaiRect> zhangaiRects_;
  engine::RefVector<ZhangaiRect> grassRects_;
  RectGrid obstacleGrid_;  // zhangaiRects_' grown rectangles, for checkCollisionTwoPoint
  RectGrid grassGrid_;     // grassRects_' drawn rectangles, for refreshGrass
  engine::RefVector<BoxSprite> boxes_;
  Pickups pickups_;
  std::vector<PlayerInfo> playerInfos_;
  Leaderboard leaderboard_;
  engine::RefPtr<GameMap> roleMap_;
  int roleIdCounter_ = 0;
  float farDistance_ = 0;
  engine::Size visibleSize_;
  SafeZone safeZone_;
  SpawnArea spawnArea_;
  CollisionTrees trees_;
  BotSteering steering_{*this};
  engine::Vec2 viewPoint_;
  bool hasViewPoint_ = false;
  // Candidates of the broad-phase queries, reused frame after frame.
  std::vector<fxcollision::FXNode*> candidates_;
};

}  // namespace game
