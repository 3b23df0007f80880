// MatchCycle: the rhythm of a match after the landing, as a rule apart from the screen.
//
// Four statuses follow one another again and again: calm (15..25 s), supply (5..10 s; the first
// three times a wave of 10, 7 and 4 boxes), warning (10..20 s; the next safe circle is marked and
// the gas waits 20 s; an air strike is announced when the status time runs out and falls 5..8 s
// later) and spreading (the gas edge closes in at kGasSpeed towards the circle, then calm again).
// Once the circles run out the warning waits 5 s and the spread ends at once. The cycle owns the
// timers, the box waves, the gas circle and its speed; it asks the world registry for boxes and
// circles and writes the trace's status, boxes and safe lines. What the player sees (banners,
// the gas panel, the minimap's strike) is the screen's: the cycle tells its Listener the moment
// each happens, so banners and trace lines keep their order.
//
//   MatchCycle cycle(&hud);                       // hud: a MatchCycle::Listener
//   cycle.begin(mapCentre, mapWidth / 2);         // at the landing
//   cycle.step(dt, strikesMayFall);               // each frame of the battle
//   cycle.enter(MatchCycle::Supply);              // jump to a status (tests, benchmarks)
//
// Units: seconds, map units. Random draws come from the game's seeded generator (Random.h) in
// the order the design gives.
#pragma once

#include "engine/math/geometry.h"

namespace game {

class MatchCycle {
 public:
  enum Status : int { Calm = 0, Supply = 1, Warning = 2, Spreading = 3 };
  // Gas edge speed while spreading, map units per second.
  static constexpr float kGasSpeed = 200;

  class Listener {
   public:
    virtual ~Listener() = default;
    // A banner of a Tip kind, at the moment the cycle reaches it.
    virtual void onCycleTip(int tipKind) = 0;
    // The cycle has entered `status` (its timers and circle already set).
    virtual void onCycleStatus(int status) = 0;
    // The warning's gas countdown after a step (seconds left).
    virtual void onGasCountdown(float secondsLeft) = 0;
    // An air strike is announced over `at`; it falls when onStrikeFalls() comes.
    virtual void onStrikeMarked(engine::Vec2 at) = 0;
    virtual void onStrikeFalls() = 0;
    // The gas circle after a step of the spread (map units).
    virtual void onGasMoved(engine::Vec2 centre, float radius) = 0;
  };

  // `listener` is not owned and must outlive the cycle's use.
  explicit MatchCycle(Listener* listener) : listener_(listener) {}

  // The landing: the gas circle covers the map around `centre`; calm begins.
  void begin(engine::Vec2 centre, float radius);
  // One frame; the strike countdown runs only while `strikesMayFall`.
  void step(float dt, bool strikesMayFall);
  // Enters a status as the cycle would at its turn (status time, boxes, circle, banners).
  void enter(int status);

  int getStatus() const { return status_; }
  float getStatusTime() const { return statusTime_; }
  float getGasCountdown() const { return gasCountdown_; }
  float getStrikeWarningTime() const { return strikeWarningTime_; }
  // True from the first spread on: the gas is on the map.
  bool getIsSpreading() const { return isSpreading_; }
  int getBoxWaveCount() const { return boxWaveCount_; }
  float getGasRadius() const { return gasRadius_; }
  engine::Vec2 getGasCenter() const { return gasCenter_; }

 private:
  void stepWarning(float dt);
  void stepSpreading(float dt);
  void announceStrike();
  void backToCalm();

  Listener* listener_;
  int status_ = Calm;
  float statusTime_ = 0;
  float strikeWarningTime_ = 0;
  float gasCountdown_ = 0;
  bool isSpreading_ = false;
  int boxWaveCount_ = 0;
  float gasRadius_ = 10;
  engine::Vec2 gasCenter_;
  engine::Vec2 gasVelocity_;
};

}  // namespace game
