#include "host/game_start.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "engine/audio/audio_engine.h"
#include "engine/base/application.h"
#include "engine/base/director.h"
#include "engine/base/scheduler.h"
#include "engine/platform/device.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/image_preloader.h"
#include "engine/resources/texture_cache.h"
#include "engine/storage/settings_store.h"
#include "game/app/GameApplication.h"
#include "game/app/MainScene.h"
#include "game/app/PadFocus.h"
#include "game/data/DataManager.h"
#include "game/kit/SceneManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/Trace.h"

namespace host {

bool isKnownScreen(const std::string& name) {
  if (name.empty()) return true;
  for (const std::string& known : game::SceneManager::getDialogNames())
    if (known == name) return true;
  return false;
}

std::string knownScreens() {
  std::string list;
  for (const std::string& known : game::SceneManager::getDialogNames())
    list += (list.empty() ? "" : ", ") + known;
  return list;
}

GameStart::GameStart(const HostOptions& options, std::string profileFolder)
    : options_(options), profileFolder_(std::move(profileFolder)) {}

GameStart::~GameStart() {
  engine::ImagePreloader::getInstance().stop();
  // The sound device's thread calls back into the mixer: it is closed now, in order, and not
  // left running while exit-time destructors free what it uses.
  engine::AudioEngine::destroyInstance();
  game::PadFocus::uninstall();
  game::trace::setSink(nullptr);
  services_.uninstall();
  engine::Application::setViewFactory(nullptr);
  app_.reset();
  // The last try for writes a full disk held back; the profile lock is still held here.
  engine::SettingsStore::getInstance().close();
  if (!autoplayProfile_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(autoplayProfile_, ec);
  }
}

void GameStart::prepare() {
  engine::FileUtils::getInstance().setResourceRoot(engine::getResourceRoot());
  // Headless frames are drawn only for a screenshot: pictures are decoded when first drawn.
  if (options_.headless) engine::TextureCache::getInstance().setDecodeOnFirstUse(true);
  game::GameApplication::preloadImages();
}

void GameStart::start() {
  engine::FileUtils::getInstance().setResourceRoot(engine::getResourceRoot());
  std::string folder = profileFolder_;
  if ((options_.autoplay || !options_.replay.empty()) && options_.profileDir.empty()) {
    // A replay plays on a fresh profile too, so nothing of it is paid to the player's. The pilot's matches pay coins and count as played: they go to a fresh profile of their own,
    // thrown away at exit, so the player's is untouched and every run starts alike.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "stormcircuit-autoplay-XXXXXX").string();
    if (mkdtemp(pattern.data())) {
      autoplayProfile_ = pattern;
      folder = pattern;
    }
  }
  // The pilot's matches measure the game as designed unless a level is asked for.
  if (options_.hasDifficulty)
    game::DataManager::setRunDifficulty(options_.difficulty);
  else if (options_.autoplay)
    game::DataManager::setRunDifficulty(game::Difficulty::Standard);
  // On failure the store logs why, serves what the file holds and keeps changes in memory.
  engine::SettingsStore::getInstance().open(folder);
  if (options_.headless)
    engine::AudioEngine::useSilentBackend();
#ifdef __EMSCRIPTEN__
  else
    engine::AudioEngine::getInstance();  // the page has no threads to open it on
#else
  else
    engine::AudioEngine::openDeviceInBackground();
#endif
  if (!options_.trace.empty()) {
    errno = 0;
    trace_.open(options_.trace, std::ios::out | std::ios::trunc);
    if (trace_)
      game::trace::setSink([this](const std::string& line) { writeTraceLine(line); });
    else
      reportTraceFailure();
  }
  services_.install();
  engine::Director* director = engine::Director::getInstance();
  engine::View* view = director->getView();
  engine::Application::setViewFactory(
      [view](const std::string&, const engine::SurfaceAttributes&) { return view; });
  app_ = std::make_unique<game::GameApplication>();
  app_->applicationDidFinishLaunching();
  game::PadFocus::install([this] { return services_.frontOverlay(); });
  if (!options_.screen.empty()) openScreenOverLobby();
}

void GameStart::afterFrame() {
  // Headless frames draw nothing: a picture cut short would otherwise go unnoticed.
  if (options_.headless) engine::TextureCache::getInstance().checkDeferred();
  // The sound device (opened in the background since start()) and the effects are taken a
  // quarter second into the loading screen, between its first frame and its data load, so that
  // the lobby's first frame does not wait for them.
  if (soundReady_ || engine::Director::getInstance()->getTotalTime() < 0.25) return;
  soundReady_ = true;
  game::SoundManager::getInstance();
}

void GameStart::writeTraceLine(const std::string& line) {
  if (traceFailed_) return;
  errno = 0;
  trace_ << line << '\n' << std::flush;
  if (!trace_) reportTraceFailure();
}

void GameStart::reportTraceFailure() {
  const int why = errno;
  std::fprintf(stderr, "stormcircuit: cannot write the trace file '%s'%s%s\n",
               options_.trace.c_str(), why ? ": " : "", why ? std::strerror(why) : "");
  traceFailed_ = true;
}

void GameStart::openScreenOverLobby() {
  engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
  scheduler->schedule(
      [this, scheduler](float) {
        game::MainScene* scene = game::MainScene::g_mainScene;
        if (!scene || !scene->getChildByName("MainLayer")) return;
        scheduler->unschedule("openScreen", this);
        game::SceneManager::getInstance()->addDialogByName(options_.screen);
      },
      this, 0, engine::kRepeatForever, 0, false, "openScreen");
}

}  // namespace host

namespace host {

void GameStart::onLifeEvent(bool foreground) {
  if (!app_) return;
  if (foreground)
    app_->applicationWillEnterForeground();
  else
    app_->applicationDidEnterBackground();
}

}  // namespace host
