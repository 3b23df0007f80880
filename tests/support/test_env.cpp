/*
 * Gives tests scratch folders, a record of engine log lines, data paths and a file writer. The
 * folder and the log capture are tied to object lifetime: constructors set them up, destructors
 * undo them.
 */
#include "tests/support/test_env.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace testing_support {

TempDir::TempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "stormcircuit-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so it needs pattern's own writable buffer.
  char* made = mkdtemp(pattern.data());
  path_ = made ? made : pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports failure without throwing, as an exception leaving a destructor
  // would end the test run.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const {
  return path_ + "/" + name;
}

CapturedLog::CapturedLog() {
  // The sink holds this, so the destructor must unset it before lines_ goes away.
  engine::setLogSink([this](engine::Msg id, const std::string& text) {
    lines_.push_back({id, text});
  });
}

CapturedLog::~CapturedLog() {
  engine::setLogSink(nullptr);
}

int CapturedLog::count(engine::Msg id) const {
  int n = 0;
  for (const Line& l : lines_) n += l.id == id;
  return n;
}

bool CapturedLog::contains(const std::string& fragment) const {
  for (const Line& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

std::string CapturedLog::text() const {
  std::string out;
  for (const Line& l : lines_) out += std::string(engine::msgName(l.id)) + ": " + l.text + "\n";
  return out;
}

std::string testData(const std::string& relative) {
  return std::string(STORMCIRCUIT_TEST_DATA) + "/" + relative;
}

std::string resourceRoot() {
  return std::string(STORMCIRCUIT_SOURCE_DIR) + "/res";
}

bool writeFile(const std::string& path, const std::string& text) {
  // Binary mode keeps "\n" from being translated.
  std::ofstream out(path, std::ios::binary);
  out << text;
  return bool(out);
}

}  // namespace testing_support
