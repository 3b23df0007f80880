// ProfileSync: keeps the browser's copy of the profile (IndexedDB) up to date.
//
// The page mounts IndexedDB at the profile folder and fills it before the game starts; the
// settings store writes its SQLite file there as on the desktop, but the folder lives in memory
// until the page copies it back. After every frame this looks at the store's files and, when one
// changed, asks the page to copy the folder to IndexedDB (Module.syncProfile in web/shell.js,
// which runs one copy at a time and another after it when more changes came meanwhile).
//
//   host::ProfileSync sync("/profile");
//   // after every frame: sync.afterFrame();   at the end: sync.now();
#pragma once

#include <string>

namespace host {

class ProfileSync {
 public:
  explicit ProfileSync(std::string folder) : folder_(std::move(folder)) {}
  void afterFrame();
  // Asks for a copy whatever changed.
  void now();

 private:
  // Size and modification time of every file of the store, as one string.
  std::string signature() const;

  std::string folder_;
  std::string last_;
};

}  // namespace host
