// Every resource the game loads by name is there and loads, in both languages. Each test lists
// everything missing at once, so one run tells the whole story.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/base/ref.h"
#include "engine/render/texture.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/json.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/tilemap/tmx_map.h"
#include "engine/ui/layout_reader.h"
#include "game/app/GameApplication.h"
#include "tests/support/test_env.h"

namespace {

using testing_support::resourceRoot;
using testing_support::testData;

// Cuts each line at its first '#', strips white space from the end and leaves out lines that end
// up empty, so "a b  # note" comes back as "a b". A listed name can therefore not contain '#'.
// White space at the start of a line stays.
std::vector<std::string> lines(const std::string& file) {
  std::ifstream in(testData("expected/" + file));
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

// Trims spaces from both ends of a part and drops blank parts: "a, b,,c" split at ',' gives "a",
// "b" and "c". A dropped part does not hold its place, so the parts after it move up by one.
std::vector<std::string> split(const std::string& s, char by) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, by);) {
    std::size_t a = part.find_first_not_of(' '), b = part.find_last_not_of(' ');
    if (a != std::string::npos) out.push_back(part.substr(a, b - a + 1));
  }
  return out;
}

std::string listOf(const std::vector<std::string>& missing) {
  std::string out;
  for (const auto& m : missing) out += "\n  " + m;
  return out;
}

// SetUp and the test body collect what fails in the missing list, and TearDown turns the whole
// list into one failure. The parameter is the language, "en" or "zh".
class Resources : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(resourceRoot());
    files.setSearchPaths(game::GameApplication::searchPathsFor(GetParam()));
    auto& frames = engine::SpriteFrameCache::getInstance();
    // The frame cache is shared by the tests of this process, so it is emptied first; otherwise
    // frames from the run in the other language could hide one that is missing here.
    frames.removeAll();
    for (const char* sheet : {"plist/ui_bullet.plist", "plist/comm.plist", "map/dynamic.plist"})
      if (!frames.addSpriteFramesWithFile(sheet)) missing.push_back(std::string("sheet ") + sheet);
  }
  void TearDown() override {
    EXPECT_TRUE(missing.empty()) << "missing or broken:" << listOf(missing);
    engine::AutoreleasePool::instance().drain();  // no frame loop runs here to do it
  }
  std::vector<std::string> missing;
  testing_support::CapturedLog log;
};

TEST_P(Resources, FramesAndImages) {
  const std::string lang = GetParam();
  for (const std::string& line : lines("art.txt")) {
    std::vector<std::string> w = split(line, ' ');
    if (w.size() < 2) continue;
    if (w[0] == "frame") {
      if (!engine::SpriteFrameCache::getInstance().hasSpriteFrame(w[1])) missing.push_back(line);
    } else if (w[0] == "file") {
      std::string path = w[1];
      // Localized images are named by their folder; the game finds them by plain name.
      bool other = path.rfind(lang == "zh" ? "img_en/" : "img_zh/", 0) == 0;
      // An entry in the other language's folder belongs to that language's run: with "en",
      // "img_zh/a.png" is skipped.
      if (other) continue;
      std::size_t slash = path.find('/');
      // "img_en/ui/a.png" becomes "ui/a.png", while a path such as "map/b.png" stays whole.
      std::string name = path.rfind("img_", 0) == 0 ? path.substr(slash + 1) : path;
      const bool image = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
      // A PNG has to load as a texture; for other files it is enough that they exist.
      if (image ? !engine::TextureCache::getInstance().addImage(name)
                : !engine::FileUtils::getInstance().isFileExist(name))
        missing.push_back(line);
    }
  }
}

// A line reads like "hero idle,run | red | hit": name and animations before the first bar, then
// skins, then events. The head is split at spaces, so the animation list must not contain one: of
// "idle, run" only "idle" would be checked.
TEST_P(Resources, SkeletonsWithTheirAnimationsSkinsAndEvents) {
  for (const std::string& line : lines("skeletons.txt")) {
    std::vector<std::string> fields = split(line, '|');
    std::vector<std::string> head = split(fields.at(0), ' ');
    const std::string name = head.at(0);
    engine::SkeletonData* data = engine::SkeletonData::load(name + ".json", name + ".atlas");
    if (!data) {
      missing.push_back("skeleton " + name);
      continue;
    }
    for (const auto& anim : split(head.size() > 1 ? head[1] : "", ','))
      if (!data->hasAnimation(anim)) missing.push_back(name + " animation " + anim);
    if (fields.size() > 1)
      for (const auto& skin : split(fields[1], ','))
        if (!data->hasSkin(skin)) missing.push_back(name + " skin " + skin);
    if (fields.size() > 2)
      for (const auto& event : split(fields[2], ','))
        if (!data->hasEvent(event)) missing.push_back(name + " event " + event);
  }
}

// A "group" line gives map, group and an exact object count, so an object added to or lost from
// the map fails until the list is changed. A "frame" line has its third word looked up in the
// sheets loaded by SetUp.
TEST_P(Resources, MapsWithTheirGroups) {
  for (const std::string& line : lines("maps.txt")) {
    std::vector<std::string> w = split(line, ' ');
    if (w.size() >= 4 && w[0] == "group") {
      engine::TMXTiledMap* map = engine::TMXTiledMap::create(w[1]);
      if (!map) {
        missing.push_back(line);
        continue;
      }
      std::size_t count = map->getObjectGroup(w[2]).size();
      if (count != std::stoul(w[3]))
        missing.push_back(line + " (has " + std::to_string(count) + ")");
    } else if (w.size() >= 3 && w[0] == "frame") {
      if (!engine::SpriteFrameCache::getInstance().hasSpriteFrame(w[2])) missing.push_back(line);
    } else if (w.size() >= 2 && w[0] == "image") {
      if (!engine::TextureCache::getInstance().addImage(w[1])) missing.push_back(line);
    }
  }
}

TEST_P(Resources, Sounds) {
  // The engine is torn down before and after the test, so effects preloaded in one language's run
  // do not carry over into the other.
  engine::AudioEngine::destroyInstance();
  auto& audio = engine::AudioEngine::getInstance();
  for (const std::string& line : lines("sounds.txt")) {
    const std::string file = split(line, ' ').at(0);
    // A failed load is read from the log. The count is taken anew for each sound, because messages
    // about an earlier one stay in the log and would otherwise blame the sounds after it.
    int before = log.count(engine::Msg::AudioLoad) + log.count(engine::Msg::FileNotFound);
    audio.preloadEffect(file);
    if (!engine::FileUtils::getInstance().isFileExist(file) ||
        log.count(engine::Msg::AudioLoad) + log.count(engine::Msg::FileNotFound) != before)
      missing.push_back("sound " + file);
  }
  engine::AudioEngine::destroyInstance();
}

TEST_P(Resources, DataFilesAndLayouts) {
  for (const char* file : {"skins.json", "weapon.json", "shopitem.json", "PlayerName.json",
                           "strings.json", "tipsStrings.json"}) {
    std::string text, error;
    rapidjson::Document doc;
    // The order matters: parsing needs the text, and the type is asked for only once the document
    // has parsed.
    if (!engine::FileUtils::getInstance().getContents(file, text) ||
        !engine::parseJson(text, doc, error) || !doc.IsObject())
      missing.push_back(std::string("data ") + file + " " + error);
  }
  for (const char* layout : {"LoadLayer.csb", "MainLayer.csb", "TopNode.csb", "TipsNode.csb",
                             "OpenBoxLayer.csb", "GameLayer.csb"})
    if (!engine::ui::LayoutReader::createNode(layout))
      missing.push_back(std::string("layout ") + layout);
}

// Every digit label of every layout finds a cell for each character a counter writes: the digits,
// the slash of "3/10" and the colon of a clock. A label reads a character's cell at its code minus
// the label's first character, so an atlas in any other order shows gaps ("0 10").
TEST_P(Resources, DigitLabelsHoldEveryCounterCharacter) {
  std::vector<std::string> layouts;
  for (const auto& entry :
       std::filesystem::directory_iterator(resourceRoot() + "/data_" + GetParam()))
    if (entry.path().extension() == ".csb") layouts.push_back(entry.path().string());
  ASSERT_FALSE(layouts.empty());
  int labels = 0;
  for (const std::string& path : layouts) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // These .csb layouts hold JSON text, so they can be parsed directly, without the layout
    // reader.
    rapidjson::Document doc;
    std::string error;
    ASSERT_TRUE(engine::parseJson(text.str(), doc, error)) << path << ": " << error;
    // Walks the node tree with a stack of pointers into doc instead of recursion. They stay valid
    // because doc is not changed and outlives the walk.
    std::vector<const rapidjson::Value*> todo = {&doc["root"]};
    while (!todo.empty()) {
      const rapidjson::Value& n = *todo.back();
      todo.pop_back();
      if (n.HasMember("children"))
        for (const auto& c : n["children"].GetArray()) todo.push_back(&c);
      if (std::string(n["type"].GetString()) != "TextAtlas") continue;
      ++labels;
      const std::string name = path + " " + n["name"].GetString();
      engine::Texture* atlas =
          engine::TextureCache::getInstance().addImage(n["charMap"].GetString());
      if (!atlas) {
        missing.push_back("digit atlas of " + name);
        continue;
      }
      // An atlas 360 pixels wide with items of 30 has 12 cells. Starting at '/' (code 47) they
      // cover codes 47 to 58, which is '/', the ten digits and ':'. Ten cells starting at '0'
      // would lack both '/' and ':'.
      const int cells = atlas->getPixelsWide() / n["itemWidth"].GetInt();
      const int first = static_cast<unsigned char>(n["startChar"].GetString()[0]);
      for (char c : std::string("0123456789/:"))
        if (c < first || c >= first + cells)
          missing.push_back(name + ": no cell for '" + std::string(1, c) + "'");
    }
  }
  // Without a single label the loop would have checked nothing and still passed.
  EXPECT_GT(labels, 0);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, Resources, ::testing::Values("en", "zh"));

}  // namespace
