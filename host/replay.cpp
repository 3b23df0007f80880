/*
 * Records a match as the list of what went into it, keeps that as a compressed file and plays it
 * back by giving the engine the same list. ReplayRecorder notes the state at the start, then
 * inputs, seeds and passes in the order they came, with digests of the world in between.
 * encodeReplay and decodeReplay turn this into bytes and back, and checkReplay refuses a file that
 * this build, its resources or its maps do not fit. ReplayPlayer restores the start, repeats the
 * steps and stops at the first difference; ReplayPace decides how many passes a window plays.
 */
#include "host/replay.h"

#include <spawn.h>
#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <sstream>

#include "engine/base/clock.h"
#include "engine/base/director.h"
#include "engine/math/random.h"
#include "engine/platform/device.h"
#include "engine/platform/view.h"
#include "engine/scene/scene.h"
#include "game/data/DataManager.h"
#include "game/data/Difficulty.h"
#include "game/kit/AdsUtils.h"
#include "game/kit/Random.h"
#include "game/kit/SceneManager.h"
#include "game/kit/TextFormat.h"
#include "game/world/GameMap.h"
#include "game/world/MatchHash.h"
#include "host/battle_map.h"
#include "host/build_info.h"
#include "host/file_hash.h"

// POSIX leaves declaring it to the program; glibc declares it only with _GNU_SOURCE.
extern char** environ;

namespace host {
namespace {

// The first eight bytes of the file, compared before anything else is read. They have no closing
// zero, so they are handled by size and not as a C string.
constexpr char kMagic[8] = {'S', 'C', 'R', 'E', 'P', 'L', 'A', 'Y'};
// A damaged size field must not ask for gigabytes: no real match comes near this.
constexpr uLongf kMaxBody = 64u << 20;

// Appends values as they lie in memory, with no padding or tags between them. The type given to
// put is therefore the file's layout, and Reader must ask for the same types in the same order.
class Writer {
 public:
  template <typename T>
  void put(T value) {
    const auto* p = reinterpret_cast<const char*>(&value);
    bytes_.append(p, sizeof value);
  }
  // Four bytes of length go before the characters, so a text may hold any byte: "Space" takes 4 +
  // 5 = 9 bytes.
  void text(const std::string& s) {
    put(uint32_t(s.size()));
    bytes_ += s;
  }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// Takes back what Writer put, from a string it only refers to, which must outlive the reader. at_
// never passes the end, so subtracting it from the size cannot wrap round.
class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  // A failed read leaves the value and the position as they were. The bytes are copied because a
  // value may start at any offset, where a pointer of its type could be misaligned.
  template <typename T>
  bool get(T& value) {
    if (bytes_.size() - at_ < sizeof value) return false;
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  bool text(std::string& s) {
    uint32_t size = 0;
    if (!get(size) || bytes_.size() - at_ < size) return false;
    s.assign(bytes_, at_, size);
    at_ += size;
    return true;
  }
  // Steps have no count in the file: they run to the end of the body, and this is how decodeReplay
  // knows it is there.
  bool done() const { return at_ == bytes_.size(); }

 private:
  const std::string& bytes_;
  std::size_t at_ = 0;
};

bool isTouch(engine::RawInput::Kind k) {
  return k == engine::RawInput::Kind::TouchBegan || k == engine::RawInput::Kind::TouchMoved ||
         k == engine::RawInput::Kind::TouchEnded || k == engine::RawInput::Kind::TouchCancelled;
}

// One byte of kind, then only the fields that kind uses: an id for touches, name and state for
// keys, a position for other inputs. getStep reads by the same branches, so the two have to change
// together.
void putStep(Writer& w, const ReplayStep& s) {
  w.put(uint8_t(s.kind));
  switch (s.kind) {
    case ReplayStep::Kind::Input:
      w.put(uint8_t(s.input.kind));
      if (isTouch(s.input.kind)) w.put(int32_t(s.input.id));
      if (s.input.kind == engine::RawInput::Kind::Key) {
        w.text(s.input.key);
        w.put(uint8_t(s.input.down));
      } else {
        w.put(s.input.at.x);
        w.put(s.input.at.y);
      }
      break;
    case ReplayStep::Kind::Seed: w.put(s.seed); break;
    case ReplayStep::Kind::Frame:
    case ReplayStep::Kind::Still: w.put(s.seconds); break;
    case ReplayStep::Kind::Hashes:
      w.put(uint32_t(s.hashes.size()));
      for (uint32_t h : s.hashes) w.put(h);
      break;
  }
}

// False when the step is cut short or a value is out of range; an unknown kind matches no case and
// reaches the last return. The step may be half filled by then, and decodeReplay drops it.
bool getStep(Reader& r, ReplayStep& s) {
  uint8_t kind = 0;
  if (!r.get(kind)) return false;
  s.kind = ReplayStep::Kind(kind);
  switch (s.kind) {
    case ReplayStep::Kind::Input: {
      uint8_t input = 0;
      // Checked as a number before the cast, with Stick taken as the highest kind.
      if (!r.get(input) || input > uint8_t(engine::RawInput::Kind::Stick)) return false;
      s.input.kind = engine::RawInput::Kind(input);
      if (isTouch(s.input.kind)) {
        int32_t id = 0;
        if (!r.get(id)) return false;
        s.input.id = id;
      }
      if (s.input.kind == engine::RawInput::Kind::Key) {
        uint8_t down = 0;
        if (!r.text(s.input.key) || !r.get(down) || down > 1) return false;
        s.input.down = down == 1;
        return true;
      }
      return r.get(s.input.at.x) && r.get(s.input.at.y);
    }
    case ReplayStep::Kind::Seed: return r.get(s.seed);
    case ReplayStep::Kind::Frame:
    // NaN fails these comparisons, so it is refused along with negative times and passes of an
    // hour or more.
    case ReplayStep::Kind::Still: return r.get(s.seconds) && s.seconds >= 0 && s.seconds < 3600;
    case ReplayStep::Kind::Hashes: {
      uint32_t count = 0;
      // Checked before the resize, so a damaged count cannot ask for more than 4096 * 4 = 16384
      // bytes.
      if (!r.get(count) || count > 4096) return false;
      s.hashes.resize(count);
      for (uint32_t& h : s.hashes)
        if (!r.get(h)) return false;
      return true;
    }
  }
  return false;
}

// These fields are read back in three parts: getHeader takes them up to the language, getControls
// the action count, bindings, toggle and scale, and decodeReplay itself the map's name and hash. A
// new field needs the same place on both sides.
void putHeader(Writer& w, const ReplayHeader& h) {
  w.text(h.version);
  w.text(h.commit);
  w.put(h.contentHash);
  w.put(h.clock);
  w.put(h.randomSeed);
  w.put(h.randomDraws);
  w.text(h.twister);
  w.put(int32_t(h.difficulty));
  w.put(int32_t(h.skin));
  w.put(int32_t(h.nameIndex));
  w.put(int32_t(h.adsCounter));
  w.put(int32_t(h.frameWidth));
  w.put(int32_t(h.frameHeight));
  w.text(h.language);
  // The count goes ahead of the names because the reader takes as many names as its own tables
  // hold; a file with another count is refused before its names are misread.
  w.put(uint32_t(game::kMatchActionCount));
  for (const auto* table : {&h.controls.bindings.keys, &h.controls.bindings.pads})
    for (const std::string& name : *table) w.text(name);
  w.put(uint8_t(h.controls.fireToggle));
  w.put(int32_t(h.controls.interfaceScale));
  w.text(h.battleMap);
  w.put(h.battleMapHash);
}

// The settings part of the header; "" when it reads, else what is wrong with it.
std::string getControls(Reader& r, game::Settings::MatchControls& c) {
  uint32_t actions = 0;
  if (!r.get(actions)) return "its header does not read";
  if (actions != uint32_t(game::kMatchActionCount)) return "it binds keys to unknown actions";
  for (auto* table : {&c.bindings.keys, &c.bindings.pads})
    for (std::string& name : *table)
      if (!r.text(name) || name.size() > 64) return "its header does not read";
  uint8_t toggle = 0;
  int32_t scale = 0;
  if (!r.get(toggle) || toggle > 1 || !r.get(scale)) return "its header does not read";
  c.fireToggle = toggle == 1;
  c.interfaceScale = scale;
  std::string fault;
  // begin only asserts that the settings accept these bindings, so a bad set has to be stopped
  // here.
  if (!game::Settings::checkBindings(c.bindings, &fault)) return "its key bindings: " + fault;
  if (scale < 100 || scale > 150) return "its interface scale is out of range";
  return "";
}

bool getHeader(Reader& r, ReplayHeader& h) {
  int32_t difficulty = 0, skin = 0, name = 0, ads = 0, width = 0, height = 0;
  if (!(r.text(h.version) && r.text(h.commit) && r.get(h.contentHash) && r.get(h.clock) &&
        r.get(h.randomSeed) && r.get(h.randomDraws) && r.text(h.twister) && r.get(difficulty) &&
        r.get(skin) && r.get(name) && r.get(ads) && r.get(width) && r.get(height) && r.text(h.language)))
    return false;
  // begin casts this number to game::Difficulty, so it has to lie inside the table.
  if (difficulty < 0 || difficulty >= int(std::size(game::kDifficulties))) return false;
  if (width < 1 || height < 1 || width > 16384 || height > 16384) return false;
  // A match that had to draw billions of times before it began is not one of ours.
  if (h.randomDraws > (uint64_t(1) << 32)) return false;
  h.difficulty = difficulty;
  h.skin = skin;
  h.nameIndex = name;
  h.adsCounter = ads;
  h.frameWidth = width;
  h.frameHeight = height;
  return true;
}

engine::Director* director() {
  return engine::Director::getInstance();
}

// A digest is a fixed run of shared parts, then an equal number of parts for each role. Were there
// 3 shared parts and 4 per role, a digest of 11 would give (11 - 3) / 4 = 2. One shorter than the
// shared parts gives 0, where the subtraction would wrap round.
std::size_t roleCount(std::size_t digestSize) {
  return digestSize < game::kDigestSharedParts
             ? 0
             : (digestSize - game::kDigestSharedParts) / game::kDigestPartsPerRole;
}

// The lobby is known by its MainLayer node in the running scene; with no scene the answer is no.
// The recorder takes a yes as the end of the match.
bool inLobby() {
  engine::Scene* scene = director()->getRunningScene();
  return scene && scene->getChildByName("MainLayer");
}

}  // namespace

// The file is the magic, the format, the unpacked size and the packed body. The size stays outside
// the packed part because decodeReplay needs it to make room before unpacking.
std::string encodeReplay(const ReplayFile& file) {
  Writer body;
  putHeader(body, file.header);
  for (const ReplayStep& s : file.steps) putStep(body, s);
  // compressBound gives the most room zlib can need; compress2 writes the size it used back into
  // the same variable, and the string is then cut to it.
  uLongf packedSize = compressBound(uLong(body.bytes().size()));
  std::string packed(packedSize, '\0');
  // Level 6: level 9 takes three times as long for 0.3 % fewer bytes (a 3-minute match's body).
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
            reinterpret_cast<const Bytef*>(body.bytes().data()), uLong(body.bytes().size()), 6);
  packed.resize(packedSize);
  Writer out;
  out.bytes().append(kMagic, sizeof kMagic);
  out.put(kReplayFormat);
  out.put(uint32_t(body.bytes().size()));
  out.bytes() += packed;
  return std::move(out.bytes());
}

// `out` is written only at the very end, so after a failure the caller's replay is as it was and
// `error` says why. The format is compared before the size and the body are used, since it governs
// how they are laid out.
bool decodeReplay(const std::string& bytes, ReplayFile& out, std::string& error) {
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a replay file";
    return false;
  }
  const std::string rest = bytes.substr(sizeof kMagic);
  Reader outer(rest);
  uint32_t format = 0, size = 0;
  if (!outer.get(format) || !outer.get(size)) {
    error = "the file ends inside its header";
    return false;
  }
  if (format != kReplayFormat) {
    error = "it is a replay of format " + std::to_string(format) +
            ", from another version of the game (this one reads format " +
            std::to_string(kReplayFormat) + ")";
    return false;
  }
  if (size > kMaxBody) {
    error = "the file is damaged (its size field is out of range)";
    return false;
  }
  // uncompress gets room for exactly the promised size: a longer body does not fit and fails, and
  // a shorter one is caught by comparing bodySize afterwards.
  std::string body(size, '\0');
  uLongf bodySize = size;
  // The packed bytes start behind the two four-byte fields, at 8 in `rest` and at 16 in the file.
  const std::size_t packedAt = 2 * sizeof(uint32_t);
  if (uncompress(reinterpret_cast<Bytef*>(body.data()), &bodySize,
                 reinterpret_cast<const Bytef*>(rest.data() + packedAt),
                 uLong(rest.size() - packedAt)) != Z_OK ||
      bodySize != size) {
    error = "the file is damaged or cut short (its compressed body does not unpack)";
    return false;
  }
  Reader r(body);
  ReplayFile file;
  if (!getHeader(r, file.header)) {
    error = "the file is damaged (its header does not read)";
    return false;
  }
  const std::string controls = getControls(r, file.header.controls);
  // The map's fields are read only after good controls: a failure there leaves the reader
  // somewhere in the middle of the header.
  if (!controls.empty() || !r.text(file.header.battleMap) || !r.get(file.header.battleMapHash)) {
    error = "the file is damaged (" + (controls.empty() ? "its header does not read" : controls) +
            ")";
    return false;
  }
  while (!r.done()) {
    ReplayStep step;
    if (!getStep(r, step)) {
      error = "the file is damaged (step " + std::to_string(file.steps.size() + 1) +
              " does not read)";
      return false;
    }
    file.steps.push_back(std::move(step));
  }
  out = std::move(file);
  return true;
}

// The checks go from the file itself to what surrounds it, and the first to fail names the
// refusal. `out` is filled only when they all pass. `error` is the full text with the path;
// replayRefusalText makes the player's shorter one from the returned value.
ReplayRefusal checkReplay(const std::string& path, const std::string& chosen, ReplayFile& out,
                          std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the replay '" + path + "'";
    return ReplayRefusal::Unreadable;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  ReplayFile file;
  std::string why;
  if (!decodeReplay(bytes.str(), file, why)) {
    error = "the replay '" + path + "' cannot be played: " + why;
    return ReplayRefusal::Damaged;
  }
  const ReplayHeader& h = file.header;
  if (h.version != kBuildVersion || h.commit != kBuildCommit) {
    error = "the replay '" + path + "' was recorded by stormcircuit " + h.version + " (commit " +
            h.commit + "); this is " + kBuildVersion + " (commit " + kBuildCommit +
            "): it cannot be played here";
    return ReplayRefusal::OtherVersion;
  }
  if (h.contentHash != contentHash()) {
    error = "the replay '" + path +
            "' was recorded with other game files (resources); it cannot be played here";
    return ReplayRefusal::OtherFiles;
  }
  // With the game's own map chosen, a replay of that map passes, and so does one naming another
  // map, which brings its map along. With another map chosen, only a replay naming that very map
  // passes, compared as text.
  const bool ownMap = chosen == game::GameMap::kGameBattleMapFile;
  const std::string recordedOn = "the replay '" + path + "' was recorded on ";
  if (h.battleMap.empty() && !ownMap) {
    error = recordedOn + "the game's own map, not on '" + chosen + "': it cannot be played there";
    return ReplayRefusal::OtherMap;
  }
  if (!h.battleMap.empty()) {
    uint64_t hash = 0;
    if (!ownMap && chosen != h.battleMap) {
      error = recordedOn + "the map '" + h.battleMap + "', not on '" + chosen +
              "': it cannot be played there";
      return ReplayRefusal::OtherMap;
    }
    if (!battleMapHash(h.battleMap, hash, why)) {
      error = recordedOn + "the map '" + h.battleMap + "', which cannot be read now (" + why +
              "): it cannot be played";
      return ReplayRefusal::OtherMap;
    }
    if (hash != h.battleMapHash) {
      error = recordedOn + "the map '" + h.battleMap +
              "', whose files have changed since: it cannot be played";
      return ReplayRefusal::OtherMap;
    }
  }
  out = std::move(file);
  return ReplayRefusal::None;
}

bool loadReplay(const std::string& path, ReplayFile& out, std::string& error) {
  return checkReplay(path, game::GameMap::getBattleMapFile(), out, error) == ReplayRefusal::None;
}

// Reads the files under the resource root on the first call; later calls return the same number.
// Names are hashed as well as contents, so a renamed file counts as a change.
uint64_t contentHash() {
  static const uint64_t hash = [] {
    namespace fs = std::filesystem;
    const fs::path root = engine::getResourceRoot();
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::follow_directory_symlink,
                                             ec),
         end;
         !ec && it != end; it.increment(ec))
      // Lexical: the names as listed, without resolving every part of every path again.
      if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(root).string());
    // Directory iteration has no set order; sorted, the same files are added in the same sequence
    // on each run.
    std::sort(files.begin(), files.end());
    FileHash h;
    for (const std::string& name : files) {
      h.addName(name);
      h.addFile((root / name).string());
    }
    return h.value();
  }();
  return hash;
}

std::string replayFolder(const std::string& profileFolder) {
  return (std::filesystem::path(profileFolder) / "replays").string();
}

namespace {
// The folder's replays, oldest first (their names sort by time).
std::vector<std::filesystem::path> replaysIn(const std::string& folder) {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  // With an error code the iterator throws nothing for a missing folder: the list stays empty, and
  // lastReplay answers with an empty string.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".replay") found.push_back(it->path());
  std::sort(found.begin(), found.end());
  return found;
}
}  // namespace

std::string lastReplay(const std::string& profileFolder) {
  const auto found = replaysIn(replayFolder(profileFolder));
  return found.empty() ? std::string() : found.back().string();
}

// The reason is itself a string's name: its text is looked up and set into the sentence of
// host_replay_refused.
std::string replayRefusalText(ReplayRefusal refusal) {
  const char* reason = "";
  switch (refusal) {
    case ReplayRefusal::None: return "";
    case ReplayRefusal::Unreadable: reason = "host_replay_unreadable"; break;
    case ReplayRefusal::Damaged: reason = "host_replay_damaged"; break;
    case ReplayRefusal::OtherVersion: reason = "host_replay_other_version"; break;
    case ReplayRefusal::OtherFiles: reason = "host_replay_other_files"; break;
    case ReplayRefusal::OtherMap: reason = "host_replay_other_map"; break;
  }
  const game::DataManager* dm = game::DataManager::getInstance();
  return game::formatText(dm->getStringByName("host_replay_refused"),
                          {dm->getStringByName(reason)});
}

// Plays the newest recording in a second process of this program, so the running game keeps its
// own state. True means that the process was started, not that the replay matched.
bool watchLastMatch(const std::string& profileFolder) {
  // The windows opened before are reaped here once closed: nothing else waits for them.
  static std::vector<pid_t> opened;
  // With WNOHANG waitpid returns 0 while the child still runs, so its id stays listed, and the id
  // itself once it has ended.
  opened.erase(std::remove_if(opened.begin(), opened.end(),
                              [](pid_t p) { return waitpid(p, nullptr, WNOHANG) == p; }),
               opened.end());
  const std::string file = profileFolder.empty() ? "" : lastReplay(profileFolder);
  if (file.empty()) {
    std::fprintf(stderr, "stormcircuit: no match has been recorded yet\n");
    return false;
  }
  // The window plays on the game's own map unless the replay names its own, like any --replay
  // run; what it would refuse the player is told here, where they are looking.
  ReplayFile replay;
  std::string error;
  const ReplayRefusal refusal =
      checkReplay(file, game::GameMap::kGameBattleMapFile, replay, error);
  if (refusal != ReplayRefusal::None) {
    std::fprintf(stderr, "stormcircuit: %s\n", error.c_str());
    game::SceneManager::getInstance()->showTips(replayRefusalText(refusal), false);
    return false;
  }
  std::error_code ec;
  // On Linux this link names the running executable, whatever the current folder is. posix_spawn
  // takes it as a path and does not search PATH.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) {
    std::fprintf(stderr, "stormcircuit: cannot find this program to play the replay\n");
    return false;
  }
  // argv wants pointers to writable characters, so the arguments are copied into strings that live
  // until posix_spawn has returned.
  std::string program = "stormcircuit", option = "--replay", path = file;
  char* const args[] = {program.data(), option.data(), path.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, self.c_str(), nullptr, nullptr, args, environ) != 0) {
    std::fprintf(stderr, "stormcircuit: cannot start the replay of '%s'\n", file.c_str());
    return false;
  }
  opened.push_back(child);
  return true;
}

// ---- Recording ----------------------------------------------------------------------------------

ReplayRecorder::ReplayRecorder(std::string file, std::string folder, int frameWidth,
                               int frameHeight)
    : file_(std::move(file)),
      folder_(std::move(folder)),
      frameWidth_(frameWidth),
      frameHeight_(frameHeight) {
  game::SceneManager::getInstance()->setMatchWatcher({[this] { start(); }, [this] { finish(); }});
}

// The watcher, the tap and the filter hold `this` and would otherwise call into a dead object. A
// match still being recorded is dropped, as only passDone calls write.
ReplayRecorder::~ReplayRecorder() {
  game::SceneManager::getInstance()->setMatchWatcher({});
  engine::setInputTap(nullptr);
  game::setSeedFilter(nullptr);
}

// Takes down the state a replay starts from. ReplayPlayer::begin puts the same values back, so a
// new value that steers the match needs a header field, a line here and one there. The steps
// collected afterwards are relative to this state.
void ReplayRecorder::start() {
  game::DataManager* dm = game::DataManager::getInstance();
  current_ = ReplayFile{};
  ReplayHeader& h = current_.header;
  h.version = kBuildVersion;
  h.commit = kBuildCommit;
  h.contentHash = contentHash();
  h.clock = engine::currentTimeSeconds();
  const game::RandomState random = game::randomState();
  h.randomSeed = random.seed;
  h.randomDraws = random.draws;
  h.twister = engine::random::saveState();
  h.difficulty = int(dm->getDifficulty());
  h.skin = dm->getNowUseSkinIndex();
  h.nameIndex = dm->getNameIndex();
  h.adsCounter = game::AdsUtils::getInstance()->getInsCounter();
  // The frame as it is now: a window may have been resized since it opened.
  const engine::View* view = director()->getView();
  h.frameWidth = view ? int(view->getFrameSize().width) : frameWidth_;
  h.frameHeight = view ? int(view->getFrameSize().height) : frameHeight_;
  h.language = engine::getLanguageCode();
  h.controls = game::Settings::getInstance().getMatchControls();
  const std::string& map = game::GameMap::getBattleMapFile();
  // An empty name in the header stands for the game's own map, and checkReplay reads it so.
  if (map != game::GameMap::kGameBattleMapFile) {
    h.battleMap = map;
    std::string why;
    // A map gone since it was chosen plays no match either; its replay will say so.
    battleMapHash(map, h.battleMapHash, why);
  }
  recording_ = true;
  ending_ = false;
  frames_ = 0;
  // passDone tells a frame from a still pass by comparing with this count; without it, frames run
  // before the match could pass for its first one.
  lastTotalFrames_ = director()->getTotalFrames();
  stillSeconds_ = 0;
  engine::setInputTap([this](const engine::RawInput& in) {
    ReplayStep s;
    s.kind = ReplayStep::Kind::Input;
    s.input = in;
    current_.steps.push_back(std::move(s));
  });
  // The seed is noted and returned unchanged, so the recorded match runs as it would without a
  // recorder.
  game::setSeedFilter([this](unsigned asked) {
    ReplayStep s;
    s.kind = ReplayStep::Kind::Seed;
    s.seed = asked;
    current_.steps.push_back(std::move(s));
    return asked;
  });
}

// Only marks the end: passDone still has to add the current pass and its hashes before the file is
// written. Outside a recording the call does nothing.
void ReplayRecorder::finish() {
  if (recording_) ending_ = true;
}

// The times add up, so several calls may fall into one pass; passDone puts the sum into a Still
// step and starts again from 0.
void ReplayRecorder::noteStill(float seconds) {
  stillSeconds_ += seconds;
}

// Closes one pass of the host loop. The inputs and seeds that came during the pass are already in
// the list, so its Frame or Still step stands behind them, and the player feeds the inputs before
// it runs the frame.
void ReplayRecorder::passDone() {
  if (!recording_) return;
  const unsigned long total = director()->getTotalFrames();
  ReplayStep pass;
  if (total != lastTotalFrames_) {
    pass.kind = ReplayStep::Kind::Frame;
    pass.seconds = director()->getDeltaTime();
    ++frames_;
  } else {
    pass.kind = ReplayStep::Kind::Still;
    pass.seconds = stillSeconds_;
  }
  lastTotalFrames_ = total;
  stillSeconds_ = 0;
  current_.steps.push_back(pass);
  const bool left = inLobby();  // the player left the match: it ends where it stands
  // Hashes go straight behind their frame, where ReplayPlayer::step looks for them. Were the
  // interval 60, they would follow frames 60, 120 and so on, and also the last frame when the
  // match ends on one.
  if (pass.kind == ReplayStep::Kind::Frame &&
      (frames_ % kReplayHashInterval == 0 || ending_ || left)) {
    ReplayStep hashes;
    hashes.kind = ReplayStep::Kind::Hashes;
    hashes.hashes = game::matchDigest();
    current_.steps.push_back(std::move(hashes));
  }
  if (ending_ || left) write();
}

// The tap and the filter are taken off first, so that nothing after the match is added to it.
void ReplayRecorder::write() {
  recording_ = ending_ = false;
  engine::setInputTap(nullptr);
  game::setSeedFilter(nullptr);
  std::string path = file_;
  std::error_code ec;
  if (path.empty()) {
    std::filesystem::create_directories(folder_, ec);
    // Named by the match's clock, so names sort by time; a number apart keeps two in one second.
    char name[64];
    // A clock of 1700000000 gives match-001700000000.replay. The zeros in front make names of
    // different seconds sort as the numbers do.
    std::snprintf(name, sizeof name, "match-%012.0f", current_.header.clock);
    std::string base = (std::filesystem::path(folder_) / name).string();
    path = base + ".replay";
    for (int n = 2; std::filesystem::exists(path, ec); ++n)
      path = base + "-" + std::to_string(n) + ".replay";
  }
  const std::string bytes = encodeReplay(current_);
  // The steps are in `bytes` now; this lets go of them before the file is written.
  current_ = ReplayFile{};
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Closing flushes the last bytes, so a full disk shows in the state tested next, as does a file
  // that could not be opened.
  out.close();
  if (!out) {
    std::fprintf(stderr, "stormcircuit: cannot write the replay '%s'\n", path.c_str());
    return;
  }
  lastWritten_ = path;
  if (written_) written_(path);
  if (!file_.empty()) return;
  // Removes the oldest until kReplaysKept are left: with two too many, i takes 0 and 1. A
  // recording into a file named by the caller has returned above, so it thins out no folder.
  auto kept = replaysIn(folder_);
  for (std::size_t i = 0; i + kReplaysKept < kept.size(); ++i) std::filesystem::remove(kept[i], ec);
}

// ---- Playing ------------------------------------------------------------------------------------

ReplayPlayer::ReplayPlayer(const ReplayFile& file, std::string name, StillFunction still,
                           std::FILE* out, std::FILE* err)
    : file_(file), name_(std::move(name)), still_(std::move(still)), out_(out), err_(err) {
  // The seeds are gathered ahead because the recorder put them before the Frame step they belong
  // to: when the frame runs and asks for one, step has already gone past it.
  for (const ReplayStep& s : file_.steps)
    if (s.kind == ReplayStep::Kind::Seed) seeds_.push_back(s.seed);
}

// Controls are given back only if begin borrowed them; a player that never began leaves the
// settings alone.
ReplayPlayer::~ReplayPlayer() {
  game::setSeedFilter(nullptr);
  if (begun_) game::Settings::getInstance().returnControls();
}

bool ReplayPlayer::lobbyShows() {
  return inLobby();
}

// The counterpart of ReplayRecorder::start, to be called once before the first step. It ends by
// adding PrepareLayer, with all the recorded state in place.
void ReplayPlayer::begin() {
  begun_ = true;
  const ReplayHeader& h = file_.header;
  game::DataManager* dm = game::DataManager::getInstance();
  engine::setClockOverride(h.clock);
  game::DataManager::setRunDifficulty(game::Difficulty(h.difficulty));
  dm->setNowChooseFreeSkinIndex(h.skin);
  dm->setNameIndexForRun(h.nameIndex);
  game::AdsUtils::getInstance()->setInsCounter(h.adsCounter);
  std::string fault;
  const bool borrowed = game::Settings::getInstance().borrowControls(h.controls, &fault);
  assert(borrowed && "decodeReplay checks the controls");
  (void)borrowed;
  // The random states go in after the settings above, so a draw made by one of those calls cannot
  // shift the match.
  engine::random::loadState(h.twister);
  game::restoreRandomState({h.randomSeed, h.randomDraws});
  // Seeds go out in recorded order, whatever the game asks for. Once they are used up the asked
  // seed is let through and a flag set, which step reports when the frame has ended.
  game::setSeedFilter([this](unsigned asked) {
    if (nextSeed_ < seeds_.size()) return unsigned(seeds_[nextSeed_++]);
    seedMissing_ = true;
    return asked;
  });
  game::SceneManager::getInstance()->addLayerByName("PrepareLayer");
}

// Looks past inputs, seeds and hashes without moving next_. It is 0 when no pass is left, which
// makes ReplayPace::pass call step once more, and that call reaches the end and prints the result.
float ReplayPlayer::nextPassSeconds() const {
  for (std::size_t i = next_; i < file_.steps.size(); ++i)
    if (file_.steps[i].kind == ReplayStep::Kind::Frame ||
        file_.steps[i].kind == ReplayStep::Kind::Still)
      return file_.steps[i].seconds;
  return 0;
}

// The status set here is final: step returns it from then on and plays nothing more. frame_ is the
// number of frames played so far.
ReplayPlayer::Status ReplayPlayer::mismatch(const std::string& what) {
  std::fprintf(err_, "stormcircuit: replay '%s': frame %d: %s\n", name_.c_str(), frame_,
               what.c_str());
  status_ = Status::Mismatch;
  return status_;
}

// Plays one recorded pass: Input, Seed, Frame and Hashes, for example, are all taken in one call,
// which returns after the hashes. A call that finds no pass left feeds what remains, prints the
// result and turns the status to Done.
ReplayPlayer::Status ReplayPlayer::step() {
  if (status_ != Status::Running) return status_;
  while (next_ < file_.steps.size()) {
    const ReplayStep& s = file_.steps[next_++];
    switch (s.kind) {
      case ReplayStep::Kind::Input: engine::feedRawInput(s.input); break;
      case ReplayStep::Kind::Seed: break;  // handed out by the seed filter when asked
      case ReplayStep::Kind::Frame:
        if (!director()->isAnimating())
          return mismatch("the match stands still where the recording ran a frame");
        // Undrawn: headless nothing is drawn, and a window draws only the newest frame of each
        // of its passes (ReplayPace).
        director()->mainLoopUndrawn(s.seconds);
        ++frame_;
        if (seedMissing_) return mismatch("the game asked for a seed the recording never had");
        // The hashes describe the world right after this frame, so they are compared in the same
        // call, before the caller can do anything in between.
        if (next_ < file_.steps.size() && file_.steps[next_].kind == ReplayStep::Kind::Hashes)
          continue;
        return status_;
      case ReplayStep::Kind::Still:
        if (director()->isAnimating())
          return mismatch("the match runs where the recording stood still");
        if (still_) still_(s.seconds);
        return status_;
      case ReplayStep::Kind::Hashes: {
        // The sizes are compared first because the loop below reads both lists by one index.
        const std::vector<uint32_t> now = game::matchDigest();
        if (now.size() != s.hashes.size())
          return mismatch("the world holds " + std::to_string(roleCount(now.size())) +
                          " roles, the recording " + std::to_string(roleCount(s.hashes.size())));
        for (std::size_t i = 0; i < now.size(); ++i)
          if (now[i] != s.hashes[i]) return mismatch(game::matchDigestPartName(i) + " differs");
        ++matched_;
        return status_;
      }
    }
  }
  std::fprintf(out_, "replay ok: %d hashes matched\n", matched_);
  status_ = Status::Done;
  return status_;
}

// ---- Pacing in a window ----------------------------------------------------------------------

void ReplayPace::onKey(const std::string& key, bool down) {
  // Without this, letting go of Space would undo the pause that its press began.
  if (!down) return;
  if (key == "Space" || key == "Pad start") paused_ = !paused_;
  if (key == "1" || key == "2" || key == "4") speed_ = key[0] - '0';
  // The shoulders step through the same speeds: 1, 2, 4.
  if (key == "Pad leftshoulder") speed_ = std::max(1, speed_ / 2);
  // The steps stop at both ends: 1 halved gives 0 and is raised to 1, 4 doubled gives 8 and is cut
  // to 4.
  if (key == "Pad rightshoulder") speed_ = std::min(4, speed_ * 2);
  if (key == "Escape" || key == "Pad b") leaving_ = true;
}

// owed_ is match time due but not yet played. A call with 0.02 s at speed 4 adds 0.08 s: two
// recorded passes of 0.03 s are played and 0.02 s stays for the next call. Returns whether
// anything was played.
bool ReplayPace::pass(float realSeconds) {
  if (paused_ || player_.status() != ReplayPlayer::Status::Running) {
    // Time left over from before a pause is dropped, so the match goes on without a jump.
    owed_ = 0;
    return false;
  }
  // A long stall (the window dragged) is not made up for in a burst: a pass plays at most a
  // quarter second of real time at this speed, so it never runs long and a machine too slow for
  // the speed falls behind by no more each pass.
  owed_ = std::min(owed_ + double(realSeconds) * speed_, 0.25 * speed_);
  bool stepped = false;
  // The status is asked again each time round because a step can end the replay. After the end
  // nextPassSeconds is 0, and the time owed alone would never stop the loop.
  while (player_.status() == ReplayPlayer::Status::Running && owed_ >= player_.nextPassSeconds()) {
    owed_ -= player_.nextPassSeconds();
    player_.step();
    stepped = true;
  }
  // The frames were played undrawn: only the newest shows. Drawing each of them (four a pass at
  // 4x) cost more than playing them, and the replay fell behind its speed.
  engine::View* view = director()->getView();
  if (stepped && view) {
    director()->drawScene();
    view->present();
  }
  return stepped;
}

}  // namespace host
