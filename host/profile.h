// The profile folder of a run and the lock that keeps every other copy of the game off it.
//
//   host::Profile profile;
//   std::string refusal;
//   if (!host::claimProfile(options, profile, refusal)) { host::tellProfileInUse(options, refusal);
//                                                         return 1; }
//   GameStart game(options, profile.folder);     // the store opens profile.folder
//
// The folder is --profile-dir, else the settings store's default folder; "" when there is none
// (no home folder at all: the profile is then kept in memory, and the store says so). Autoplay
// without --profile-dir claims nothing: it plays on a fresh folder of its own.
#pragma once

#include <string>

#include "engine/storage/profile_lock.h"
#include "host/options.h"

namespace host {

struct Profile {
  std::string folder;
  engine::ProfileLock lock;
};

// Resolves the folder and takes its lock. False, with the text to show in `refusal`, only when
// another copy holds the lock; a folder that cannot be locked at all is reported on stderr and
// the run goes on (the store then reports what it can and cannot do with the folder).
bool claimProfile(const HostOptions& options, Profile& profile, std::string& refusal);

// Says why this copy stops: on stderr and, with a display, in a message window.
void tellProfileInUse(const HostOptions& options, const std::string& refusal);

}  // namespace host
