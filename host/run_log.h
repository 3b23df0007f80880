// RunLog: keeps the messages of a run in a file as well as on stderr, so a player can find what
// the last run said after its terminal is gone (or when it was started from a menu, with none).
//
//   host::RunLog log;
//   log.start(host::RunLog::defaultFolder());   // $XDG_STATE_HOME/stormcircuit, else
//                                               // ~/.local/state/stormcircuit
//   ... everything written to stderr also goes to FOLDER/last-run.log ...
//   log.stop();                                 // or the destructor
//
// start() moves the previous last-run.log to last-run.old.log (one run back is kept) and sends
// file descriptor 2 through a pipe that a thread copies to the real stderr and to the file, so
// the lines of the libraries the game uses are kept too. When the folder or the file cannot be
// made, it says so once on stderr and the run goes on without a file.
#pragma once

#include <string>
#include <thread>

namespace host {

class RunLog {
 public:
  static constexpr const char* kFileName = "last-run.log";
  static constexpr const char* kPreviousFileName = "last-run.old.log";

  // The per-user state folder of the game; "" without $XDG_STATE_HOME and $HOME.
  static std::string defaultFolder();

  RunLog() = default;
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;
  ~RunLog() { stop(); }

  // False (and a line on stderr) when nothing is being kept.
  bool start(const std::string& folder);
  // Gives stderr back and closes the file once every line written so far is in it.
  void stop();

 private:
  void copyLines();

  int realStderr_ = -1;  // the original stderr, while the pipe stands in for it
  int pipeRead_ = -1;
  int file_ = -1;
  std::thread copier_;
};

}  // namespace host
