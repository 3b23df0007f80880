// PadScript: a virtual game controller that plays a script, for trying the game in a window as a
// player who has only a pad (--pad-script FILE). The game never starts one on its own.
//
// The controller is SDL's virtual joystick, so its buttons and stick travel the same way as a
// real pad's: SDL's events, the window's handler, engine::KeyInput. The script runs one step per
// pass of the host loop; its clock is those passes, 60 to a second, whatever the machine's speed.
//
// One command a line ('#' starts a comment); BUTTON is SDL's name of a controller button (a b x y
// back start leftstick rightstick leftshoulder rightshoulder dpup dpdown dpleft dpright):
//   wait SECONDS           let the game run
//   press BUTTON [SECONDS] press and let go (held 0.1 s unless told)
//   hold BUTTON            press and keep it down
//   release BUTTON         let go
//   stick X Y              the left stick, each -1..1, y up (0 0: at rest)
//   trigger VALUE          the right trigger, 0..1
//   until NAME SECONDS     wait until a node named NAME shows in the running scene; the script
//                          fails when it does not show in time
//   shot FILE.png [NAME]   the window's picture now (only while a node named NAME shows)
//   repeat COUNT ... end   the lines between, COUNT times (loops may nest)
//   leave-if NAME          inside a repeat: when a node named NAME shows, goes on after its end
//
//   PadScript script;
//   if (!script.load(path, error)) ... the error names the file and line
//   script.attach();       // once SDL's controller support is up (the window is open)
//   after every pass: script.step(); if (script.finished()) ... script.failed() ...
#pragma once

#include <string>
#include <vector>

struct _SDL_Joystick;

namespace host {

class PadScript {
 public:
  struct Command {
    enum class Kind { Wait, Press, Hold, Release, Stick, Trigger, Until, LeaveIf, Shot };
    Kind kind = Kind::Wait;
    int line = 0;
    int button = 0;          // SDL_GameControllerButton
    float a = 0, b = 0;      // seconds; stick x, y; trigger
    std::string text;        // a node's name; a file
    std::string shownName;   // a shot's condition
    std::size_t target = 0;  // where a leave-if goes on (past its loop's end)
  };

  ~PadScript();
  // Reads and checks the whole script; false with "FILE:LINE: what is wrong" in `error`.
  bool load(const std::string& path, std::string& error);
  // The same from text (`name` stands for the file in messages).
  bool parse(const std::string& text, const std::string& name, std::string& error);
  const std::vector<Command>& commands() const { return commands_; }

  // Attaches the virtual controller; false (and a message on stderr) when SDL refuses.
  bool attach();
  // One pass: runs commands until one has to wait.
  void step();
  bool finished() const { return next_ >= commands_.size() || failed_; }
  bool failed() const { return failed_; }

 private:
  void fail(const Command& c, const std::string& why);

  std::string name_;
  std::vector<Command> commands_;
  std::size_t next_ = 0;
  int passesLeft_ = -1;  // of the command waiting now; -1: it has not started
  int index_ = -1;       // the virtual joystick's device index
  _SDL_Joystick* stick_ = nullptr;
  bool failed_ = false;
};

}  // namespace host
