/*
 * Plays a text script on a virtual SDL controller. load() reads the file and parse() turns it into
 * one flat list with each repeat written out in full, so playing needs just the index of the
 * current command and a count of the passes it still takes. After attach() has created the
 * controller, the host calls step() once per pass to move through the list. A change of input ends
 * its pass, so the next command waits for a later one.
 */
#include "host/pad_script.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/base/director.h"
#include "engine/platform/view.h"
#include "engine/scene/scene.h"
#include "game/kit/UIUtils.h"

namespace host {
namespace {

constexpr int kPassesPerSecond = 60;
constexpr float kTapSeconds = 0.1f;

// Durations are counted in calls of step(), not in clock time: 0.5 s is 30 passes. The minimum of
// one means that wait 0 still takes a pass.
int passes(float seconds) {
  return std::max(1, int(std::lround(seconds * kPassesPerSecond)));
}

// False without a running scene or a node of that name. The walk up the parents matters because a
// node can be visible itself while a parent is hidden.
bool shownInScene(const std::string& name) {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  engine::Node* node = scene ? game::UIUtils::seekNodeByName(scene, name) : nullptr;
  if (!node || !node->isRunning()) return false;
  for (; node; node = node->getParent())
    if (!node->isVisible()) return false;
  return true;
}

// The clamp keeps the product inside Sint16: 0.5 gives 16383.5, rounded to 16384, and -1 gives
// -32767.
Sint16 axisValue(float v) {
  return Sint16(std::lround(std::max(-1.0f, std::min(1.0f, v)) * SDL_JOYSTICK_AXIS_MAX));
}

}  // namespace

PadScript::~PadScript() {
  if (stick_) SDL_JoystickClose(stick_);
  if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
}

bool PadScript::load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return parse(text.str(), path, error);
}

bool PadScript::parse(const std::string& text, const std::string& name, std::string& error) {
  name_ = name;
  commands_.clear();
  std::istringstream lines(text);
  std::string line;
  // The loops open now: where each one's body starts in commands_, its count and its line.
  struct Loop {
    std::size_t body;
    int count, line;
  };
  std::vector<Loop> loops;
  // Blank and comment lines are counted too, so the number in a message matches the script file.
  for (int number = 1; std::getline(lines, line); ++number) {
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string verb;
    if (!(words >> verb)) continue;
    Command c;
    c.line = number;
    auto bad = [&](const std::string& why) {
      error = name + ":" + std::to_string(number) + ": " + why;
      return false;
    };
    auto button = [&]() {
      std::string b;
      if (!(words >> b)) return false;
      c.button = SDL_GameControllerGetButtonFromString(b.c_str());
      return c.button != SDL_CONTROLLER_BUTTON_INVALID;
    };
    bool ok = true;
    if (verb == "wait") {
      c.kind = Command::Kind::Wait;
      ok = bool(words >> c.a) && c.a >= 0;
    } else if (verb == "press") {
      c.kind = Command::Kind::Press;
      ok = button();
      // The time is optional. A failed read leaves the stream in a failed state, in which the
      // check for extra words below would find nothing; clearing it lets a stray word still be
      // refused.
      if (ok && !(words >> c.a)) {
        c.a = kTapSeconds;
        words.clear();
      }
    } else if (verb == "hold" || verb == "release") {
      c.kind = verb == "hold" ? Command::Kind::Hold : Command::Kind::Release;
      ok = button();
    } else if (verb == "stick") {
      c.kind = Command::Kind::Stick;
      ok = bool(words >> c.a >> c.b) && std::abs(c.a) <= 1 && std::abs(c.b) <= 1;
    } else if (verb == "trigger") {
      c.kind = Command::Kind::Trigger;
      ok = bool(words >> c.a) && c.a >= 0 && c.a <= 1;
    } else if (verb == "until") {
      c.kind = Command::Kind::Until;
      ok = bool(words >> c.text >> c.a) && c.a > 0;
    } else if (verb == "leave-if") {
      if (loops.empty()) return bad("'leave-if' outside a repeat");
      c.kind = Command::Kind::LeaveIf;
      ok = bool(words >> c.text);
    } else if (verb == "shot") {
      c.kind = Command::Kind::Shot;
      ok = bool(words >> c.text);
      if (ok && !(words >> c.shownName)) words.clear();
    } else if (verb == "repeat") {
      Loop loop{commands_.size(), 0, number};
      if (!(words >> loop.count) || loop.count < 1)
        return bad("'repeat' needs a count of at least 1");
      loops.push_back(loop);
      continue;
    } else if (verb == "end") {
      if (loops.empty()) return bad("'end' without a repeat");
      const Loop loop = loops.back();
      loops.pop_back();
      // Written out count times; a leave-if of this loop jumps past the last copy.
      const std::vector<Command> body(commands_.begin() + std::ptrdiff_t(loop.body),
                                      commands_.end());
      // The first copy is already in the list. If the body fills 0 to 4 and an inner leave-if in
      // it has target 4, the second copy adds the length 5 and gets target 9.
      for (int copy = 1; copy < loop.count; ++copy)
        for (Command c : body) {
          // An inner loop's leave-if goes past that loop's own copy.
          if (c.kind == Command::Kind::LeaveIf && c.target != 0) c.target += copy * body.size();
          commands_.push_back(c);
        }
      // Target 0 marks a leave-if whose loop is still open. A resolved target is at least 1, since
      // it lies past the leave-if itself, so inner loops, which end first, keep theirs.
      for (std::size_t i = loop.body; i < commands_.size(); ++i)
        if (commands_[i].kind == Command::Kind::LeaveIf && commands_[i].target == 0)
          commands_[i].target = commands_.size();
      continue;
    } else {
      return bad("unknown command '" + verb + "'");
    }
    std::string extra;
    if (!ok) return bad("'" + verb + "' is missing a value or has one out of range");
    if (words >> extra) return bad("'" + extra + "' after '" + verb + "'");
    commands_.push_back(c);
  }
  if (!loops.empty()) {
    error = name + ":" + std::to_string(loops.back().line) + ": 'repeat' without an 'end'";
    return false;
  }
  return true;
}

bool PadScript::attach() {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // With all of SDL's controller axes and buttons present, step() can use the enum constants as
  // indexes.
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Stormcircuit script pad";
  // The window may never get the input focus (a display without a window manager).
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  index_ = SDL_JoystickAttachVirtualEx(&desc);
  if (index_ >= 0) stick_ = SDL_JoystickOpen(index_);
  if (!stick_) {
    std::fprintf(stderr, "stormcircuit: %s: no virtual controller: %s\n", name_.c_str(),
                 SDL_GetError());
    // main() does not look at the returned value, so the failure is also kept here.
    failed_ = true;
    return false;
  }
  return true;
}

// Copies made by a repeat keep their line number, so the message points into the script as
// written.
void PadScript::fail(const Command& c, const std::string& why) {
  std::fprintf(stderr, "stormcircuit: %s:%d: %s\n", name_.c_str(), c.line, why.c_str());
  failed_ = true;
}

void PadScript::step() {
  while (!finished()) {
    const Command& c = commands_[next_];
    // A negative count means that the current command has not begun yet.
    const bool starting = passesLeft_ < 0;
    switch (c.kind) {
      case Command::Kind::Wait:
        if (starting) passesLeft_ = passes(c.a);
        break;
      case Command::Kind::Press:
        if (starting) {
          SDL_JoystickSetVirtualButton(stick_, c.button, 1);
          // A tap of 0.1 s is 6 passes, so the count starts at 7: pressed in the first pass,
          // released in the seventh.
          passesLeft_ = passes(c.a) + 1;  // the last pass lets go
        } else if (passesLeft_ == 1) {
          SDL_JoystickSetVirtualButton(stick_, c.button, 0);
        }
        break;
      case Command::Kind::Hold:
      case Command::Kind::Release:
        SDL_JoystickSetVirtualButton(stick_, c.button, c.kind == Command::Kind::Hold);
        passesLeft_ = 1;
        break;
      case Command::Kind::Stick:
        SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_LEFTX, axisValue(c.a));
        // SDL's Y axis grows downwards, so the sign is turned: stick 0 1 pushes up.
        SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_LEFTY, axisValue(-c.b));
        passesLeft_ = 1;
        break;
      case Command::Kind::Trigger:
        SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, axisValue(c.a));
        passesLeft_ = 1;
        break;
      case Command::Kind::Until:
        // A limit of 1 s gives 61 looks, one at the start and one after each of 60 passes. The
        // look comes before the limit check, so a node that shows at the last one still counts.
        if (starting) passesLeft_ = passes(c.a) + 1;
        if (shownInScene(c.text)) {
          passesLeft_ = -1;
          ++next_;
          continue;
        }
        if (passesLeft_ == 1) {
          fail(c, "'" + c.text + "' did not show within " + std::to_string(c.a) + " s");
          return;
        }
        break;
      case Command::Kind::LeaveIf:
        // This uses no pass. Targets lie further on in the list, so repeated jumps cannot keep the
        // loop going for ever.
        next_ = shownInScene(c.text) ? c.target : next_ + 1;
        continue;
      case Command::Kind::Shot:
        // A shot whose named node does not show is skipped without failing the run.
        if ((c.shownName.empty() || shownInScene(c.shownName)) &&
            !engine::Director::getInstance()->getView()->saveScreenshot(c.text))
          fail(c, "cannot write '" + c.text + "'");
        passesLeft_ = 1;
        break;
    }
    // A command that has to wait keeps this pass.
    if (--passesLeft_ > 0) return;
    passesLeft_ = -1;
    ++next_;
    // A shot changes no input, so the next command may start in the same pass.
    if (c.kind != Command::Kind::Shot && c.kind != Command::Kind::Until) return;
  }
}

}  // namespace host
