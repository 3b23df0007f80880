// MatchLog: what happened to the player in one battle, kept for the recap beside the end panel.
//
// The battle screen owns one per match and keeps its clock (seconds since the descent began, the
// end panel's survival time); the clock also paces the route, one point of the player's position
// every kRouteStep seconds. The screen adds the safe circles as they are announced and the
// player's death; the world registry, told of the log by SpriteManager::setMatchLog, adds the hits
// the player takes and the player's kills. finish() closes it when the match ends: from then on
// it takes nothing more.
//
//   MatchLog log;
//   log.advance(elapsed);                          // each frame, first
//   log.followPlayer(player->getPosition());       // each frame after the landing
//   log.noteCircle(centre, radius);                // the start circle, then each announced one
//   log.noteKill(victim->getPosition(), victim->getRoleName());
//   log.noteHurt(12, DeathCause::Bullet, "Norkak");
//   log.noteDeath(player->getPosition(), death);
//   log.finish(player->getPosition());
//
// It only records: no drawing, no random draws, no effect on the match. Every list is bounded:
// the route thins itself out (every other point dropped, the step doubled) when it is full, hits
// of one source within kHurtMerge seconds are summed into one entry, and the hit list stops
// growing at kMaxHurts. Units: seconds, map units, health points.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/math/geometry.h"
#include "game/kit/PlayerDeath.h"

namespace game {

class MatchLog {
 public:
  static constexpr float kRouteStep = 0.5f;
  static constexpr std::size_t kMaxRoutePoints = 720;
  static constexpr float kHurtMerge = 1;
  static constexpr std::size_t kMaxHurts = 600;

  struct RoutePoint {
    float time;
    engine::Vec2 at;
  };
  struct Kill {
    float time;
    engine::Vec2 at;  // where the victim fell
    std::string victim;
  };
  struct Hurt {
    float time;
    int amount;  // health lost, after defence
    DeathCause source;
    std::string by;  // the shooter's name (bullets only)
  };
  struct Circle {
    float time;
    engine::Vec2 centre;
    float radius;
  };
  struct Death {
    float time;
    engine::Vec2 at;
    PlayerDeath how;
  };

  void advance(double now);
  void followPlayer(engine::Vec2 at);
  void noteCircle(engine::Vec2 centre, float radius);
  void noteKill(engine::Vec2 at, const std::string& victim);
  void noteHurt(int amount, DeathCause source, const std::string& by);
  void noteDeath(engine::Vec2 at, const PlayerDeath& how);
  // The route ends where the player stood; nothing is added after this.
  void finish(engine::Vec2 lastAt);

  float getTime() const { return time_; }
  bool isFinished() const { return finished_; }
  const std::vector<RoutePoint>& getRoute() const { return route_; }
  const std::vector<Kill>& getKills() const { return kills_; }
  const std::vector<Hurt>& getHurts() const { return hurts_; }
  const std::vector<Circle>& getCircles() const { return circles_; }
  // Null when the player did not die (a win).
  const Death* getDeath() const { return hasDeath_ ? &death_ : nullptr; }
  // The seconds between two route points now (kRouteStep until the route first filled).
  float getRouteStep() const { return routeStep_; }

 private:
  void addRoutePoint(engine::Vec2 at);

  float time_ = 0;
  bool finished_ = false;
  float routeStep_ = kRouteStep;
  float nextRouteTime_ = 0;
  std::vector<RoutePoint> route_;
  std::vector<Kill> kills_;
  std::vector<Hurt> hurts_;
  std::vector<Circle> circles_;
  bool hasDeath_ = false;
  Death death_{};
};

}  // namespace game
