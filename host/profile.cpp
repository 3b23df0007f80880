/*
 * Settles which folder holds the run's profile and locks it before the store opens it.
 * claimProfile fills the caller's Profile and tells by its result whether the run may go on; the
 * text it leaves in `refusal` is meant for tellProfileInUse, which adds only the program's name.
 * Running without a folder or without a lock costs a line on stderr, not the run.
 */
#include "host/profile.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "engine/storage/settings_store.h"

namespace host {

bool claimProfile(const HostOptions& options, Profile& profile, std::string& refusal) {
  // The pilot plays on a fresh profile of its own (GameStart), which no other copy can share.
  if ((options.autoplay || !options.replay.empty()) && options.profileDir.empty()) return true;
  profile.folder =
      options.profileDir.empty() ? engine::SettingsStore::defaultFolder() : options.profileDir;
  if (profile.folder.empty()) {
    std::fprintf(stderr,
                 "stormcircuit: no home folder (HOME and XDG_DATA_HOME are unset and the password "
                 "database has none for this user); the profile is kept in memory and not saved "
                 "this run\n");
    return true;
  }
  std::string reason;
  switch (profile.lock.acquire(profile.folder, reason)) {
    case engine::ProfileLock::Result::Held:
      return true;
    case engine::ProfileLock::Result::InUse:
      // The lock's reason follows "the profile" here and in the message below, so it has to read
      // as the rest of a sentence.
      refusal = "the profile " + reason +
                ". Close the other copy first, or give this one its own --profile-dir.";
      return false;
    case engine::ProfileLock::Result::Unavailable:
      std::fprintf(stderr, "stormcircuit: the profile %s; going on without the lock\n",
                   reason.c_str());
      return true;
  }
  return true;
}

void tellProfileInUse(const HostOptions& options, const std::string& refusal) {
  std::fprintf(stderr, "stormcircuit: %s\n", refusal.c_str());
  if (options.headless) return;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable set to nothing counts as unset; with neither display there is nowhere to open a
  // window.
  if (!(x && *x) && !(wayland && *wayland)) return;
  const std::string text = "Stormcircuit cannot start: " + refusal;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Stormcircuit", text.c_str(), nullptr);
}

}  // namespace host
