#include "host/run_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace host {
namespace {

void writeAll(int fd, const char* data, ssize_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size_t(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a closed terminal or a full disk: the other copy still gets the line
    data += n;
    size -= n;
  }
}

}  // namespace

std::string RunLog::defaultFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative $XDG_STATE_HOME is invalid and ignored, as the base directory rules say.
  if (state && state[0] == '/') return std::string(state) + "/stormcircuit";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/state/stormcircuit";
  return "";
}

bool RunLog::start(const std::string& folder) {
  if (file_ >= 0 || folder.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path path = std::filesystem::path(folder) / kFileName;
  if (std::filesystem::exists(path, ec))
    std::filesystem::rename(path, std::filesystem::path(folder) / kPreviousFileName, ec);
  file_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file_ < 0) {
    std::fprintf(stderr, "stormcircuit: cannot keep this run's messages in '%s': %s\n",
                 path.c_str(), std::strerror(errno));
    return false;
  }
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "stormcircuit: cannot keep this run's messages: %s\n",
                 std::strerror(errno));
    ::close(file_);
    file_ = -1;
    return false;
  }
  std::fflush(stderr);
  realStderr_ = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
  ::dup2(ends[1], 2);
  ::close(ends[1]);
  pipeRead_ = ends[0];
  copier_ = std::thread([this] { copyLines(); });
  return true;
}

void RunLog::copyLines() {
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(pipeRead_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // stop() closed the last writing end
    writeAll(realStderr_, buffer, n);
    writeAll(file_, buffer, n);
  }
}

void RunLog::stop() {
  if (file_ < 0) return;
  std::fflush(stderr);
  // Putting the real stderr back closes the pipe's last writing end: the copier drains and ends.
  ::dup2(realStderr_, 2);
  copier_.join();
  ::close(pipeRead_);
  ::close(realStderr_);
  ::close(file_);
  pipeRead_ = realStderr_ = file_ = -1;
}

}  // namespace host
