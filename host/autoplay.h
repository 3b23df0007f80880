// Autoplay: plays K matches from the lobby and back through the real input path.
//
// After every frame the pilot looks at what the screen shows (the running screen, its buttons,
// the world registry's positions) and answers as a player would: it synthesises touches on the
// real buttons and drags the joystick through the touch dispatcher, and never calls game logic
// itself. Whatever its style (Pilot below) it closes the host's stand-in advertisements, starts
// matches from the lobby and taps back to the lobby at the end. The skilled pilot takes the
// nearest weapon, keeps inside the safe circle, fires at roles in range, opens boxes, treats when
// hurt, takes upgrades and jumps from the plane. After each match it prints
//   match 1: rank 7, kills 3, coins 380, survival 412 s, frames 24720, wall 3.1 s
// to stdout (frames and wall time from leaving the lobby to the end panel). While it plays, a loss
// goes straight on to the end panel, unwatched (GameLayer::setWatchAfterDeath), so that each
// match's end and the way back to the lobby come when they always did.
//
//   host::Autoplay pilot(3);                              // or (3, stdout, Pilot::Novice)
//   ... after every frame: pilot.afterFrame(); if (pilot.finished()) stop ...
//
// It paces nothing: headless runs as fast as the machine allows, a window at its own speed.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/math/geometry.h"

namespace engine {
class Node;
}

namespace host {

// How the pilot plays. Skilled uses every button and hides in grass; Novice plays as a person in
// their first hour (the nearest weapon, then roaming towards the safe circle, firing after a
// reaction delay, upgrades at random, a box only when passing one); Idle jumps when the plane's
// route ends and never moves.
enum class Pilot { Skilled, Novice, Idle };

// "skilled", "novice", "idle" in any case. False for anything else.
bool parsePilot(const std::string& name, Pilot& out);

class Autoplay {
 public:
  // A match that has not ended after this many seconds of game time counts as stuck.
  static constexpr double kMatchLimitSeconds = 3600;

  explicit Autoplay(int matches, std::FILE* out = stdout, Pilot pilot = Pilot::Skilled);
  ~Autoplay();
  void afterFrame();
  // The K-th match has ended (or one got stuck: failed()).
  bool finished() const { return finished_; }
  bool failed() const { return failed_; }
  int matchesPlayed() const { return played_; }

 private:
  enum TouchId { kStick = 501, kFire = 502, kTap = 503 };

  void lobby(engine::Node* scene);
  void prepare(engine::Node* screen);
  void plane(engine::Node* screen);
  void battle(engine::Node* screen);
  void noviceBattle(engine::Node* screen);
  void endOfMatch(engine::Node* battleScreen);
  // Steering: drags the joystick towards a unit direction, (0, 0) releases it.
  void steer(engine::Vec2 direction);
  void fire(bool on);
  // Presses a shown button now and lets go next frame; false when it is not showing.
  bool tap(engine::Node* root, const char* name);
  void tapAt(engine::Vec2 world);
  void releaseAll();
  // Where the pilot wants to walk: a weapon, the safe circle, a box, an enemy, or nowhere.
  engine::Vec2 chooseDirection(bool armed);
  engine::Vec2 unstuck(engine::Vec2 wanted);
  // The novice's walk: the nearest weapon, a box it passes, then wandering towards the safe
  // circle.
  engine::Vec2 noviceDirection(bool armed, bool enemySeen);
  // The novice's own draws in [0, 1), apart from the game's generators so that they never move
  // the match's random sequence.
  double noviceRandom();

  int matches_;
  std::FILE* out_;
  Pilot pilot_;
  int played_ = 0;
  bool finished_ = false, failed_ = false;
  // Frame of the loop and the wall clock when this match left the lobby (0: in the lobby).
  unsigned long startFrame_ = 0;
  std::chrono::steady_clock::time_point startWall_;
  double startTime_ = 0;
  bool inMatch_ = false, reported_ = false;
  int cooldown_ = 0;  // frames before the next tap
  bool tapDown_ = false;
  engine::Vec2 tapAt_;
  bool stickDown_ = false;
  engine::Vec2 stickOrigin_;
  bool fireDown_ = false;
  engine::Vec2 fireAt_;
  int planeFrames_ = 0;
  // Stuck detection: where the player was, and a detour while it lasts.
  engine::Vec2 lastPos_;
  int stillFrames_ = 0;
  int detourFrames_ = 0;
  engine::Vec2 detour_;
  bool detourLeft_ = false;
  // The novice: frames an enemy has been in sight, the heading of its wandering and how long it
  // keeps it, its generator's state.
  int enemySeenFrames_ = 0;
  engine::Vec2 wander_;
  int wanderFrames_ = 0;
  unsigned long long noviceState_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace host
