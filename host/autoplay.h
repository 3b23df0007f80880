// Autoplay: plays K matches from the lobby and back through the real input path.
//
// After every frame the pilot looks at what the screen shows (the running screen, its buttons,
// the world registry's positions) and answers as a player would: it synthesises touches on the
// real buttons and drags the joystick through the touch dispatcher, and never calls game logic
// itself. It takes the nearest weapon, keeps inside the safe circle, fires at roles in range,
// opens boxes, treats when hurt, takes upgrades, jumps from the plane, closes the host's stand-in
// advertisements, and taps back to the lobby at the end. After each match it prints
//   match 1: rank 7, kills 3, coins 380, survival 412 s, frames 24720, wall 3.1 s
// to stdout (frames and wall time from leaving the lobby to the end panel).
//
//   host::Autoplay pilot(3);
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

class Autoplay {
 public:
  // A match that has not ended after this many seconds of game time counts as stuck.
  static constexpr double kMatchLimitSeconds = 3600;

  explicit Autoplay(int matches, std::FILE* out = stdout);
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

  int matches_;
  std::FILE* out_;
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
};

}  // namespace host
