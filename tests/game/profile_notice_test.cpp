// The player's side of a profile that cannot be saved: the stored profile is still served, and
// the player is told once, in the lobby or when a write first fails, why progress is not saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "engine/base/director.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/text.h"
#include "game/actors/InfoTips.h"
#include "game/data/DataManager.h"
#include "game/kit/SceneManager.h"
#include "game/kit/UIUtils.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

using testing_support::GameEnv;

// While alive, this process may not grow any file beyond `bytes`: what a full disk does to it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, SIG_DFL);
  }

 private:
  rlimit old_{};
};

// The banner's text while it shows, else "".
std::string shownTip() {
  InfoTips* tips = SceneManager::getInstance()->getTipsNode();
  if (!tips || !tips->isVisible()) return "";
  auto* text = dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(tips, "text_content"));
  return text ? text->getString() : "";
}

TEST(ProfileNoticeTest, AFullDiskAtStartUpServesTheProfileAndIsToldOnceInTheLobby) {
  GameEnv env;
  auto& store = engine::SettingsStore::getInstance();
  store.setIntegerForKey("coinNum", 1000);
  store.setIntegerForKey("nowUseSkinIndex", 2);
  store.close();  // the last run ended well; then the disk filled up
  {
    FileSizeLimit full(0);
    env.restartProfile();
    EXPECT_EQ(store.unsaved(), engine::SettingsStore::Unsaved::DiskFull);
    env.bootToLobby();
    DataManager* dm = DataManager::getInstance();
    EXPECT_EQ(dm->getCoinNum(), 1000);
    EXPECT_EQ(dm->getNowUseSkinIndex(), 2);
    EXPECT_EQ(shownTip(), dm->getStringByName("ui_unsaved_diskfull"));
    dm->setCoinNum(500);  // kept for the run
    EXPECT_EQ(dm->getCoinNum(), 1500);
    env.frames(150);
    EXPECT_EQ(shownTip(), "");
    dm->setCoinNum(1);
    SceneManager::getInstance()->refushMainLayer(false);
    env.frames(2);
    EXPECT_EQ(shownTip(), "") << "told once per run";
  }
  env.restartProfile();
  EXPECT_EQ(DataManager::getInstance()->getCoinNum(), 1000) << "the file was left as it was";
}

TEST(ProfileNoticeTest, ADiskThatFillsDuringARunIsToldOnceAndNothingIsLost) {
  GameEnv env;
  env.bootToLobby();
  DataManager* dm = DataManager::getInstance();
  EXPECT_EQ(shownTip(), "");
  const std::string wal = engine::SettingsStore::getInstance().filePath() + "-wal";
  {
    FileSizeLimit full(std::filesystem::file_size(wal));
    dm->setCoinNum(300);
    EXPECT_EQ(shownTip(), dm->getStringByName("ui_unsaved_full_retry"));
    dm->setGemNum(20);
  }
  dm->setCoinNum(5);  // room again: everything pending goes with this write
  env.restartProfile();
  dm = DataManager::getInstance();
  EXPECT_EQ(dm->getCoinNum(), 305);
  EXPECT_EQ(dm->getGemNum(), 20);
}

}  // namespace
}  // namespace game
