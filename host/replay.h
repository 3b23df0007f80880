// Replays: every match kept as its inputs, time steps and seeds, and played again exactly.
//
// A replay file holds a header (format, the game's version and commit, a hash of the resource
// files, the battle map chosen with --map and a hash of its files, the clock, both random
// generators' states, the player's profile values at the start of the match, the frame size, and
// the settings that change what the same input does: key and pad bindings, fire toggle,
// interface scale) and, per pass of the host loop from the match's start to its end
// panel, the outside input (engine/input/input_tap.h) that came before it, the seeds the game
// asked for, and the pass itself: a frame and its length, or a pass the frame loop stood still.
// After every 60th frame and after the last one it holds game::matchDigest(), so a replay checks
// itself. The body is zlib-compressed: a 5-minute match takes some 60 KB headless, about 130 KB
// played in a window (mouse moves and frame times of every length).
//
//   ReplayRecorder recorder(options);           // listens from here on
//   ... after every pass of the loop: recorder.passDone(); still passes: recorder.noteStill(s)
//
//   ReplayFile file; std::string error;
//   if (!loadReplay(path, file, error)) { print error; exit 1 }   // damaged, other version ...
//   ReplayPlayer player(file, still);
//   ... once the lobby shows: player.begin(); then while (player.step() == Running) {}
//
// A file from outside is checked as it is read: a damaged or truncated one is refused with a
// message naming it, never read past its end. A replay plays with the recorded settings borrowed
// (game::Settings::borrowControls): the player's own are neither changed nor stored, and come back
// when the player is destroyed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/input_tap.h"
#include "game/data/Settings.h"

namespace host {

// Changes whenever the layout of the file changes; an older file is refused.
constexpr uint32_t kReplayFormat = 2;
// A checkpoint every this many frames.
constexpr int kReplayHashInterval = 60;
// How many of the last matches the data folder keeps.
constexpr int kReplaysKept = 20;

struct ReplayHeader {
  std::string version;  // the game's version and commit, as --version prints them
  std::string commit;
  uint64_t contentHash = 0;  // contentHash() of the resource root
  double clock = 0;          // the game's clock at the start of the match
  uint32_t randomSeed = 1;   // the C generator: its seed and the draws since
  uint64_t randomDraws = 0;
  std::string twister;       // the Mersenne Twister's state (engine::random::saveState)
  int difficulty = 1;        // game::Difficulty
  int skin = 1;              // the worn skin (a trial one included)
  int nameIndex = 1;         // the player's name
  int adsCounter = 0;        // AdsUtils' count towards the next interstitial
  int frameWidth = 1136;     // pixels
  int frameHeight = 640;
  std::string language;      // "en", "zh"
  game::Settings::MatchControls controls;  // the player's bindings, fire toggle, interface scale
  std::string battleMap;       // the map chosen with --map (a full path); "" for the game's own
  uint64_t battleMapHash = 0;  // battleMapHash() of it
};

// One step of the recording, in order.
struct ReplayStep {
  enum class Kind : uint8_t { Input = 'I', Seed = 'S', Frame = 'F', Still = 'W', Hashes = 'H' };
  Kind kind = Kind::Frame;
  engine::RawInput input;        // Input
  uint32_t seed = 0;             // Seed
  float seconds = 0;             // Frame, Still
  std::vector<uint32_t> hashes;  // Hashes
};

struct ReplayFile {
  ReplayHeader header;
  std::vector<ReplayStep> steps;
};

// The whole file as bytes; decodeReplay is false with a reason for anything that is not such a
// file (never reads past the end).
std::string encodeReplay(const ReplayFile& file);
bool decodeReplay(const std::string& bytes, ReplayFile& out, std::string& error);

// Reads and decodes `path`, then refuses a file of another version, of other resources, or of
// another battle map than the one chosen (game::GameMap::getBattleMapFile()) or than its own map
// file as it is now. The error names the file. A replay of a player's map plays on that map: the
// caller chooses it (chooseBattleMap) when it is not chosen yet.
bool loadReplay(const std::string& path, ReplayFile& out, std::string& error);

// Why a replay is refused.
enum class ReplayRefusal { None, Unreadable, Damaged, OtherVersion, OtherFiles, OtherMap };
// loadReplay as a run that chose the battle map `chosenMap` would do it, and why it refuses.
ReplayRefusal checkReplay(const std::string& path, const std::string& chosenMap, ReplayFile& out,
                          std::string& error);
// What the player is told of a refusal, in their language.
std::string replayRefusalText(ReplayRefusal refusal);

// A hash of every file under the resource root (their paths and bytes); computed once per run.
uint64_t contentHash();

// The folder beside the profile where the last kReplaysKept matches are kept.
std::string replayFolder(const std::string& profileFolder);
// The newest replay of that folder, or "".
std::string lastReplay(const std::string& profileFolder);

// Plays the newest replay of the profile folder in a window of its own (this executable with
// --replay, no shell), so the game that asked keeps its screen. False, with a line on stderr, when
// there is none yet or it cannot be started; a replay that window would refuse is not started,
// and the player sees why in the game's notice (game::SceneManager::showTips).
bool watchLastMatch(const std::string& profileFolder);

class ReplayRecorder {
 public:
  // `file`: where every match goes (--record FILE); empty: a new file per match in `folder`,
  // which keeps the newest kReplaysKept. `frameWidth/Height`: the frame in pixels.
  ReplayRecorder(std::string file, std::string folder, int frameWidth, int frameHeight);
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // A pass of the host loop stood still for `seconds`.
  void noteStill(float seconds);
  // Ends the pass: a frame if the director ran one since the last call, else a still pass.
  void passDone();
  bool recording() const { return recording_; }
  // The file the last finished match went to ("" before any).
  const std::string& lastWritten() const { return lastWritten_; }
  // Told the file each time a match has been written.
  void setWrittenListener(std::function<void(const std::string& file)> listener) {
    written_ = std::move(listener);
  }

 private:
  void start();
  void finish();
  void write();

  std::string file_, folder_;
  int frameWidth_, frameHeight_;
  ReplayFile current_;
  bool recording_ = false;
  bool ending_ = false;
  int frames_ = 0;
  unsigned long lastTotalFrames_ = 0;
  float stillSeconds_ = 0;
  std::string lastWritten_;
  std::function<void(const std::string&)> written_;
};

class ReplayPlayer {
 public:
  enum class Status { Running, Done, Mismatch };
  using StillFunction = std::function<void(float seconds)>;

  // `still`: what a still pass runs (the host's overlays' clocks); may be empty. Messages go to
  // `out` (the end line) and `err` (a mismatch).
  ReplayPlayer(const ReplayFile& file, std::string name, StillFunction still = nullptr,
               std::FILE* out = stdout, std::FILE* err = stderr);
  ~ReplayPlayer();

  // The lobby shows: whether begin() may run.
  static bool lobbyShows();
  // Sets the clock, the generators and the player's values, then opens the match.
  void begin();
  // Feeds one pass (its input, then its frame or still pass) and checks what follows it.
  Status step();
  bool begun() const { return begun_; }
  // The length of the next pass (a frame or a still one); 0 at the end.
  float nextPassSeconds() const;
  Status status() const { return status_; }
  int hashesMatched() const { return matched_; }
  int frame() const { return frame_; }

 private:
  Status mismatch(const std::string& what);

  const ReplayFile& file_;
  std::string name_;
  StillFunction still_;
  std::FILE* out_;
  std::FILE* err_;
  std::vector<uint32_t> seeds_;
  std::size_t nextSeed_ = 0;
  bool seedMissing_ = false;
  bool begun_ = false;
  std::size_t next_ = 0;
  int frame_ = 0;
  int matched_ = 0;
  Status status_ = Status::Running;
};

// A replay in a window plays at its recorded pace times the speed: Space pauses and goes on, 1, 2
// and 4 set the speed, Escape leaves (the window closes, back to the game that opened it). On a
// pad: Start pauses, the shoulders go slower and faster, B leaves.
//
//   ReplayPace pace(player);
//   view->setKeyHandler([&](const std::string& k, bool down) { pace.onKey(k, down); });
//   ... each pass of the loop: pace.pass(realSeconds); stop once pace.leaving()
class ReplayPace {
 public:
  explicit ReplayPace(ReplayPlayer& player) : player_(player) {}
  void onKey(const std::string& key, bool down);
  // Steps the player through the passes that fit in `realSeconds`, then draws the newest frame
  // (once, however many it played); true when it stepped any.
  bool pass(float realSeconds);
  bool leaving() const { return leaving_; }
  bool paused() const { return paused_; }
  int speed() const { return speed_; }

 private:
  ReplayPlayer& player_;
  double owed_ = 0;
  int speed_ = 1;
  bool paused_ = false;
  bool leaving_ = false;
};

}  // namespace host
