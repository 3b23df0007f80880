// Players' battle maps: what stops a map from carrying a battle and what of it is left aside; a
// checked map then carries the battle with its own size and obstacles.
#include "game/world/BattleMapCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"
#include "tests/support/game_env.h"
#include "tests/support/test_env.h"

namespace game {
namespace {

using testing_support::TempDir;
using testing_support::writeFile;

// A map of w x h cells of 60 x cellHeight (no tiles) holding `body` (object groups in TMX form).
std::string mapText(int w, int h, const std::string& body, const char* orientation = "orthogonal",
                    int cellHeight = 60) {
  return std::string("<map orientation=\"") + orientation + "\" width=\"" + std::to_string(w) +
         "\" height=\"" + std::to_string(h) + "\" tilewidth=\"60\" tileheight=\"" +
         std::to_string(cellHeight) + "\">\n" + body + "\n</map>\n";
}

bool mentions(const std::vector<std::string>& lines, const std::string& fragment) {
  for (const std::string& l : lines)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

TEST(BattleMapCheckTest, EachFaultIsNamedAndGoodMapsPass) {
  testing_support::GameEnv env;
  TempDir dir;
  struct Case {
    const char* name;
    std::string text;
    const char* problem;  // "" when the map can be played
  };
  const std::string wall = R"(<objectgroup name="collision"><object id="7" x="2000" y="2000" width="60" height="60"/></objectgroup>)";
  const Case cases[] = {
      {"plain", mapText(64, 64, wall), ""},
      {"not square", mapText(64, 70, wall), "a battle map is square"},
      {"cells not square", mapText(64, 64, "", "orthogonal", 50),
       "a battle map's cells are square"},
      {"isometric", mapText(64, 64, "", "isometric"), "orthogonal maps"},
      {"unknown group", mapText(64, 64, R"(<objectgroup name="spawn"/>)"), "object group \"spawn\""},
      {"obstacle outside",
       mapText(64, 64, R"(<objectgroup name="collision"><object id="3" x="3800" y="10" width="100" height="10"/></objectgroup>)"),
       "obstacles 3 of group \"collision\" lie outside"},
      {"spawn area covered",
       mapText(64, 64, R"(<objectgroup name="collision"><object id="1" x="1300" y="1300" width="1240" height="1240"/></objectgroup>)"),
       "no spawn points"},
      {"too small", mapText(45, 45, ""), "no spawn points: the spawn area (the map less 1350 units on each side) is empty"},
      {"too small for 30", mapText(48, 48, ""), "too small for 30 roles"},
      {"scenery without a name",
       mapText(64, 64, R"(<objectgroup name="dynamic"><object id="4" x="1" y="1"/></objectgroup>)"),
       "scenery objects 4"},
      {"broken file", "<map", "not well-formed XML"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.file("m" + std::to_string(n++) + ".tmx");
    ASSERT_TRUE(writeFile(file, c.text));
    const BattleMapReport r = checkBattleMap(file);
    if (!*c.problem) {
      EXPECT_TRUE(r.playable()) << (r.problems.empty() ? "" : r.problems[0]);
      continue;
    }
    EXPECT_FALSE(r.playable());
    EXPECT_TRUE(mentions(r.problems, c.problem)) << (r.problems.empty() ? "none" : r.problems[0]);
  }

  // The game's own battle map and the starting map for players can be played.
  for (const char* name : {"map/fight.tmx", "map/starter/starter.tmx"}) {
    SCOPED_TRACE(name);
    const BattleMapReport r = checkBattleMap(name);
    EXPECT_TRUE(r.playable()) << (r.problems.empty() ? "" : r.problems[0]);
  }
}

TEST(BattleMapCheckTest, WhatIsLeftAsideIsListed) {
  testing_support::GameEnv env;
  TempDir dir;
  const std::string file = dir.file("m.tmx");
  ASSERT_TRUE(writeFile(file, mapText(64, 64, R"(<properties><property name="author" value="me"/></properties>
<objectgroup name="collision">
 <object id="1" x="100" y="100" width="60" height="60" rotation="30"/>
 <object id="2" x="200" y="100"><polygon points="0,0 10,0 10,10"/></object>
</objectgroup>
<objectgroup name="grass"><object id="5" x="400" y="100" width="60" height="60"><ellipse/></object></objectgroup>)")));
  const BattleMapReport r = checkBattleMap(file);
  EXPECT_TRUE(r.playable()) << (r.problems.empty() ? "" : r.problems[0]);
  EXPECT_TRUE(mentions(r.ignored, "the rotation of objects 1"));
  EXPECT_TRUE(mentions(r.ignored, "objects 2 are points, polygons"));
  EXPECT_TRUE(mentions(r.ignored, "ellipses 5 count as their bounding rectangles"));
  EXPECT_TRUE(mentions(r.ignored, "the map's custom properties"));
}

// A chosen map carries the battle: its size sets the spawn area and the first safe circle, its
// obstacles block; the prepare area keeps the game's own map.
TEST(BattleMapCheckTest, AChosenMapCarriesTheBattle) {
  testing_support::GameEnv env;
  env.startEmptyScene();
  GameMap::setBattleMapFile("map/starter/starter.tmx");
  SpriteManager* world = SpriteManager::getInstance();
  world->clearAllData();
  GameMap* battle = GameMap::createGameMap(GameMap::kBattleMap);
  ASSERT_NE(battle, nullptr);
  EXPECT_EQ(battle->getMapFile(), "map/starter/starter.tmx");
  EXPECT_EQ(battle->getMapSize(), engine::Size(3840, 3840));
  EXPECT_FLOAT_EQ(world->getSafeCenterRadius(), float(3840 * 0.5 * 1.415));
  EXPECT_EQ(world->getSafeCenterPoint(), engine::Vec2(1920, 1920));
  EXPECT_GE(battle->getZhangaiRects().size(), 4u);  // the water around the island at least
  // The minimap pictures the map's own tiles: water at the edge, grass in the middle.
  engine::Texture* picture = battle->getMinimapPicture(64);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->getPixelsWide(), 64);
  const engine::Color4B edge = picture->pixelAt(1, 1), middle = picture->pixelAt(20, 20);
  EXPECT_GT(edge.b, edge.g);
  EXPECT_GT(middle.g, middle.b);
  EXPECT_EQ(battle->getMinimapPicture(64), picture);
  for (int i = 0; i < 50; ++i) {
    const engine::Vec2 p = world->getRandomPos(true);
    EXPECT_GE(p.x, GameMap::kBattleSpawnMargin);
    EXPECT_LE(p.x, 3840 - GameMap::kBattleSpawnMargin);
  }
  world->clearAllData();
  GameMap* prepare = GameMap::createGameMap(GameMap::kPrepareMap);
  ASSERT_NE(prepare, nullptr);
  EXPECT_EQ(prepare->getMapFile(), "map/prepare.tmx");
  EXPECT_EQ(prepare->getMinimapPicture(64), nullptr);
  GameMap::setBattleMapFile("");
  EXPECT_EQ(GameMap::getBattleMapFile(), "map/fight.tmx");
  world->clearAllData();
  GameMap* own = GameMap::createGameMap(GameMap::kBattleMap);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->getMinimapPicture(64), nullptr);  // the game's island has its drawn picture
}

}  // namespace
}  // namespace game
