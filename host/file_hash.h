// FileHash: one 64-bit hash over names and the bytes of files, to tell whether a set of files is
// still the one a replay was recorded with. It takes eight bytes a step: the whole resource
// folder (16 MB) is hashed once in every run that records a match. The same calls in the same
// order give the same value. Not for secrets: anyone can make two sets that hash alike; it catches
// files that changed, not files made to deceive.
//
//   FileHash h;
//   for (const std::string& name : names) { h.addName(name); h.addFile(root + "/" + name); }
//   uint64_t value = h.value();
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

class FileHash {
 public:
  // A name, ended so that "ab" then "c" differs from "a" then "bc".
  void addName(const std::string& name);
  // The file's bytes; false when it cannot be read (the hash then takes in what was read).
  bool addFile(const std::string& path);
  uint64_t value() const { return hash_; }

 private:
  void add(const char* bytes, std::size_t size);
  uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace host
