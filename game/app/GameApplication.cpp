/*
 * Takes the game from launch to its loading screen and keeps language and interface scale in step
 * with the settings afterwards. applicationDidFinishLaunching() works in order: view, resolution,
 * random seed, settings, language with its search paths, shared sheets, first scene. The settings
 * listener it registers sends a language change to switchLanguage(), which sets the paths again
 * and reloads the texts. preloadImages() is a separate entry that starts image decoding on its
 * own.
 */
#include "game/app/GameApplication.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/clock.h"
#include "engine/base/director.h"
#include "engine/platform/device.h"
#include "engine/platform/view.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/image_preloader.h"
#include "engine/resources/sprite_frame_cache.h"
#include "game/app/AppInfo.h"
#include "game/app/LoadScene.h"
#include "game/data/DataManager.h"
#include "game/data/Settings.h"
#include "game/kit/Random.h"
#include "game/kit/Trace.h"
#include "game/kit/UIUtils.h"

namespace game {
namespace {

// The time in whole seconds as srand takes it (modulo 2^32); any clock value is safe.
unsigned timeSeed(double seconds) {
  // The remainder keeps the clock's sign, so -1 becomes 4294967295. NaN, which an infinite clock
  // also gives here, fails both comparisons and becomes 0, because converting it to unsigned is
  // undefined.
  double s = std::fmod(std::floor(seconds), 4294967296.0);
  if (!(s >= 0)) s = s < 0 ? s + 4294967296.0 : 0;
  return static_cast<unsigned>(s);
}

// Shared by preloadImages() and the launch, so the sheets decoded early are the same ones the
// frame cache loads.
constexpr const char* kSheets[] = {"plist/ui_bullet.plist", "plist/comm.plist",
                                   "map/dynamic.plist"};

}  // namespace

void GameApplication::preloadImages() {
  // Names such as "logo.png" carry no folder, so the paths must be set before the preloader
  // starts.
  engine::FileUtils::getInstance().setSearchPaths(searchPathsFor(engine::getLanguageCode()));
  // In the order they are needed: the loading screen's first frame, the sheets, the skeletons
  // (read at 0.5 s), then the lobby's background.
  std::vector<std::string> files = {"bg_loading.png", "logo.png", "loading_bar_bg.png",
                                    "loading_bar_fill.png"};
  files.insert(files.end(), std::begin(kSheets), std::end(kSheets));
  for (const std::string& name : DataManager::getSkeletonNames()) files.push_back(name + ".atlas");
  files.push_back("bg_main.png");
  engine::ImagePreloader::getInstance().start(files);
}

engine::SurfaceAttributes GameApplication::surfaceAttributes() const {
  return {8, 8, 8, 8, 24, 8, 0};
}

std::vector<std::string> GameApplication::searchPathsFor(const std::string& languageCode) {
  std::vector<std::string> paths{"plist", "music", "fonts", "map", "img", "ui", "spine"};
  // Any other code, the empty one included, takes the English folders.
  if (languageCode == "zh") {
    paths.push_back("img_zh");
    paths.push_back("data_zh");
  } else {
    paths.push_back("img_en");
    paths.push_back("data_en");
  }
  return paths;
}

void GameApplication::applyResolutionPolicy() {
  engine::Director* director = engine::Director::getInstance();
  const engine::Size frame = director->getFrameSize();
  // The design aspect is 1136 / 640 = 1.775. A 1920 x 1080 frame (1.778) is wider and fixes the
  // width; 1280 x 800 (1.6) fixes the height, as does a frame of zero height, which skips the
  // division.
  const float design = kDesignWidth / kDesignHeight;
  // A frame of exactly the design aspect takes the fixed-height branch.
  if (frame.height > 0 && frame.width / frame.height > design) {
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                      engine::ResolutionPolicy::FixedWidth);
    UIUtils::fixedModel = 1;
  } else {
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                      engine::ResolutionPolicy::FixedHeight);
    UIUtils::fixedModel = 2;
  }
  UIUtils::designResolutionSize = {kDesignWidth, kDesignHeight};
  // Read last, because the window size follows from the policy just set.
  UIUtils::winSize = director->getWinSize();
}

bool GameApplication::applicationDidFinishLaunching() {
  engine::Director* director = engine::Director::getInstance();
  // A view that is already set is kept.
  if (!director->getView()) {
    if (engine::View* view = engine::Application::createView(kAppName, surfaceAttributes()))
      director->setView(view);
  }
  director->setAnimationInterval(1.0f / 60);
  applyResolutionPolicy();
  seedRandom(timeSeed(engine::currentTimeSeconds()));
  Settings& settings = Settings::getInstance();
  settings.applyAll();
  // The device's language is kept for a player who goes back to it.
  deviceLanguage() = engine::getLanguageCode();
  // Must follow the line above: once the chosen language is set, getLanguageCode() no longer tells
  // the device's own.
  engine::setLanguageCode(settings.languageCode(deviceLanguage()));
  engine::FileUtils::getInstance().setSearchPaths(searchPathsFor(engine::getLanguageCode()));
  // A repeated launch drops its earlier listener first, so one change is not handled twice; 0
  // means none is registered.
  if (settingsListener_) settings.removeListener(settingsListener_);
  UIUtils::interfaceScale = float(settings.getInterfaceScale()) / 100;
  // Before any screen's listener: a screen rebuilt for a change finds it applied.
  settingsListener_ = settings.addListener([](Setting which) {
    if (which == Setting::Language) switchLanguage();
    if (which == Setting::InterfaceScale)
      UIUtils::interfaceScale = float(Settings::getInstance().getInterfaceScale()) / 100;
  });
  auto& frames = engine::SpriteFrameCache::getInstance();
  for (const char* sheet : kSheets) frames.addSpriteFramesWithFile(sheet);
  // Set before the first scene runs, so that LoadScene is traced too.
  director->setSceneListener([](engine::Scene* scene) {
    trace::emit("scene", {{"scene", scene->getName()}});
  });
  director->runWithScene(LoadScene::createScene());
  return true;
}

GameApplication::~GameApplication() {
  // The settings may outlive this application object (tests make several).
  if (settingsListener_) Settings::getInstance().removeListener(settingsListener_);
}

std::string& GameApplication::deviceLanguage() {
  // One string for the whole process, which lets the static switchLanguage() reach it without an
  // application object.
  static std::string code;
  return code;
}

void GameApplication::switchLanguage() {
  // The order matters: the paths are built from the code set here, and loadTexts() must read under
  // the new paths.
  engine::setLanguageCode(Settings::getInstance().languageCode(deviceLanguage()));
  engine::FileUtils::getInstance().setSearchPaths(searchPathsFor(engine::getLanguageCode()));
  DataManager::getInstance()->loadTexts();
}

void GameApplication::applicationDidEnterBackground() {
  engine::Director::getInstance()->stopAnimation();
}

void GameApplication::applicationWillEnterForeground() {
  engine::Director::getInstance()->startAnimation();
}

}  // namespace game
