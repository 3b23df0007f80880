// A screen whose files cannot be read is not opened: the player stays where they were and reads
// a notice naming the file, the hub keeps the text for the autoplay pilot, and the file's fault is
// logged once however often the player tries again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/base/director.h"
#include "engine/base/log.h"
#include "engine/resources/file_utils.h"
#include "engine/scene/scene.h"
#include "game/app/GameApplication.h"
#include "game/app/MainScene.h"
#include "game/kit/SceneManager.h"
#include "game/screens/match/GameLayer.h"
#include "game/screens/match/PlaneLayer.h"
#include "tests/support/game_env.h"
#include "tests/support/test_env.h"

namespace game {
namespace {

TEST(UnopenedScreen, TheNoticeNamesTheFileAndThePlayerStays) {
  struct Case {
    const char* file;  // replaced by garbage, found before the real one
    const char* opens;
    std::function<bool()> open;  // true when the screen opened
  };
  SceneManager* hub = nullptr;
  const Case cases[] = {
      {"map/prepare.tmx", "PrepareLayer", [&] { return hub->addLayerByName("PrepareLayer"); }},
      {"map/tiles.png", "PrepareLayer", [&] { return hub->addLayerByName("PrepareLayer"); }},
      {"ChooseLayer.csb", "ChooseLayer", [&] { return hub->addDialogByName("ChooseLayer"); }},
      {"ShopLayer.csb", "ShopLayer", [&] { return hub->addDialogByName("ShopLayer"); }},
      {"SkinInfoLayer.csb", "SkinInfoLayer", [&] { return hub->addDialogByName("SkinInfoLayer"); }},
      {"GunLayer.csb", "GunLayer", [&] { return hub->addDialogByName("GunLayer"); }},
      {"BoxLayer.csb", "BoxLayer", [&] { return hub->addDialogByName("BoxLayer"); }},
      {"TaskLayer.csb", "TaskLayer", [&] { return hub->addDialogByName("TaskLayer"); }},
      {"RankLayer.csb", "RankLayer", [&] { return hub->addDialogByName("RankLayer"); }},
      {"SettingsLayer.csb", "SettingsLayer", [&] { return hub->addDialogByName("SettingsLayer"); }},
      // The lobby built anew (after a language switch, or back from a match).
      {"MainLayer.csb", "MainLayer", [&] { return hub->addLayerByName("MainLayer"); }},
      {"PlaneLayer.csb", "PlaneLayer",
       [&] {
         hub->addLayer(PlaneLayer::createLayer());
         return MainScene::g_mainScene->getChildByName("PlaneLayer") != nullptr;
       }},
      {"GameLayer.csb", "GameLayer",
       [&] {
         hub->addLayer(GameLayer::createLayer({0.5f, 0.5f}));
         return MainScene::g_mainScene->getChildByName("GameLayer") != nullptr;
       }},
      {"map/fight.tmx", "GameLayer",
       [&] {
         hub->addLayer(GameLayer::createLayer({0.5f, 0.5f}));
         return MainScene::g_mainScene->getChildByName("GameLayer") != nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    testing_support::GameEnv env;
    testing_support::TempDir damaged;
    std::filesystem::create_directories(damaged.file("map"));
    ASSERT_TRUE(testing_support::writeFile(damaged.file(c.file), "not this file's format"));
    // The map looks for its tile picture beside itself first.
    if (std::string(c.file) == "map/tiles.png")
      std::filesystem::copy_file(testing_support::resourceRoot() + "/map/prepare.tmx",
                                 damaged.file("map/prepare.tmx"));
    env.bootToLobby();
    auto paths = GameApplication::searchPathsFor("en");
    paths.insert(paths.begin(), damaged.path());
    engine::FileUtils::getInstance().setSearchPaths(paths);
    hub = SceneManager::getInstance();
    ASSERT_TRUE(hub->getOpenFailure().empty());

    const engine::Node* lobby = MainScene::g_mainScene->getChildByName("MainLayer");
    ASSERT_NE(lobby, nullptr);
    const std::size_t faults = engine::faultCount();
    EXPECT_FALSE(c.open());
    EXPECT_EQ(MainScene::g_mainScene->getChildByName("MainLayer"), lobby);  // still the lobby
    if (std::string(c.opens) != "MainLayer") {
      EXPECT_EQ(MainScene::g_mainScene->getChildByName(c.opens), nullptr);
    }
    const std::string said = hub->getOpenFailure();
    EXPECT_NE(said.find("cannot open"), std::string::npos) << said;
    EXPECT_NE(said.find(std::filesystem::path(c.file).filename().string()), std::string::npos)
        << said;
    EXPECT_GT(engine::faultCount(), faults);
    const std::size_t once = engine::faultCount();
    if (std::string(c.opens) != "PlaneLayer" && std::string(c.opens) != "GameLayer") {
      EXPECT_FALSE(c.open());  // by name: not built again, so not logged again
      EXPECT_EQ(engine::faultCount(), once);
      EXPECT_EQ(hub->getOpenFailure(), said);
    }
    env.frames(2);
    engine::FileUtils::getInstance().setSearchPaths(GameApplication::searchPathsFor("en"));
  }
}

}  // namespace
}  // namespace game
