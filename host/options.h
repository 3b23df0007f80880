// The desktop host's command line, as a plain description struct.
//
//   HostOptions opts;
//   std::string error;
//   if (!parseHostOptions(argc, argv, opts, error)) { print error + hostUsage(); exit 2 }
//
// Parsing is pure: no I/O, no globals, so the table of good and bad command lines is a unit test.
// Values that are zero / empty mean "not given".
#pragma once

#include <string>

#include "game/data/Difficulty.h"
#include "host/autoplay.h"

namespace host {

struct HostOptions {
  bool headless = false;
  int frames = 0;         // --frames N: stop after N frames
  double seconds = 0;     // --seconds S: stop after S seconds of frame time
  int frameWidth = 1136;  // --frame-size WxH (pixels)
  int frameHeight = 640;
  std::string lang;        // --lang CODE, lower case ("en", "zh")
  std::string profileDir;  // --profile-dir DIR
  std::string resDir;      // --res DIR
  bool hasClock = false;   // --clock SECONDS: a fixed clock starting there
  double clock = 0;
  bool autoplay = false;   // --autoplay
  int matches = 0;         // --matches K (with --autoplay)
  Pilot pilot = Pilot::Skilled;  // --pilot NAME (with --autoplay)
  bool hasDifficulty = false;    // --difficulty NAME: the level for this run
  game::Difficulty difficulty = game::Difficulty::Standard;
  std::string screenshot;  // --screenshot FILE.png: the final frame
  std::string trace;       // --trace FILE.jsonl
  std::string screen;      // --screen NAME: a lobby dialog opened once the lobby shows
  std::string map;         // --map FILE.tmx: battles on a player's map
  std::string checkMap;    // --check-map FILE.tmx: say whether it can be played, then stop
  std::string record;      // --record FILE: every match's replay goes there
  std::string replay;      // --replay FILE: plays that replay instead of the game
  std::string padScript;   // --pad-script FILE: a virtual controller plays FILE (trying it out)
  bool help = false;       // --help / -h
  bool version = false;    // --version
};

// Fills `out` from the arguments (argv[0] is the program). False with a one-line reason in
// `error` for an unknown option, a missing or malformed value, a repeated option or options that
// do not go together. "--name value" and "--name=value" are both accepted.
bool parseHostOptions(int argc, const char* const* argv, HostOptions& out, std::string& error);

// The usage text (several lines, ends with a newline).
std::string hostUsage();

}  // namespace host
