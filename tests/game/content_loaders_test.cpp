// The content readers over small crafted data files: types, duplicates, missing ids and broken
// files, read through a resource root of their own.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/resources/file_utils.h"
#include "game/actors/RoleSprite.h"
#include "game/data/DataManager.h"
#include "game/kit/UIUtils.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

// Points the file reader at a temporary folder, so a loader sees just the files its test has
// written. SetUp runs after both members are built, so its root replaces whatever the environment
// has set.
class ContentLoaders : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FileUtils::getInstance().setResourceRoot(data.path());
    // With no search paths left, a file the test did not write can't be found elsewhere under the
    // same name.
    engine::FileUtils::getInstance().setSearchPaths({});
  }
  void write(const char* name, const std::string& text) {
    ASSERT_TRUE(testing_support::writeFile(data.file(name), text));
  }
  testing_support::GameEnv env;
  testing_support::TempDir data;
};

TEST_F(ContentLoaders, NumbersAndTextsAsWritten) {
  write("weapon.json", R"({"weapon": [
      {"weaponid": 1002, "clipnum": 5, "speed": 300, "range": 480.5, "name": "A", "skinname": "gun_1002"},
      {"weaponid": 1003, "clipnum": 30, "speed": 300.0, "shootdelay": 0.15}]})");
  std::vector<WeaponInformation> w = UIUtils::loadWeaponInformations();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_FLOAT_EQ(w[0].speed, 300);
  EXPECT_FLOAT_EQ(w[1].speed, 300);
  EXPECT_FLOAT_EQ(w[0].range, 480.5f);
  // currclip is not in the file: the loader fills it from clipnum, so a weapon starts with a full
  // clip.
  EXPECT_EQ(w[0].currclip, 5);
  EXPECT_EQ(w[1].currclip, 30);
  EXPECT_EQ(w[1].name, "");              // absent text: empty
  EXPECT_FLOAT_EQ(w[1].reloaddelay, 0);  // absent number: zero
}

TEST_F(ContentLoaders, LookupsByIdTakeTheFirstMatchOrTheLastRecord) {
  // Id 1 appears twice to show that the first one wins. The fallback for an unknown id is the last
  // record by position, here id 7.
  write("skins.json", R"({"skins": [{"skinid": 1, "name": "first"}, {"skinid": 2, "name": "two"},
                                   {"skinid": 1, "name": "again"}, {"skinid": 7, "name": "last"}]})");
  DataManager* dm = DataManager::getInstance();
  dm->loadData();
  EXPECT_EQ(dm->getSkinInformationBySkinId(1).name, "first");
  EXPECT_EQ(dm->getSkinInformationBySkinId(999).name, "last");
  EXPECT_EQ(dm->getWeaponInformationByWeaponId(1002).weaponid, 0);  // empty table: all zero
}

TEST_F(ContentLoaders, HealthFromAnyHealthBonusStaysAnInt) {
  // The bonus is a percentage on a base of 1000, so 15 gives 1150. The two extreme bonuses go far
  // beyond an int and must stop at its limits.
  write("skins.json",
        R"({"skins": [{"skinid": 1, "att_hpmax": 15}, {"skinid": 2, "att_hpmax": 2147483647},
                                   {"skinid": 3, "att_hpmax": -2147483648}]})");
  DataManager::getInstance()->loadData();
  struct {
    // The lowest int is written as a subtraction because 2147483648 itself does not fit an int.
    int skinId, health;
  } cases[] = {{1, 1150}, {2, 2147483647}, {3, -2147483647 - 1}};
  for (const auto& c : cases) {
    RoleSprite* role = RoleSprite::createRole(-1, c.skinId, 0, false);
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->getMaxHp(), c.health) << c.skinId;
    EXPECT_EQ(role->getCurrHp(), c.health) << c.skinId;
  }
}

TEST_F(ContentLoaders, BrokenFilesGiveEmptyTablesAndOneLinePerFile) {
  // Besides the design's fixed line, one line names the file and what is wrong with it.
  struct {
    const char* text;
    bool logged;
    std::size_t records;
    const char* named;  // the line naming the fault, or null for a sound file
  } cases[] = {
      {"", true, 0, "'skins.json': line 1, column 1: The document is empty."},  // empty
      {"{\"skins\": [", true, 0, "'skins.json': line 1, column 12"},           // truncated
      {"[1, 2]", false, 0, "'skins.json': no \"skins\" array"},                // not an object
      {"{\"skins\": {}}", false, 0, "'skins.json': no \"skins\" array"},       // not an array
      {"{\"skins\": []}", false, 0, "'skins.json': the \"skins\" array is empty"},
      {"{\"skins\": [\"x\", 3]}", false, 2, nullptr},  // elements of the wrong kind: zero records
  };
  for (const auto& c : cases) {
    write("skins.json", c.text);
    testing_support::CapturedLog log;
    EXPECT_EQ(UIUtils::loadSkinInformations().size(), c.records) << c.text;
    EXPECT_EQ(log.contains("解析出现错误"), c.logged) << c.text;
    const std::size_t lines = (c.logged ? 1 : 0) + (c.named ? 1 : 0);
    EXPECT_EQ(log.lines().size(), lines) << c.text << "\n" << log.text();
    if (c.named) {
      EXPECT_TRUE(log.contains(c.named)) << c.text << "\n" << log.text();
    }
  }
  // A missing file is named where it is looked for, once, beside the fixed line.
  std::filesystem::remove(data.file("skins.json"));
  testing_support::CapturedLog log;
  EXPECT_TRUE(UIUtils::loadSkinInformations().empty());
  EXPECT_EQ(log.lines().size(), 2u) << log.text();
  EXPECT_TRUE(log.contains("skins.json")) << log.text();
}

TEST_F(ContentLoaders, TextsFromABrokenDictionaryReadAsErrorAndAreReported) {
  // The text breaks off after a complete entry, yet even that entry is lost.
  write("strings.json", "{\"a\": \"hello %d\", ");
  write("tipsStrings.json", R"({"tips_9": "%s shot %s"})");
  DataManager* dm = DataManager::getInstance();
  dm->loadData();
  // The capture starts after loadData, so the parse error is expected from the lookup itself.
  testing_support::CapturedLog log;
  EXPECT_EQ(dm->getStringByName("a"), "error");
  EXPECT_TRUE(log.contains("解析出现错误"));
  EXPECT_EQ(dm->getTipsStringByName("tips_9"), "%s shot %s");  // as stored, placeholders kept
}

}  // namespace
}  // namespace game
