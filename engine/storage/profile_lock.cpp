/*
 * Holds an exclusive flock through an open descriptor of the folder, stored in fd_ only once the
 * lock is taken.
 */
#include "engine/storage/profile_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

ProfileLock::Result ProfileLock::acquire(const std::string& folder, std::string& reason) {
  // Otherwise acquiring the same folder again would return InUse: flock treats separate opens as
  // rivals, even within one process.
  release();
  std::error_code ec;
  // ec goes unread; a folder that is still missing fails the open below.
  std::filesystem::create_directories(folder, ec);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    reason = "'" + folder + "' cannot be opened (" + std::strerror(errno) + ")";
    return Result::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because close() may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      reason = "'" + folder + "' is in use by another copy of the game";
      return Result::InUse;
    }
    reason = "'" + folder + "' cannot be locked (" + std::strerror(error) + ")";
    return Result::Unavailable;
  }
  fd_ = fd;
  return Result::Held;
}

void ProfileLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor drops the lock
  // Makes a repeated release, such as the destructor's, a no-op.
  fd_ = -1;
}

}  // namespace engine
