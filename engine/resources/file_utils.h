// File lookup through the resource root and an ordered list of search paths.
//
// A relative name is tried under each search path in order (each taken relative to the resource
// root unless absolute), then under the root itself. An absolute name is used as it is. The root
// is made absolute when set, and every full path is lexically normal ("a/./b.png" is "a/b.png"),
// so a full path names one file one way: caches key by it.
//
//   FileUtils& fu = FileUtils::getInstance();
//   fu.setResourceRoot("/opt/stormcircuit/res");
//   fu.setSearchPaths({"plist", "img", "data_en"});
//   std::string path = fu.fullPathForFilename("skins.json");   // ".../res/data_en/skins.json"
//   std::string text;
//   if (fu.getContents("skins.json", text)) parse(text);
//
// A name with a NUL byte names no file. A name found nowhere is logged once (Msg::FileNotFound,
// with the paths tried); the record of names already reported is bounded, so a run that asks for
// ever new names (a fuzzer, a broken data file naming thousands) may see an old miss reported again
// instead of growing it without end. Not a virtual file system: no archives, no writes.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

// A whole file's bytes, read-only, kept as long as someone holds them (FileUtils::mapContents).
class FileBytes {
 public:
  explicit FileBytes(std::string text);     // read in
  FileBytes(void* mapped, std::size_t size);  // mapped from the file: unmapped when destroyed
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  const char* data() const { return mapped_ ? static_cast<const char*>(mapped_) : text_.data(); }
  std::size_t size() const { return mapped_ ? size_ : text_.size(); }

 private:
  std::string text_;
  void* mapped_ = nullptr;
  std::size_t size_ = 0;
};

class FileUtils {
 public:
  // How many missed names are remembered as reported before the record starts over.
  static constexpr std::size_t kMaxReportedMisses = 1024;

  static FileUtils& getInstance();

  void setResourceRoot(const std::string& root);
  const std::string& getResourceRoot() const { return root_; }
  // Replaces the search paths (order matters; the root is always tried last).
  void setSearchPaths(const std::vector<std::string>& paths);
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

  // The full path of the first match, or "" (logged once per name) when none exists.
  std::string fullPathForFilename(const std::string& name) const;
  bool isFileExist(const std::string& name) const;
  // fullPathForFilename without reporting a miss: for lookups that may fail.
  std::string findFullPath(const std::string& name) const;
  // Reads the whole file found for `name`; false (logged) when not found or unreadable.
  bool getContents(const std::string& name, std::string& out) const;
  // The whole file found for `name`, mapped into memory where the system can (its pages are read
  // only as they are touched: a font of megabytes of which a run reads a few glyphs), else read
  // like getContents; null (logged alike) when not found or unreadable. For files that stay as
  // they are while the game runs: a mapped file cut short under it cannot be read past its new end.
  std::shared_ptr<const FileBytes> mapContents(const std::string& name) const;
  // The folder part of a path ("a/b/c.plist" -> "a/b/"), "" when there is none.
  static std::string directoryOf(const std::string& path);

  // Replaces how files are read (tests); null restores plain file reading.
  using Reader = std::function<bool(const std::string& fullPath, std::string& out)>;
  void setReader(Reader reader) { reader_ = std::move(reader); }

 private:
  std::vector<std::string> candidates(const std::string& name) const;
  // True the first time a miss of `name` is reported (within the bounded record).
  bool firstReportOf(const std::string& name) const;

  std::string root_ = ".";
  std::vector<std::string> searchPaths_;
  Reader reader_;
  mutable std::unordered_map<std::string, std::string> cache_;  // name -> full path
  mutable std::unordered_set<std::string> reportedMissing_;
};

}  // namespace engine
