#include "host/desktop_window.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/audio/mixer_library.h"
#include "engine/base/director.h"
#include "engine/bridge/host_bridge.h"
#include "engine/scene/scene.h"
#include "game/data/Settings.h"
#include "game/kit/SceneManager.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/GameLayer.h"
#include "game/screens/match/LeaveMatchLayer.h"

namespace host {
namespace {

// One "name value" line each; every name must come once.
constexpr const char* kKeys[] = {"x", "y", "width", "height", "fullscreen"};

}  // namespace

DesktopWindow::DesktopWindow(std::string folder) : folder_(std::move(folder)) {}

std::string DesktopWindow::path() const {
  return folder_.empty() ? "" : (std::filesystem::path(folder_) / kFileName).string();
}

std::string DesktopWindow::controllerMappingsFile() const {
  return folder_.empty() ? "" : (std::filesystem::path(folder_) / kMappingsFileName).string();
}

engine::WindowPlacement DesktopWindow::loadPlacement() const {
  engine::WindowPlacement none;
  const std::string file = path();
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return none;
  std::ifstream in(file);
  int values[5] = {};
  bool seen[5] = {};
  std::string line;
  int number = 0;
  auto broken = [&](const std::string& why) {
    std::fprintf(stderr, "stormcircuit: window state '%s', line %d: %s; the window opens centred\n",
                 file.c_str(), number, why.c_str());
    return none;
  };
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, rest;
    long value = 0;
    if (!(fields >> name >> value) || (fields >> rest)) return broken("not 'name number'");
    std::size_t k = 0;
    while (k < 5 && name != kKeys[k]) ++k;
    if (k == 5) return broken("unknown name '" + name + "'");
    if (seen[k]) return broken("'" + name + "' twice");
    if (value < -100000 || value > 100000) return broken("'" + name + "' out of range");
    seen[k] = true;
    values[k] = int(value);
  }
  for (std::size_t k = 0; k < 5; ++k)
    if (!seen[k]) return broken(std::string("no '") + kKeys[k] + "'");
  if (values[2] <= 0 || values[3] <= 0) return broken("the size is not positive");
  engine::WindowPlacement p;
  p.rect = {values[0], values[1], values[2], values[3]};
  p.fullscreen = values[4] != 0;
  return p;
}

bool DesktopWindow::savePlacement(const engine::WindowPlacement& p) const {
  const std::string file = path();
  if (file.empty() || p.rect.width <= 0 || p.rect.height <= 0) return false;
  // Written aside and renamed over the old one: a crash meanwhile leaves the old state whole.
  const std::string partial = file + ".new";
  {
    std::ofstream out(partial, std::ios::out | std::ios::trunc);
    out << "# The game's window at the end of the last run.\n"
        << "x " << p.rect.x << "\ny " << p.rect.y << "\nwidth " << p.rect.width << "\nheight "
        << p.rect.height << "\nfullscreen " << (p.fullscreen ? 1 : 0) << "\n";
    if (!out.flush()) {
      std::fprintf(stderr, "stormcircuit: cannot write the window state '%s'\n", file.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(partial, file, ec);
  if (ec) {
    std::fprintf(stderr, "stormcircuit: cannot write the window state '%s': %s\n", file.c_str(),
                 ec.message().c_str());
    return false;
  }
  return true;
}

void DesktopWindow::attach(engine::WindowView* view) {
  view_ = view;
  if (!view_) return;
  view_->setFocusHandler([this](bool focused) { onFocusChanged(focused); });
  // The player's choice lives in the game's settings (its Display row shows it): F11 changes it
  // there, and the settings switch the window back through the host method.
  view_->setFullscreenHandler([this](bool on) {
    game::Settings::getInstance().setFullscreen(on);
    savePlacement(view_->placement());
  });
  engine::HostBridge::getInstance().registerStaticMethod(kHostClass, "setFullscreen", "(I)V",
                                                         [this](const engine::HostArgs& a) {
                                                           if (!view_ || a.empty()) return;
                                                           view_->setFullscreen(a.at(0) != 0);
                                                           savePlacement(view_->placement());
                                                         });
}

void DesktopWindow::applySettings() {
  if (view_) view_->setFullscreen(game::Settings::getInstance().getFullscreen());
}

void DesktopWindow::detach() {
  if (!view_) return;
  savePlacement(view_->placement());
  view_->setFocusHandler(nullptr);
  view_->setFullscreenHandler(nullptr);
  view_ = nullptr;
}

void DesktopWindow::onFocusChanged(bool focused) {
  // The mixer's master volume scales every effect channel; the game's own volumes are untouched.
  muted_ = !focused;
  // Without an open mixer there is no sound to mute.
  if (const engine::MixerLibrary* mix = engine::loadedMixerLibrary())
    mix->MasterVolume(focused ? MIX_MAX_VOLUME : 0);
  if (focused) return;
  // A match screen listens to its keys through its MatchKeys node: where Escape would ask to
  // leave, losing the focus asks too.
  // After the end there is nothing to stand still: the end panel waits as it is.
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  game::GameLayer* battle = game::SceneManager::getInstance()->getGameLayer();
  if (battle && battle->getIsGameOver()) return;
  if (scene && game::UIUtils::seekNodeByName(scene, "MatchKeys")) game::LeaveMatchLayer::ask();
}

}  // namespace host
