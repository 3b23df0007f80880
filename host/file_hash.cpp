#include "host/file_hash.h"

#include <cstring>
#include <fstream>
#include <memory>

namespace host {
namespace {

// One step per word: the rotation carries high bits down, the odd multiplier spreads them up.
// For a given word the step is one-to-one, so a run of words that differs in one word always
// ends in a different hash.
uint64_t step(uint64_t hash, uint64_t word) {
  return ((hash << 27 | hash >> 37) ^ word) * 0x9e3779b97f4a7c15ull;
}

}  // namespace

void FileHash::add(const char* bytes, std::size_t size) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    hash_ = step(hash_, word);
  }
  for (; i < size; ++i) hash_ = step(hash_, uint8_t(bytes[i]));
}

void FileHash::addName(const std::string& name) {
  add(name.c_str(), name.size() + 1);
}

bool FileHash::addFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  constexpr std::size_t kChunk = 1 << 16;
  const std::unique_ptr<char[]> buffer(new char[kChunk]);  // not cleared: read() fills it
  while (in.read(buffer.get(), std::streamsize(kChunk)) || in.gcount() > 0)
    add(buffer.get(), std::size_t(in.gcount()));
  return in.eof();
}

}  // namespace host
