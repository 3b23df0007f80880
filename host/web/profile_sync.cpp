/*
 * Sums up the database files as text after a frame and asks the page for a copy when that text
 * differs from the last.
 */
#include "host/web/profile_sync.h"

#include <emscripten.h>
#include <sys/stat.h>

namespace host {

std::string ProfileSync::signature() const {
  std::string sig;
  for (const char* suffix : {"", "-wal", "-journal"}) {
    struct stat st {};
    const std::string path = folder_ + "/profile.db" + suffix;
    // A missing file adds nothing, so its coming or going also counts as a change.
    if (::stat(path.c_str(), &st) != 0) continue;
    sig += std::to_string(st.st_size) + ':' + std::to_string(st.st_mtim.tv_sec) + '.' +
           std::to_string(st.st_mtim.tv_nsec) + ';';
  }
  return sig;
}

void ProfileSync::afterFrame() {
  std::string sig = signature();
  if (sig == last_) return;
  last_ = std::move(sig);
  now();
}

void ProfileSync::now() {
  EM_ASM({
    if (Module.syncProfile) Module.syncProfile();
  });
}

}  // namespace host
