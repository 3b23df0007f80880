/*
 * Gives each test the same starting state for the process-wide parts the game runs on: clock,
 * random seed, settings store, host bridge, director and game singletons. The constructor points
 * storage at the temporary profile before it creates the view and the application, and the
 * destructor takes it all down again. Time moves only when a test asks, through frames or the
 * helpers built on it. As this state is global, two GameEnv objects must not be alive together.
 */
#include "tests/support/game_env.h"

#include <cstdlib>

#include "engine/audio/audio_engine.h"
#include "engine/base/application.h"
#include "engine/base/clock.h"
#include "engine/base/director.h"
#include "engine/base/scheduler.h"
#include "engine/bridge/host_bridge.h"
#include "engine/input/touch.h"
#include "engine/platform/device.h"
#include "engine/platform/headless_view.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings_store.h"
#include "game/app/GameApplication.h"
#include "game/app/MainScene.h"
#include "game/data/DataManager.h"
#include "game/data/Settings.h"
#include "game/kit/AdsUtils.h"
#include "game/kit/SceneManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/UIUtils.h"
#include "game/world/SpriteManager.h"

namespace testing_support {

// The header only forward-declares this type, which keeps GameApplication out of it. The
// unique_ptr needs the full type to delete it, so ~GameEnv has to be defined below this point.
class GameApplicationHolder {
 public:
  game::GameApplication app;
};

namespace {
constexpr double kFixedClock = 1798761600;  // 2027-01-01, any fixed moment will do
}

GameEnv::GameEnv(int frameWidth, int frameHeight, const std::string& lang) {
  // Nothing may reach the user's real profile, even after the store closes.
  setenv("XDG_DATA_HOME", profile.path().c_str(), 1);
  engine::setClockOverride(kFixedClock);
  std::srand(1);
  engine::setLanguageCode(lang);
  auto& files = engine::FileUtils::getInstance();
  files.setResourceRoot(resourceRoot());
  files.setSearchPaths(game::GameApplication::searchPathsFor(lang));
  auto& store = engine::SettingsStore::getInstance();
  // The store is a singleton and may still be open on another profile, so it is closed before it
  // is opened on this one.
  store.close();
  store.open(profile.path());
  engine::AudioEngine::useSilentBackend();
  engine::AudioEngine::recordSilentCalls();

  auto& bridge = engine::HostBridge::getInstance();
  bridge.unregisterAll();
  // The handlers capture this, so they must not outlive the GameEnv; the destructor unregisters
  // them.
  for (const char* method : {"showInstlStatic", "showVideoStatic", "gotoApp1", "gotoApp2"})
    bridge.registerStaticMethod(
        game::kHostClass, method, "()V",
        [this, method](const engine::HostArgs&) { hostCalls.push_back(method); });
  bridge.registerStaticMethod(
      game::kHostClass, "setIsShowExitDialog", "(I)V", [this](const engine::HostArgs& a) {
        hostCalls.push_back("setIsShowExitDialog(" + std::to_string(a.at(0)) + ")");
      });

  view_ = engine::HeadlessView::create({float(frameWidth), float(frameHeight)});
  engine::Director::getInstance()->setView(view_.get());
  // Both arguments are ignored: the application gets the view made above, which view_ keeps
  // owning.
  engine::Application::setViewFactory(
      [this](const std::string&, const engine::SurfaceAttributes&) { return view_.get(); });
  app_ = std::make_unique<GameApplicationHolder>();
  game::GameApplication::applyResolutionPolicy();
}

GameEnv::~GameEnv() {
  dropGameSingletons();
  // The director holds a raw pointer to the view, so it goes before view_ is reset.
  engine::Director::destroyInstance();
  engine::Application::setViewFactory(nullptr);
  engine::HostBridge::getInstance().unregisterAll();
  engine::SettingsStore::getInstance().close();
  engine::clearClockOverride();
  app_.reset();
  view_.reset();
  // The screens and the application let go of their settings listeners as they go, which makes
  // the settings again from the store: the next world must read its own.
  game::Settings::destroyInstance();
}

// Settings goes last because the objects dropped before it may still let go of their settings
// listeners.
void GameEnv::dropGameSingletons() {
  game::SpriteManager::destroyInstance();
  game::MainScene::destroyInstance();
  game::SceneManager::destroyInstance();
  game::AdsUtils::destroyInstance();
  game::SoundManager::destroyInstance();
  game::DataManager::destroyInstance();
  game::Settings::destroyInstance();
}

void loadSharedSheets() {
  for (const char* sheet : {"plist/ui_bullet.plist", "plist/comm.plist", "map/dynamic.plist"})
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
}

void GameEnv::frames(int n) {
  // The step is passed in, not measured, so 60 frames are one second of game time however long
  // they take to run.
  for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
}

engine::Scene* GameEnv::startEmptyScene() {
  game::DataManager::getInstance()->loadData();
  loadSharedSheets();
  engine::Scene* scene = engine::create<engine::Scene>();
  engine::Director::getInstance()->runWithScene(scene);
  frames(1);
  return scene;
}

void GameEnv::restartProfile() {
  // The singletons go before the store closes. The same folder is then opened again, so saved
  // settings carry over, unlike with a new GameEnv. The director and its scene stay.
  dropGameSingletons();
  auto& store = engine::SettingsStore::getInstance();
  store.close();
  store.open(profile.path());
}

void GameEnv::launch() {
  app_->app.applicationDidFinishLaunching();
}

void GameEnv::bootToLobby() {
  launch();
  // 125 frames are about 2.1 seconds of game time.
  frames(125);
}

bool GameEnv::tap(const std::string& nodeName) {
  engine::Director* director = engine::Director::getInstance();
  engine::Node* node = game::UIUtils::seekNodeByName(director->getRunningScene(), nodeName);
  if (!node) return false;
  engine::Size s = node->getContentSize();
  // The centre is taken in the node's own space, (100, 40) for a 200 by 80 node, then converted.
  // It is worked out once, before the press, so the release lands on the same point even if the
  // node moves or goes away in the frame between.
  engine::Vec2 world = node->convertToWorldSpace({s.width / 2, s.height / 2});
  auto* dispatcher = director->getEventDispatcher();
  dispatcher->touchBegan(0, world);
  frames(1);
  dispatcher->touchEnded(0, world);
  frames(1);
  return true;
}

bool GameEnv::saveScreenshot(const std::string& path) {
  return view_->saveScreenshot(path);
}

}  // namespace testing_support
