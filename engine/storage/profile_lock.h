// The profile lock: one running copy of the game per profile folder.
//
// Two copies on one profile would each keep their own balances in memory and the last write would
// win, so the host takes this lock on the profile folder before anything reads the profile and
// holds it for the whole run. The lock is the kernel's (flock on the folder itself): it needs no
// file of its own, works in a read-only folder, and dies with the process, so a copy that was
// killed never blocks the next one.
//
//   engine::ProfileLock lock;
//   std::string reason;
//   switch (lock.acquire(folder, reason)) {
//     case ProfileLock::Result::Held: break;                  // ours until release() or exit
//     case ProfileLock::Result::InUse: refuse(); return 1;    // another copy runs on it
//     case ProfileLock::Result::Unavailable: warn(reason);    // no locking here; go on
//   }
//
// Not shared with child processes: the descriptor is closed on exec, and a forked child must not
// rely on its parent's lock.
#pragma once

#include <string>

namespace engine {

class ProfileLock {
 public:
  enum class Result {
    Held,         // this object holds the lock
    InUse,        // another process (or another ProfileLock) holds it
    Unavailable,  // the folder cannot be made or opened, or does not support locks (`reason`)
  };

  ProfileLock() = default;
  ~ProfileLock() { release(); }
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  // Creates `folder` when it is missing, then tries the lock without waiting. A lock held before
  // is released first.
  Result acquire(const std::string& folder, std::string& reason);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace engine
