// Shared test helpers: temporary folders, captured engine log lines, paths of the test data.
#pragma once

#include <string>
#include <vector>

#include "engine/base/log.h"

namespace testing_support {

// A fresh folder under the system's temp dir, removed with everything in it at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string& name) const;

 private:
  std::string path_;
};

// Collects engine log lines while alive (and keeps them off stderr).
class CapturedLog {
 public:
  CapturedLog();
  ~CapturedLog();
  struct Line {
    engine::Msg id;
    std::string text;
  };
  const std::vector<Line>& lines() const { return lines_; }
  int count(engine::Msg id) const;
  bool contains(const std::string& fragment) const;
  // Every line as "id-name: text", one per line (for failure messages).
  std::string text() const;

 private:
  std::vector<Line> lines_;
};

// Absolute path of a file under tests/data.
std::string testData(const std::string& relative);
// Absolute path of the project's resource root (res/).
std::string resourceRoot();

// Writes text to a file; returns false on failure.
bool writeFile(const std::string& path, const std::string& text);

}  // namespace testing_support
