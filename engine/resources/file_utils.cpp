#include "engine/resources/file_utils.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "engine/base/log.h"

namespace engine {
namespace {

bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Whether a path has no empty, "." or ".." part (a trailing slash aside), so that it is its own
// normal form: most are, and normalising costs more than the lookup that follows.
bool alreadyNormal(const std::string& path) {
  if (path.empty() || path.compare(0, 2, "//") == 0) return false;
  for (std::size_t start = path[0] == '/' ? 1 : 0; start < path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::size_t length = end - start;
    if (length == 0) return false;
    if (path[start] == '.' && (length == 1 || (length == 2 && path[start + 1] == '.')))
      return false;
    start = end + 1;
  }
  return true;
}

// "a/./b/../c.png" -> "a/c.png": one spelling per file, so caches keyed by it load a file once.
std::string normal(const std::string& path) {
  std::string out =
      alreadyNormal(path) ? path : std::filesystem::path(path).lexically_normal().string();
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace

FileUtils& FileUtils::getInstance() {
  static FileUtils instance;
  return instance;
}

void FileUtils::setResourceRoot(const std::string& root) {
  // Absolute from here on: every full path handed out is absolute, so a loader that passes one
  // back (a sheet naming its page) never has it resolved against the root a second time.
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(root.empty() ? "." : root, error);
  root_ = normal(error ? (root.empty() ? "." : root) : absolute.string());
  cache_.clear();
  reportedMissing_.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  searchPaths_ = paths;
  cache_.clear();
  reportedMissing_.clear();
}

std::vector<std::string> FileUtils::candidates(const std::string& name) const {
  if (!name.empty() && name[0] == '/') return {normal(name)};
  std::vector<std::string> out;
  for (const std::string& p : searchPaths_)
    out.push_back(normal(join(!p.empty() && p[0] == '/' ? p : join(root_, p), name)));
  out.push_back(normal(join(root_, name)));
  return out;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (name.empty()) return "";
  if (const std::size_t nul = name.find('\0'); nul != std::string::npos) {
    // The system would read the name only up to the NUL and find another file, which the
    // caches keyed by the whole name would then load once per spelling.
    if (firstReportOf(name))
      logMessage(Msg::FileNotFound, "'%s' followed by a NUL byte names no file",
                 name.substr(0, nul).c_str());
    return "";
  }
  auto hit = cache_.find(name);
  if (hit != cache_.end()) return hit->second;
  std::vector<std::string> tried = candidates(name);
  for (const std::string& path : tried) {
    if (isRegularFile(path)) {
      cache_[name] = path;
      return path;
    }
  }
  if (firstReportOf(name)) {
    std::string list;
    for (const std::string& path : tried) list += (list.empty() ? "" : ", ") + path;
    logMessage(Msg::FileNotFound, "'%s' not found (tried: %s)", name.c_str(), list.c_str());
  }
  return "";
}

bool FileUtils::firstReportOf(const std::string& name) const {
  if (reportedMissing_.size() >= kMaxReportedMisses && !reportedMissing_.count(name))
    reportedMissing_.clear();
  return reportedMissing_.insert(name).second;
}

bool FileUtils::isFileExist(const std::string& name) const {
  return !findFullPath(name).empty();
}

std::string FileUtils::findFullPath(const std::string& name) const {
  if (name.empty() || name.find('\0') != std::string::npos) return "";
  if (auto hit = cache_.find(name); hit != cache_.end()) return hit->second;
  for (const std::string& path : candidates(name)) {
    if (isRegularFile(path)) {
      cache_[name] = path;  // as fullPathForFilename does: asked again, not searched again
      return path;
    }
  }
  return "";
}

bool FileUtils::getContents(const std::string& name, std::string& out) const {
  out.clear();
  std::string path = fullPathForFilename(name);
  if (path.empty()) return false;
  if (reader_) return reader_(path, out);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    logMessage(Msg::FileUnreadable, "'%s' cannot be opened", path.c_str());
    return false;
  }
  // Read in place at the size the file has now (one read for most files, no buffer growing and
  // copying: a font is megabytes); the loop still takes whatever more there is.
  struct stat st;
  std::size_t size = ::fstat(fd, &st) == 0 && st.st_size > 0 ? std::size_t(st.st_size) : 0;
  out.resize(size + 1);
  std::size_t got = 0;
  bool failed = false;
  for (;;) {
    if (got == out.size()) out.resize(out.size() * 2);
    const ssize_t n = ::read(fd, &out[got], out.size() - got);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      failed = true;
      break;
    }
    got += std::size_t(n);
  }
  ::close(fd);
  if (failed) {
    out.clear();
    logMessage(Msg::FileUnreadable, "'%s' could not be read to the end", path.c_str());
    return false;
  }
  out.resize(got);
  return true;
}

std::shared_ptr<const FileBytes> FileUtils::mapContents(const std::string& name) const {
  const std::string path = fullPathForFilename(name);
  if (path.empty()) return nullptr;
  if (!reader_) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    void* mapped = MAP_FAILED;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
      mapped = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (fd >= 0) ::close(fd);  // the mapping stays valid
    if (mapped != MAP_FAILED) return std::make_shared<FileBytes>(mapped, std::size_t(st.st_size));
  }
  std::string text;  // an empty file, a system that cannot map it, a test's reader
  if (!getContents(name, text)) return nullptr;
  return std::make_shared<FileBytes>(std::move(text));
}

FileBytes::FileBytes(std::string text) : text_(std::move(text)) {}

FileBytes::FileBytes(void* mapped, std::size_t size) : mapped_(mapped), size_(size) {}

FileBytes::~FileBytes() {
  if (mapped_) ::munmap(mapped_, size_);
}

std::string FileUtils::directoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace engine
