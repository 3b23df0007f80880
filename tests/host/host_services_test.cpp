// The desktop host's stand-in overlays speak the player's language.
#include "host/host_services.h"

#include <gtest/gtest.h>

#include "engine/base/director.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "game/data/DataManager.h"
#include "game/kit/AdsUtils.h"
#include "tests/support/game_env.h"

namespace host {
namespace {

// Asks each child of the running scene for a label named "title" and returns the text of the first
// one found. The overlay is thus read as a player would see it, without reaching into
// HostServices.
std::string overlayTitle() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  for (engine::Node* child : scene->getChildren())
    if (auto* title = dynamic_cast<engine::Label*>(child->getChildByName("title")))
      return title->getString();
  return "";
}

TEST(HostServicesTest, TheQuitQuestionComesFromTheDictionaryInBothLanguages) {
  for (const char* lang : {"en", "zh"}) {
    SCOPED_TRACE(lang);
    // A new environment for each language, because its constructor sets the language code and the
    // resource search paths.
    testing_support::GameEnv env(1136, 640, lang);
    env.bootToLobby();
    HostServices services;
    services.install();
    game::AdsUtils::getInstance()->setIsShowExitDialog(1);  // as the lobby does
    services.onKey("Escape", true);
    ASSERT_FALSE(services.quitRequested());
    EXPECT_EQ(overlayTitle(), game::DataManager::getInstance()->getStringByName("host_quit_title"));
    // The literal text catches a dictionary that answers in the wrong language, which the
    // comparison above would let through.
    EXPECT_EQ(overlayTitle(), std::string(lang) == "zh" ? "退出游戏？" : "Quit Stormcircuit?");
    services.uninstall();
  }
}

}  // namespace
}  // namespace host
