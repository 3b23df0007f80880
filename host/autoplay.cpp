/*
 * Turns the state of the running scene into touches, one decision per call of afterFrame. That
 * method first finishes a pending tap, then checks for a stuck match or a refused screen, then
 * closes an overlay, and otherwise hands over to the handler of the screen that shows. The
 * handlers pick a walking direction, a fire state and at most one button, and pass them to steer,
 * fire and tap, which alone remember which touches are down. One cooldown is shared by all taps,
 * while match progress is kept in inMatch_ and reported_ from the prepare screen to the lobby.
 */
#include "host/autoplay.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "engine/base/director.h"
#include "engine/input/touch.h"
#include "engine/scene/scene.h"
#include "engine/ui/widget.h"
#include "game/actors/BoxSprite.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/RoleSprite.h"
#include "game/kit/SceneManager.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/GameLayer.h"
#include "game/screens/match/PlaneLayer.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"

namespace host {

using engine::Vec2;

namespace {

// The host's stand-in advertisements are the scene's children of this name, their close button
// at (0.5, 0.3) of the screen (host_services.cpp).
constexpr const char* kHostOverlayName = "host_overlay";
constexpr float kStickReach = 80;  // design units the finger drags the stick
constexpr float kFireRange = 550;  // map units
constexpr float kChaseRange = 900;
constexpr float kBoxRange = 1200;
constexpr int kTapPause = 20;  // frames between two taps
// The novice: about 0.4 s from seeing an enemy to pressing fire; a box is opened when it lies
// this near the way; a wandering heading lasts two to four seconds.
constexpr int kNoviceReactionFrames = 24;
constexpr float kNoviceBoxRange = 200;
constexpr int kNoviceWanderFrames = 120;

engine::Director* director() {
  return engine::Director::getInstance();
}

engine::EventDispatcher* touches() {
  return director()->getEventDispatcher();
}

// A node's own flag is not enough: a hidden parent hides it too, so the walk goes up to the root.
// Null gives false, which lets callers pass a failed lookup straight in.
bool shownInTree(const engine::Node* n) {
  if (!n || !n->isRunning()) return false;
  for (; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

// A hidden child counts as absent, so the screen choice in afterFrame falls through to the next
// name.
engine::Node* child(engine::Node* scene, const char* name) {
  engine::Node* n = scene->getChildByName(name);
  return shownInTree(n) ? n : nullptr;
}

Vec2 centreOf(const engine::Node* n) {
  engine::Size s = n->getContentSize();
  return n->convertToWorldSpace({s.width / 2, s.height / 2});
}

// A zero vector stays zero instead of dividing by zero, and steer takes zero as letting the stick
// go.
Vec2 unit(Vec2 v) {
  float l = v.length();
  return l > 0 ? v * (1 / l) : Vec2();
}

}  // namespace

// `out` is written only on a match, so a caller's default survives an unknown name.
bool parsePilot(const std::string& name, Pilot& out) {
  static const struct {
    const char* name;
    Pilot pilot;
  } kPilots[] = {{"skilled", Pilot::Skilled}, {"novice", Pilot::Novice}, {"idle", Pilot::Idle}};
  std::string lower;
  // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
  // for non-ASCII bytes.
  for (char c : name) lower += char(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& p : kPilots)
    if (lower == p.name) {
      out = p.pilot;
      return true;
    }
  return false;
}

// A count of zero or less plays one match. The watch switch is static, so it acts on the whole
// game for as long as this object lives; the destructor sets it to true whatever it was before.
Autoplay::Autoplay(int matches, std::FILE* out, Pilot pilot)
    : matches_(matches > 0 ? matches : 1), out_(out), pilot_(pilot) {
  game::GameLayer::setWatchAfterDeath(false);
}

Autoplay::~Autoplay() {
  game::GameLayer::setWatchAfterDeath(true);
}

void Autoplay::afterFrame() {
  if (finished_) return;
  engine::Scene* scene = director()->getRunningScene();
  if (!scene) return;
  // Letting go takes a frame of its own: nothing else is decided in it and the cooldown does not
  // count down.
  if (tapDown_) {
    touches()->touchEnded(kTap, tapAt_);
    tapDown_ = false;
    return;
  }
  if (cooldown_ > 0) --cooldown_;
  // Measured in game time, so a fast headless run and a window get the same limit. Once the result
  // is reported the check no longer applies.
  if (inMatch_ && !reported_ && director()->getTotalTime() - startTime_ > kMatchLimitSeconds) {
    std::fprintf(stderr, "stormcircuit: autoplay: match %d has not ended after %.0f s\n",
                 played_ + 1, kMatchLimitSeconds);
    failed_ = finished_ = true;
    return;
  }
  // A screen that cannot be built will not be built on the next try either.
  if (const std::string& refused = game::SceneManager::getInstance()->getOpenFailure();
      !refused.empty()) {
    std::fprintf(stderr, "stormcircuit: autoplay: %s\n", refused.c_str());
    failed_ = finished_ = true;
    return;
  }
  // While an overlay shows, the screen beneath gets no new input, even on frames when the cooldown
  // still holds back the closing tap.
  for (engine::Node* c : scene->getChildren())
    if (c->getName() == kHostOverlayName && c->isVisible()) {
      if (cooldown_ == 0) {
        const engine::Size v = director()->getVisibleSize();
        tapAt(Vec2(v.width * 0.5f, v.height * 0.3f));
      }
      return;
    }
  // The order decides when several layers show at once: the battle wins over the plane, the plane
  // over the prepare screen. Anything else is treated as the lobby.
  if (engine::Node* battleScreen = child(scene, "GameLayer")) {
    battle(battleScreen);
  } else if (engine::Node* planeScreen = child(scene, "PlaneLayer")) {
    plane(planeScreen);
  } else if (engine::Node* room = child(scene, "PrepareLayer")) {
    prepare(room);
  } else {
    lobby(scene);
  }
}

void Autoplay::lobby(engine::Node* scene) {
  releaseAll();
  // Cleared only after a report, so passing through here before the result keeps the match's start
  // times and its time limit running. The next prepare screen then starts a fresh record.
  if (inMatch_ && reported_) inMatch_ = false;
  if (cooldown_ > 0) return;
  if (engine::Node* choose = child(scene, "ChooseLayer")) {
    tap(choose, "btn_start");
  } else if (engine::Node* main = child(scene, "MainLayer")) {
    tap(main, "btn_start_solo");
  }
}

void Autoplay::prepare(engine::Node*) {
  // Runs on the first frame of the prepare screen only; inMatch_ keeps later frames from moving
  // the start times.
  if (!inMatch_) {
    inMatch_ = true;
    reported_ = false;
    startFrame_ = director()->getTotalFrames();
    startTime_ = director()->getTotalTime();
    startWall_ = std::chrono::steady_clock::now();
    planeFrames_ = 0;
  }
  if (pilot_ == Pilot::Idle) return;
  game::RoleSprite* player = game::SpriteManager::getInstance()->getPlayerRole();
  const bool armed = player && player->getWeaponsprite();
  // An armed player stands still until the plane; an unarmed one walks to the nearest weapon.
  steer(armed ? Vec2() : chooseDirection(false));
}

void Autoplay::plane(engine::Node* screen) {
  // The stick may still be held from the prepare screen, so it is let go before anything else.
  releaseAll();
  // The idle pilot rides the plane to the end of its route, where the game drops it.
  if (pilot_ == Pilot::Idle) return;
  auto* layer = dynamic_cast<game::PlaneLayer*>(screen);
  if (!layer || !layer->getJumpButton() || !layer->getJumpButton()->isVisible()) return;
  // Jump a little after the button shows, nearer the middle of the map.
  if (++planeFrames_ > 45 && cooldown_ == 0) tap(screen, "btn_parachute");
}

void Autoplay::battle(engine::Node* screen) {
  auto* layer = dynamic_cast<game::GameLayer*>(screen);
  if (!layer) return;
  // Tested before the pilot's style and the player's life, so that an idle pilot or a dead player
  // still gets through the end panel.
  if (layer->getIsGameOver()) {
    endOfMatch(screen);
    return;
  }
  game::RoleSprite* player = layer->getPlayer();
  if (pilot_ == Pilot::Idle || layer->getIsInFlight() || !player || !player->getIsAlive()) {
    releaseAll();
    return;
  }
  if (pilot_ == Pilot::Novice) {
    noviceBattle(screen);
    return;
  }
  engine::Node* root = layer->getRoot();
  const bool armed = player->getWeaponsprite() != nullptr;
  bool enemyInRange = false;
  const Vec2 p = player->getPosition();
  for (game::RoleSprite* r : game::SpriteManager::getInstance()->getRoles())
    if (r != player && r->getIsAlive() && r->getPosition().distance(p) < kFireRange)
      enemyInRange = true;
  // At most one button per pass, in order of urgency: upgrade, treatment, teleport. A successful
  // tap returns early and leaves fire and stick as they were.
  if (cooldown_ == 0) {
    engine::Node* upgrade = game::UIUtils::seekNodeByName(root, "panel_gradeatt");
    if (shownInTree(upgrade) && tap(root, "btn_att_1")) return;
    // With 30 of 100 points health is 0.3: treatment is tried first, and teleport only if that tap
    // was not possible and an enemy is in range. The max keeps a maximum of 0 from dividing by
    // zero.
    const float health = float(player->getCurrHp()) / float(std::max(1, player->getMaxHp()));
    if (health < 0.6f && !layer->getIsTreatCooling() && tap(root, "btn_treat")) return;
    // Badly hurt in a fight: jump away.
    if (health < 0.35f && enemyInRange && !layer->getIsTeleportCooling() &&
        tap(root, "btn_teleport"))
      return;
  }
  fire(armed && enemyInRange);
  steer(chooseDirection(armed));
}

void Autoplay::noviceBattle(engine::Node* screen) {
  // The unchecked cast and the use of the player without a null test rely on battle, the only
  // caller, having tested both.
  auto* layer = static_cast<game::GameLayer*>(screen);
  game::RoleSprite* player = layer->getPlayer();
  engine::Node* root = layer->getRoot();
  const bool armed = player->getWeaponsprite() != nullptr;
  // Only what shows on screen: a bot hidden in grass is not seen.
  bool enemySeen = false;
  const Vec2 p = player->getPosition();
  for (game::RoleSprite* r : game::SpriteManager::getInstance()->getRoles())
    if (r != player && r->getIsAlive() && r->isVisible() &&
        r->getPosition().distance(p) < kFireRange)
      enemySeen = true;
  // Losing sight for one frame starts the reaction time again. Fire needs more than 24 frames in a
  // row, so it begins on the 25th.
  enemySeenFrames_ = enemySeen ? enemySeenFrames_ + 1 : 0;
  if (cooldown_ == 0) {
    engine::Node* upgrade = game::UIUtils::seekNodeByName(root, "panel_gradeatt");
    static const char* const kChoices[] = {"btn_att_1", "btn_att_2", "btn_att_3"};
    // A draw below 1 times 3 truncates to 0, 1 or 2, so the index stays in the array. The draw is
    // made only when the panel shows, so other frames leave the sequence alone.
    if (shownInTree(upgrade) && tap(root, kChoices[int(noviceRandom() * 3)])) return;
  }
  fire(armed && enemySeenFrames_ > kNoviceReactionFrames);
  steer(noviceDirection(armed, enemySeen));
}

// The first rule that applies wins: a weapon at any distance while unarmed, a box close by with no
// enemy in sight, the way back to the safe circle, then wandering.
Vec2 Autoplay::noviceDirection(bool armed, bool enemySeen) {
  game::SpriteManager* world = game::SpriteManager::getInstance();
  const Vec2 p = world->getPlayerRole()->getPosition();
  // `found` changes only for an item strictly nearer than `range`, and the result tells whether
  // there was one.
  auto nearestOf = [&p](auto& items, float range, Vec2& found) {
    float best = range;
    for (auto* item : items)
      if (float d = item->getPosition().distance(p); d < best) {
        best = d;
        found = item->getPosition();
      }
    return best < range;
  };
  Vec2 target;
  if (!armed && nearestOf(world->getWeaponItems(), std::numeric_limits<float>::max(), target))
    return unstuck(unit(target - p));
  // Within 30 units of the box the zero vector lets the stick go, so the player stays on it.
  if (!enemySeen && nearestOf(world->getBoxes(), kNoviceBoxRange, target))
    return target.distance(p) > 30 ? unstuck(unit(target - p)) : Vec2();
  const Vec2 safe = world->getSafeCenterPoint();
  if (p.distance(safe) > world->getSafeCenterRadius() * 0.8f) return unstuck(unit(safe - p));
  // Counts only frames that get this far, so a heading interrupted by a box or the circle resumes
  // afterwards. A new one lasts 120 to 239 such frames.
  if (--wanderFrames_ <= 0) {
    wanderFrames_ = kNoviceWanderFrames + int(noviceRandom() * kNoviceWanderFrames);
    const float angle = float(noviceRandom() * 2 * engine::kPi);
    // Mostly inwards: half the time straight for the middle of the circle.
    wander_ = noviceRandom() < 0.5 && p.distance(safe) > 150
                  ? unit(safe - p)
                  : Vec2(std::cos(angle), std::sin(angle));
  }
  return unstuck(wander_);
}

double Autoplay::noviceRandom() {
  // splitmix64: a well-mixed sequence from a fixed start.
  unsigned long long z = (noviceState_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The shift keeps 53 bits, as many as a double holds exactly, and the divisor is 2^53, so the
  // largest result stays just below 1.
  return double(z >> 11) / 9007199254740992.0;
}

void Autoplay::endOfMatch(engine::Node* screen) {
  releaseAll();
  auto* layer = dynamic_cast<game::GameLayer*>(screen);
  engine::Node* back = game::UIUtils::seekNodeByName(layer->getRoot(), "btn_end_back");
  engine::Node* panel = game::UIUtils::seekNodeByName(layer->getRoot(), "panel_end");
  // The game can be over before its panel shows or its rank is set, so the report waits for both.
  // reported_ makes it happen once per match.
  if (!reported_ && shownInTree(panel) && layer->getEndResult().rank > 0) {
    reported_ = true;
    ++played_;
    const game::EndResult& r = layer->getEndResult();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - startWall_).count();
    std::fprintf(out_,
                 "match %d: rank %d, kills %d, coins %d, survival %d s, frames %lu, wall %.1f s\n",
                 played_, r.rank, r.kills, r.coins, r.survival,
                 director()->getTotalFrames() - startFrame_, wall);
    // Flushed so that each line appears when its match ends, even if the output is a pipe.
    std::fflush(out_);
    // After the last match afterFrame does nothing more, so the pilot stops on the end panel and
    // does not go back to the lobby.
    if (played_ >= matches_) finished_ = true;
    return;
  }
  if (reported_ && shownInTree(back) && cooldown_ == 0) tap(layer->getRoot(), "btn_end_back");
}

// Rules in falling order: stay in the circle and out of the gas, get a weapon, open a box, hide in
// grass, drift to the centre. A deliberate stop returns the zero vector directly, not through
// unstuck, so that waiting is not counted as being blocked.
Vec2 Autoplay::chooseDirection(bool armed) {
  game::SpriteManager* world = game::SpriteManager::getInstance();
  game::RoleSprite* player = world->getPlayerRole();
  if (!player) return Vec2();
  const Vec2 p = player->getPosition();
  Vec2 target;
  bool hasTarget = false;
  // `best` is both the limit and the result: the caller sets it to the search range, and it ends
  // as the distance to `target`.
  auto nearest = [&](Vec2 candidate, float& best) {
    float d = candidate.distance(p);
    if (d < best) {
      best = d;
      target = candidate;
      hasTarget = true;
    }
  };
  if (!world->getIsPrepare()) {
    // Inside the next safe circle first, with a margin, and never out in the gas.
    const Vec2 safe = world->getSafeCenterPoint();
    const float safeR = world->getSafeCenterRadius();
    // With a safe radius of 1000 the player turns back beyond 800 from the centre. The gas test
    // works alike, 200 units inside its edge.
    if (p.distance(safe) > safeR * 0.8f) return unstuck(unit(safe - p));
    if (p.distance(world->getGasCenter()) > world->getGasRadius() - 200)
      return unstuck(unit(world->getGasCenter() - p));
  }
  float best = std::numeric_limits<float>::max();
  if (!armed) {
    for (game::ItemSprite* item : world->getWeaponItems()) nearest(item->getPosition(), best);
    if (hasTarget) return unstuck(unit(target - p));
  }
  // Before the match the circle and boxes are left alone; with no weapon to fetch the player
  // waits.
  if (world->getIsPrepare()) return Vec2();
  // A box near and no one around: open it (standing on it for its five seconds).
  bool enemyNear = false;
  for (game::RoleSprite* r : world->getRoles())
    if (r != player && r->getIsAlive() && r->getPosition().distance(p) < kChaseRange)
      enemyNear = true;
  best = kBoxRange;
  if (!enemyNear)
    for (game::BoxSprite* box : world->getBoxes()) nearest(box->getPosition(), best);
  // hasTarget can only come from the box search here, since a found weapon has already returned.
  // `best` is then the distance to that box.
  if (hasTarget) return best > 30 ? unstuck(unit(target - p)) : Vec2();
  // Otherwise wait hidden in the nearest grass inside the safe circle: bots do not see into it.
  if (player->getIsInGrass()) return Vec2();
  const Vec2 safe = world->getSafeCenterPoint();
  const float safeR = world->getSafeCenterRadius();
  best = std::numeric_limits<float>::max();
  for (game::ZhangaiRect* grass : world->getGrassRects()) {
    const engine::Rect r = grass->getRealRect();
    const Vec2 centre(r.getMidX(), r.getMidY());
    // The 0.7 lies below the 0.8 that turns the player back, so reaching a chosen patch does not
    // set off the circle rule while the circle stays as it is.
    if (centre.distance(safe) < safeR * 0.7f) nearest(centre, best);
  }
  if (hasTarget) return unstuck(unit(target - p));
  if (p.distance(safe) > 300) return unstuck(unit(safe - p));
  return Vec2();
}

// Passes the wanted direction through until the player has hardly moved for 21 calls in a row,
// then replaces it with a sideways one. That call and the next 45 return the detour, whatever is
// wanted meanwhile.
Vec2 Autoplay::unstuck(Vec2 wanted) {
  game::RoleSprite* player = game::SpriteManager::getInstance()->getPlayerRole();
  if (!player) return wanted;
  const Vec2 p = player->getPosition();
  if (detourFrames_ > 0) {
    --detourFrames_;
    // Kept up to date during the detour, so the first check afterwards compares with the last step
    // and not with the place where the player got stuck.
    lastPos_ = p;
    return detour_;
  }
  if (p.distance(lastPos_) < 0.5f)
    ++stillFrames_;
  else
    stillFrames_ = 0;
  lastPos_ = p;
  if (stillFrames_ > 20) {
    // Blocked by an obstacle: slide along it for a while, turning left or right by turns.
    stillFrames_ = 0;
    detourFrames_ = 45;
    detourLeft_ = !detourLeft_;
    // A quarter turn keeps the length: wanting (1, 0) gives (0, 1) to the left and (0, -1) to the
    // right. The first detour goes left, and the next one right if that did not help.
    detour_ = detourLeft_ ? Vec2(-wanted.y, wanted.x) : Vec2(wanted.y, -wanted.x);
    return detour_;
  }
  return wanted;
}

void Autoplay::steer(Vec2 direction) {
  // Comparing exactly with zero is enough, because a stop comes as a default Vec2 and not as the
  // result of a calculation.
  if (direction.x == 0 && direction.y == 0) {
    if (stickDown_) touches()->touchEnded(kStick, stickOrigin_);
    stickDown_ = false;
    return;
  }
  if (!stickDown_) {
    const engine::Size v = director()->getVisibleSize();
    // The origin is fixed when the finger goes down and kept until it lifts, so later moves and
    // the release refer to the same point.
    stickOrigin_ = Vec2(v.width * 0.17f, v.height * 0.3f);
    touches()->touchBegan(kStick, stickOrigin_);
    stickDown_ = true;
  }
  touches()->touchMoved(kStick, stickOrigin_ + direction * kStickReach);
}

void Autoplay::fire(bool on) {
  // Touches are sent only on a change; holding fire over many frames is a single press.
  if (on == fireDown_) return;
  engine::Scene* scene = director()->getRunningScene();
  if (on) {
    engine::Node* button = game::UIUtils::seekNodeByName(scene, "btn_shoot");
    // fireDown_ stays false here, so the next frame asking for fire tries again.
    if (!shownInTree(button)) return;
    fireAt_ = centreOf(button);
    touches()->touchBegan(kFire, fireAt_);
  } else {
    // Lifts at the remembered point, since the button may have moved or gone since the press.
    touches()->touchEnded(kFire, fireAt_);
  }
  fireDown_ = on;
}

// Does not look at the cooldown itself, so callers test it first. A node that is not a widget has
// no enabled state and is pressed if it shows.
bool Autoplay::tap(engine::Node* root, const char* name) {
  engine::Node* button = game::UIUtils::seekNodeByName(root, name);
  auto* widget = dynamic_cast<engine::ui::Widget*>(button);
  if (!shownInTree(button) || (widget && !widget->isEnabled())) return false;
  tapAt(centreOf(button));
  return true;
}

void Autoplay::tapAt(Vec2 world) {
  tapAt_ = world;
  touches()->touchBegan(kTap, world);
  tapDown_ = true;
  // Pressed on frame 0, the tap ends on frame 1 and the count runs from frame 2, so the next one
  // can come on frame 21.
  cooldown_ = kTapPause;
}

// Can be called every frame: with nothing held down neither call sends a touch.
void Autoplay::releaseAll() {
  steer(Vec2());
  fire(false);
}

}  // namespace host
