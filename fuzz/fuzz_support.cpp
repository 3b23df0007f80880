#include "fuzz/fuzz_support.h"

#include <cassert>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/base/director.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/platform/headless_view.h"
#include "engine/resources/file_utils.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace fuzz {
namespace {

// Full path -> contents while a Substitute is alive.
std::vector<std::pair<std::string, std::string>>& substitutes() {
  static std::vector<std::pair<std::string, std::string>> files;
  return files;
}

bool readPlain(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

void setUp();

}  // namespace

Round::Round() {
  setUp();
}

Round::~Round() {
  engine::AutoreleasePool::instance().drain();
}

namespace {

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  std::atexit([] {
    engine::Director::destroyInstance();
    engine::AutoreleasePool::instance().drain();
  });
  engine::setLogSink([](engine::Msg, const std::string&) {});
  auto& files = engine::FileUtils::getInstance();
  files.setResourceRoot(STORMCIRCUIT_SOURCE_DIR "/res");
  files.setSearchPaths(
      {"plist", "music", "fonts", "map", "img", "ui", "spine", "img_en", "data_en"});
  files.setReader([](const std::string& path, std::string& out) {
    for (const auto& [full, contents] : substitutes())
      if (full == path) {
        out = contents;
        return true;
      }
    return readPlain(path, out);
  });
  // Leaked on purpose: the view must outlive every scene the director still holds at exit. An
  // eighth of the design size: every triangle is still clipped and painted, and clearing the
  // target stays a small part of a run.
  static engine::HeadlessView* view = engine::HeadlessView::create({142, 80}).release();
  engine::Director* director = engine::Director::getInstance();
  director->setView(view);
  director->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::FixedHeight);
}

}  // namespace

std::pair<std::string, std::string> splitAt(const std::string& input, std::string_view separator) {
  const size_t at = input.find(separator);
  if (at == std::string::npos) return {input, std::string()};
  return {input.substr(0, at), input.substr(at + separator.size())};
}

Substitute::Substitute(const std::string& name, std::string contents)
    : Substitute(std::vector<std::pair<std::string, std::string>>{{name, std::move(contents)}}) {}

Substitute::Substitute(std::vector<std::pair<std::string, std::string>> files) {
  assert(substitutes().empty());
  for (auto& [name, contents] : files) {
    const std::string full = engine::FileUtils::getInstance().findFullPath(name);
    assert(!full.empty() && "a substituted resource must exist under res/");
    substitutes().emplace_back(full, std::move(contents));
  }
}

Substitute::~Substitute() {
  substitutes().clear();
}

void drawOnce(engine::Node* node, int frames) {
  engine::Director* director = engine::Director::getInstance();
  engine::Scene* scene = engine::create<engine::Scene>();
  if (node) scene->addChild(node);
  if (director->getRunningScene())
    director->replaceScene(scene);
  else
    director->runWithScene(scene);
  for (int i = 0; i < frames; ++i) director->mainLoop(1.0f / 60);
  // Painted into the view's target and left there: reading the pixels back would cost a fresh
  // frame-sized buffer per input and test nothing more.
  director->drawScene();
}

}  // namespace fuzz
