#include "host/file_hash.h"

#include <fstream>
#include <vector>

namespace host {

void FileHash::add(const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ uint8_t(bytes[i])) * 1099511628211ull;
}

void FileHash::addName(const std::string& name) {
  add(name.c_str(), name.size() + 1);
}

bool FileHash::addFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<char> buffer(1 << 16);
  while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0)
    add(buffer.data(), std::size_t(in.gcount()));
  return in.eof();
}

}  // namespace host
