// Tiled maps: reading orthogonal TMX files, their object groups, culled drawing, broken files,
// and the game's two maps.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/platform/headless_view.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "engine/scene/draw_node.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/tilemap/tmx_map.h"
#include "tests/support/test_env.h"

namespace engine {
namespace {

using testing_support::CapturedLog;
using testing_support::TempDir;
using testing_support::testData;
using testing_support::writeFile;

// Loads maps through TMXTiledMap::create and checks them three ways: by asking the map for its
// data, by reading pixels back from a headless view, and by matching captured log messages. A
// pixel test builds the map, hands it to show(), which sets up a new view, Director and scene,
// then calls paint() and samples the bytes with at(). File lookup, texture and sprite-frame caches
// and the Director are process-wide singletons, so the fixture resets them around each test.
// Broken input is generated from one small valid map with a single part exchanged, and the game's
// own maps run on a derived fixture with another resource root.
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Color4B kYellow{255, 255, 0, 255}, kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};
// Neither colour belongs in a finished picture of the fixture map: magenta fills the margin and
// spacing of the tile images, so it betrays a wrong cut, and the backdrop shows wherever no tile
// was drawn.
constexpr Color4B kMagenta{255, 0, 255, 255}, kBackdrop{20, 20, 20, 255};

// Owns the view that the Director points at. The Director gets a raw pointer from show(), so
// wherever both go away the Director has to go first.
class TilemapTest : public ::testing::Test {
 protected:
  // Resets before setting the root, because reset() itself puts the root back to "." and would
  // undo it.
  void SetUp() override {
    reset();
    FileUtils::getInstance().setResourceRoot(testData("tilemap"));
  }
  // The order matters: the Director still holds the raw view pointer, so it is destroyed before
  // the view. The caches are emptied next, and the pool is drained last to release the objects
  // still waiting in it.
  void TearDown() override {
    Director::destroyInstance();
    view_.reset();
    reset();
    AutoreleasePool::instance().drain();
  }
  // Static and separate from SetUp so that GameMapsTest can use it without also getting the
  // test-data root.
  static void reset() {
    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(".");
    files.setSearchPaths({});
    // Drops a reader that a test installed. The one in EveryCutAndCorruptedByteIsAMapOrAMessage
    // captures a local by reference, so it must not be called once that test body has returned.
    files.setReader(nullptr);
    SpriteFrameCache::getInstance().removeAll();
    TextureCache::getInstance().removeAll();
  }

  // Runs a scene of the frame's size (design = frame) with a dark backdrop holding `content`.
  Scene* show(Node* content, int w, int h) {
    // Ends the previous scene and Director while the old view still exists; the next line replaces
    // that view. A node that is to be shown a second time therefore needs an owner of its own
    // across this call.
    Director::destroyInstance();
    view_ = HeadlessView::create(Size(float(w), float(h)));
    Director* d = Director::getInstance();
    d->setView(view_.get());
    // With the design size equal to the frame size, one scene unit is one pixel, so the tests can
    // turn map coordinates into sample positions directly.
    d->setDesignResolutionSize(float(w), float(h), ResolutionPolicy::FixedHeight);
    auto* scene = create<Scene>();
    // The z of -100 keeps the backdrop behind the content, so its colour in the picture means that
    // nothing covered that pixel.
    scene->addChild(create<LayerColor>(kBackdrop), -100);
    scene->addChild(content);
    d->runWithScene(scene);
    // Remembered for at(), which needs the row length. Pixels from an earlier show() with another
    // width would be read wrongly.
    width_ = w;
    return scene;
  }
  std::vector<uint8_t> paint() { return view_->capture(); }
  // Rows count from the top of the picture, while scene y points upward. With a width of 64, pixel
  // (24, 8) starts at byte (8 * 64 + 24) * 4 = 2144. There is no bounds check, so x and y must lie
  // inside the frame.
  Color4B at(const std::vector<uint8_t>& px, int x, int y) const {
    const uint8_t* p = &px[(std::size_t(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  std::unique_ptr<HeadlessView> view_;
  int width_ = 0;
};

// ---- The fixture map ------------------------------------------------------------------------

TEST_F(TilemapTest, HelloMapSizesLayersTileSetsAndObjects) {
  // Set up before the load so that it catches whatever create() reports; a good map has to load
  // without a single message.
  CapturedLog log;
  TMXTiledMap* map = TMXTiledMap::create("hello.tmx");
  ASSERT_NE(map, nullptr) << log.text();
  EXPECT_TRUE(log.lines().empty()) << log.text();

  EXPECT_EQ(map->getMapSize(), Size(4, 3));
  EXPECT_EQ(map->getTileSize(), Size(16, 16));
  EXPECT_EQ(map->getContentSize(), Size(64, 48));
  EXPECT_EQ(map->getLayerNames(), (std::vector<std::string>{"ground", "marks"}));
  EXPECT_EQ(map->getObjectGroupNames(), (std::vector<std::string>{"collision", "spawn"}));
  EXPECT_EQ(map->getProperties().at("title").asString(), "hello");

  // Tile sets in id order whatever the file order; margin and spacing cut the marks image.
  ASSERT_EQ(map->getTilesets().size(), 2u);
  EXPECT_EQ(map->getTilesets()[0].name, "solid");
  EXPECT_EQ(map->getTilesets()[1].firstGid, 10u);
  // Four tiles starting at id 10 make 10 to 13 the valid ids of this set, which is why 13 is the
  // highest id looked up below.
  EXPECT_EQ(map->getTilesets()[1].tileCount, 4);

  // Layers: children at z 0 and 1, CSV and base64 data, flip bits split off.
  TMXLayer* ground = map->getLayer("ground");
  TMXLayer* marks = map->getLayer("marks");
  ASSERT_TRUE(ground && marks);
  EXPECT_EQ(ground->getParent(), map);
  EXPECT_EQ(ground->getLocalZOrder(), 0);
  EXPECT_EQ(marks->getLocalZOrder(), 1);
  EXPECT_EQ(ground->getLayerSize(), Size(4, 3));
  EXPECT_EQ(ground->getTileGIDAt(1, 0), 2u);
  EXPECT_EQ(ground->getTileGIDAt(0, 2), 1u);
  // Receives the flip bits apart from the id. A stored cell carries both in one number, so
  // comparing ids works only after they are split.
  uint32_t flags = 0;
  EXPECT_EQ(marks->getTileGIDAt(1, 0, &flags), 10u);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(marks->getTileGIDAt(0, 2, &flags), 13u);
  EXPECT_EQ(flags, kTileFlippedHorizontally);
  EXPECT_EQ(marks->getTileGIDAt(3, 2, &flags), 13u);
  EXPECT_EQ(flags, kTileFlippedVertically | kTileFlippedDiagonally);
  // Columns run from 0 to 3. An unchecked row-by-row index would land on the first cell of the
  // next row instead of giving 0, the id for no tile.
  EXPECT_EQ(marks->getTileGIDAt(4, 0), 0u);  // outside
  EXPECT_EQ(marks->getProperties().at("kind").asString(), "overlay");

  // Objects in file order (ids 5 then 2), y upward at the lower-left corner: 48 - y - height.
  const ValueMapVector& collision = map->getObjectGroup("collision");
  ASSERT_EQ(collision.size(), 2u);
  const ValueMap& wall = collision[0];
  EXPECT_EQ(wall.at("id").asInt(), 5);
  EXPECT_EQ(wall.at("name").asString(), "wall");
  EXPECT_EQ(wall.at("type").asString(), "obstacle");
  EXPECT_FLOAT_EQ(wall.at("x").asFloat(), 16);
  // The formula gives 48 - 8 - 16 = 24, so the wall's top edge is at 8 in the file, where y points
  // down.
  EXPECT_FLOAT_EQ(wall.at("y").asFloat(), 24);
  EXPECT_FLOAT_EQ(wall.at("width").asFloat(), 32);
  EXPECT_FLOAT_EQ(wall.at("height").asFloat(), 16);
  const ValueMap& unnamed = collision[1];
  EXPECT_EQ(unnamed.at("id").asInt(), 2);
  EXPECT_EQ(unnamed.at("name").asString(), "");
  EXPECT_EQ(unnamed.at("type").asString(), "");
  EXPECT_FLOAT_EQ(unnamed.at("y").asFloat(), -0.5f);  // 48 - 32 - 16.5
  EXPECT_FLOAT_EQ(unnamed.at("height").asFloat(), 16.5f);

  const ValueMapVector& spawn = map->getObjectGroup("spawn");
  ASSERT_EQ(spawn.size(), 2u);
  // A tile object stands on its TMX y and takes its tile's size.
  EXPECT_EQ(spawn[0].at("gid").asInt(), 11);
  // A tile object's y in the file is already its lower edge, so the height is not subtracted: 48 -
  // 48 = 0.
  EXPECT_FLOAT_EQ(spawn[0].at("y").asFloat(), 0);
  EXPECT_FLOAT_EQ(spawn[0].at("width").asFloat(), 16);
  // Typed properties; the editor's "class" stands in for "type"; a property never replaces x.
  const ValueMap& start = spawn[1];
  EXPECT_EQ(start.at("type").asString(), "marker");
  EXPECT_EQ(start.at("shape").asString(), "point");
  EXPECT_EQ(start.at("count").asInt(), 3);
  EXPECT_TRUE(start.at("count").isNumber());
  EXPECT_FLOAT_EQ(start.at("speed").asFloat(), 2.5f);
  EXPECT_TRUE(start.at("open").asBool());
  EXPECT_EQ(start.at("label").asString(), "go");
  EXPECT_FLOAT_EQ(start.at("x").asFloat(), 8);
  EXPECT_FLOAT_EQ(start.at("y").asFloat(), 8);

  // An unknown group gives an empty list instead of an error, which lets callers loop over a group
  // that a map may not have. hasObjectGroup tells an absent group from an empty one.
  EXPECT_TRUE(map->getObjectGroup("nothing").empty());
  EXPECT_FALSE(map->hasObjectGroup("nothing"));
  EXPECT_EQ(map->getLayer("nothing"), nullptr);
}

// Pins the edge cases of conversion: whole numbers print without a decimal point, fractions are
// cut toward zero, and text counts as a number only if the entire string is one, so "7 apples"
// gives 0 and not 7. A number too large for int is clamped to 2147483647 instead of overflowing.
TEST_F(TilemapTest, ValuesConvertBetweenNumbersAndText) {
  EXPECT_EQ(Value(12.0).asString(), "12");
  EXPECT_EQ(Value(2.5f).asString(), "2.5");
  EXPECT_FLOAT_EQ(Value("3.25").asFloat(), 3.25f);
  EXPECT_EQ(Value("-7.9").asInt(), -7);
  EXPECT_EQ(Value("7 apples").asFloat(), 0);
  EXPECT_EQ(Value(1e12).asInt(), 2147483647);
  EXPECT_TRUE(Value().isNull());
  EXPECT_EQ(Value().asString(), "");
  ValueMap m{{"a", 1}};
  EXPECT_TRUE(valueOr(m, "b").isNull());
  EXPECT_EQ(valueOr(m, "a").asInt(), 1);
}

// Every cell shows its tile: the right part of each image (no margin or spacing magenta), the
// base64 layer over the CSV one, flips as the editor shows them.
TEST_F(TilemapTest, HelloMapDrawsEveryTileWithItsFlips) {
  TMXTiledMap* map = TMXTiledMap::create("hello.tmx");
  ASSERT_NE(map, nullptr);
  show(map, 64, 48);
  std::vector<uint8_t> px = paint();

  // The bottom layer as seen, top row first. The visible tiles of the marks layer are then written
  // over a copy of it.
  const Color4B ground[3][4] = {
      {kRed, kGreen, kRed, kGreen}, {kGreen, kRed, kGreen, kRed}, {kRed, kRed, kGreen, kGreen}};
  Color4B want[3][4];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) want[r][c] = ground[r][c];
  // Marks cell (1, 0) holds id 10, the first tile of the second set, so blue replaces the green
  // ground there.
  want[0][1] = kBlue;
  want[1][2] = kYellow;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      if (r != 2 || (c != 0 && c != 3)) {
        // Samples the middle of each cell: cell (2, 1) is read at (40, 24). The two bottom corner
        // cells are left out because they hold the flipped tile, which is not one colour and is
        // checked by quarters below.
        EXPECT_EQ(at(px, c * 16 + 8, r * 16 + 8), want[r][c]) << "cell " << c << "," << r;
      }

  // Id 13 is black with a white top-left quarter. Flipped horizontally: white top-right.
  EXPECT_EQ(at(px, 12, 36), kWhite);
  EXPECT_EQ(at(px, 4, 36), kBlack);
  EXPECT_EQ(at(px, 4, 44), kBlack);
  // Flipped vertically and diagonally (a quarter turn anticlockwise): white bottom-left.
  EXPECT_EQ(at(px, 52, 44), kWhite);
  EXPECT_EQ(at(px, 52, 36), kBlack);
  EXPECT_EQ(at(px, 60, 44), kBlack);

  // Visits every pixel, not just cell middles, because wrong texture edges or gaps between tiles
  // would show as thin lines along the cell borders.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      ASSERT_NE(at(px, x, y), kMagenta) << x << "," << y;
      ASSERT_NE(at(px, x, y), kBackdrop) << x << "," << y;
    }
}

// The caller's children sit above the tiles (z 50) or below them (negative z); layer opacity and
// visibility apply to the tiles.
TEST_F(TilemapTest, ChildrenAboveAndBelowTheTileLayers) {
  TMXTiledMap* map = TMXTiledMap::create("hello.tmx");
  ASSERT_NE(map, nullptr);
  // Passes the address of the first component as pixel data, which relies on Color4B being four
  // bytes in r, g, b, a order. Scaled by 16, the one-pixel sprite covers exactly one tile.
  auto* white = create<Texture>(1, 1, &kWhite.r);
  auto* above = create<Sprite>(white);
  above->setAnchorPoint({0, 0});
  // Scene y points upward, so the top row of a 48-unit map starts at 48 - 16 = 32.
  above->setPosition(0, 32);  // the top-left cell
  above->setScale(16);
  map->addChild(above, 50);
  auto* below = create<Sprite>(white);
  below->setAnchorPoint({0, 0});
  below->setPosition(16, 32);  // the blue mark
  below->setScale(16);
  // The ground layer has z 0, so any negative z puts the sprite behind it.
  map->addChild(below, -1);
  map->getLayer("marks")->setVisible(false);
  show(map, 64, 48);
  std::vector<uint8_t> px = paint();
  EXPECT_EQ(at(px, 8, 8), kWhite);
  EXPECT_EQ(at(px, 24, 8), kGreen);   // ground covers the sprite below; the marks are hidden
  EXPECT_EQ(at(px, 40, 24), kGreen);  // no yellow mark either

  // With the ground transparent too, the cell with the lower sprite shows white and a cell without
  // one shows the backdrop. This proves that the sprite was there all along and merely covered.
  map->getLayer("ground")->setOpacity(0);
  px = paint();
  EXPECT_EQ(at(px, 24, 8), kWhite);
  EXPECT_EQ(at(px, 40, 24), kBackdrop);
}

// Only tiles that can reach the target are drawn, and none that can is left out, under scale,
// rotation and an anchored camera.
TEST_F(TilemapTest, CullingKeepsEveryVisibleTileAndDropsTheRest) {
  TMXTiledMap* map = TMXTiledMap::create("hello.tmx");
  ASSERT_NE(map, nullptr);
  // Puts the map's middle on the middle of the frame, so that scale and rotation act around that
  // point and the frame stays well inside the map.
  map->setAnchorPoint({0.5f, 0.5f});
  map->setPosition(64, 48);
  map->setScale(8);  // 512 x 384 units, far larger than the 128 x 96 frame
  map->setRotation(20);
  show(map, 128, 96);
  std::vector<uint8_t> px = paint();
  // A tile culled by mistake would leave a hole showing the backdrop, so this is the check for
  // culling too much; the count below is the check for culling too little.
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 128; ++x) ASSERT_NE(at(px, x, y), kBackdrop) << x << "," << y;
  // The count belongs to the last paint, so it is read after paint() and before the map moves.
  const int ground = map->getLayer("ground")->getDrawnTileCount();
  EXPECT_GT(ground, 0);
  // The layer has 4 x 3 = 12 tiles, each 128 pixels wide at this scale, so a frame of 128 x 96
  // cannot touch them all.
  EXPECT_LT(ground, 12);

  map->setRotation(0);
  // The scaled map reaches 256 units to each side of its anchor, so its right edge lies at -1000 +
  // 256 = -744.
  map->setPosition(-1000, 48);  // entirely off screen
  // The picture is not needed; painting brings the drawn-tile counts up to date.
  paint();
  EXPECT_EQ(map->getLayer("ground")->getDrawnTileCount(), 0);
  EXPECT_EQ(map->getLayer("marks")->getDrawnTileCount(), 0);
}

// The tile set image is looked for next to the map first, then through the search paths.
TEST_F(TilemapTest, TileSetImageNextToTheMapThenThroughSearchPaths) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("maps"));
  std::filesystem::create_directories(dir.file("img"));
  std::filesystem::copy_file(testData("tilemap/solid.png"), dir.file("img/solid.png"));
  std::string text =
      R"(<map orientation="orthogonal" width="1" height="1" tilewidth="16" tileheight="16">
 <tileset firstgid="1" name="s" tilewidth="16" tileheight="16"><image source="solid.png"/></tileset>
 <layer name="g" width="1" height="1"><data encoding="csv">2</data></layer></map>)";
  ASSERT_TRUE(writeFile(dir.file("maps/a.tmx"), text));
  FileUtils::getInstance().setResourceRoot(dir.path());
  // Relative to the resource root set just above. There is no image beside a.tmx yet, so the first
  // load has to fall back to this folder.
  FileUtils::getInstance().setSearchPaths({"img"});
  TMXTiledMap* a = TMXTiledMap::create("maps/a.tmx");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getTilesets()[0].imagePath, dir.file("img/solid.png"));

  // Now both places hold a solid.png, and the reported path tells which one was taken. The
  // different picture behind the name does not matter to the check.
  std::filesystem::copy_file(testData("tilemap/marks.png"), dir.file("maps/solid.png"));
  ASSERT_TRUE(writeFile(dir.file("maps/b.tmx"), text));
  TMXTiledMap* b = TMXTiledMap::create("maps/b.tmx");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->getTilesets()[0].imagePath, dir.file("maps/solid.png"));
}

// ---- Broken files -----------------------------------------------------------------------------

// A small valid map, one element per line: line 2 <map>, 3 <tileset>, 4 <layer>, 5 <objectgroup>.
struct Parts {
  std::string map =
      R"(orientation="orthogonal" width="2" height="2" tilewidth="16" tileheight="16")";
  std::string tileset = R"(firstgid="1" name="solid" tilewidth="16" tileheight="16")";
  std::string image = R"(source="solid.png")";
  std::string layer =
      R"(<layer name="g" width="2" height="2"><data encoding="csv">1,2,2,1</data></layer>)";
  std::string objects = R"(<object id="1" x="1" y="2" width="3" height="4"/>)";
  std::string text() const {
    return "<?xml version=\"1.0\"?>\n<map " + map + ">\n <tileset " + tileset + "><image " + image +
           "/></tileset>\n " + layer + "\n <objectgroup name=\"o\">" + objects +
           "</objectgroup>\n</map>\n";
  }
};

// Takes a pointer to the member to replace, so a case changes one part and the others stay valid.
// The value replaces the whole part: an attribute it leaves out is absent from the file, which is
// how the "no height" case works.
Parts with(std::string Parts::*part, std::string value) {
  Parts p;
  p.*part = std::move(value);
  return p;
}

// The extra text goes straight behind the closing quote of the encoding, so it must begin with a
// space. Four base64 characters carry three bytes and a tile id takes four bytes, so 16 characters
// give 12 bytes, or 3 tiles, one fewer than the 2 x 2 layer needs.
std::string base64Layer(const std::string& data, const char* extra = "") {
  return std::string(R"(<layer name="g" width="2" height="2"><data encoding="base64")") + extra +
         ">" + data + "</data></layer>";
}

TEST_F(TilemapTest, BrokenFilesAreNamedWithTheLineAndTheFault) {
  // One broken file and the message it must cause. The id tells the kind of fault, the fragment
  // its place and cause.
  struct Case {
    const char* name;
    std::string text;
    Msg id;
    const char* fragment;  // in the message, besides the file name
  };
  const std::string good = Parts().text();
  // Layer cells run row by row, so in "1,2,3,1" the id 3 is entry index 2, which is column 0 of
  // row 1. The image holds two tiles and the set starts at 1, hence the range 1..2 in that
  // message. The compressed case exists only in builds without zlib; with zlib,
  // CompressedLayersWithZlib takes its place.
  const Case cases[] = {
      {"empty", "", Msg::ParseError, "empty"},
      {"blank", " \n\t\n", Msg::ParseError, "empty"},
      {"not XML", "tiles, tiles", Msg::ParseError, "not well-formed XML"},
      {"truncated", good.substr(0, good.size() / 2), Msg::ParseError, "not well-formed XML"},
      {"not a map", "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"/>", Msg::FormatError,
       "line 2: not a tiled map"},
      {"isometric",
       with(&Parts::map,
            R"(orientation="isometric" width="2" height="2" tilewidth="16" tileheight="16")")
           .text(),
       Msg::FormatError, "line 2: orientation 'isometric'"},
      {"infinite",
       with(&Parts::map, R"(infinite="1" width="2" height="2" tilewidth="16" tileheight="16")")
           .text(),
       Msg::FormatError, "infinite"},
      {"zero width",
       with(&Parts::map, R"(width="0" height="2" tilewidth="16" tileheight="16")").text(),
       Msg::FormatError, "line 2: <map> width '0'"},
      {"negative height",
       with(&Parts::map, R"(width="2" height="-3" tilewidth="16" tileheight="16")").text(),
       Msg::FormatError, "height '-3'"},
      {"huge",
       with(&Parts::map, R"(width="5000" height="5000" tilewidth="16" tileheight="16")").text(),
       Msg::FormatError, "width '5000' is not a whole number from 1 to 4096"},
      {"tile width not a number",
       with(&Parts::map, R"(width="2" height="2" tilewidth="wide" tileheight="16")").text(),
       Msg::FormatError, "tilewidth 'wide'"},
      {"no height", with(&Parts::map, R"(width="2" tilewidth="16" tileheight="16")").text(),
       Msg::FormatError, "<map> has no 'height'"},
      {"csv too short",
       with(&Parts::layer,
            R"(<layer name="g" width="2" height="2"><data encoding="csv">1,2,2</data></layer>)")
           .text(),
       Msg::FormatError, "line 4: layer 'g' holds 3 tiles, its size 2 x 2 needs 4"},
      {"csv too long",
       with(&Parts::layer,
            R"(<layer name="g" width="2" height="2"><data encoding="csv">1,2,2,1,1</data></layer>)")
           .text(),
       Msg::FormatError, "holds 5 tiles"},
      {"csv word",
       with(
           &Parts::layer,
           R"(<layer name="g" width="2" height="2"><data encoding="csv">1,grass,2,1</data></layer>)")
           .text(),
       Msg::FormatError, "'grass' at entry 2 is not a tile id"},
      {"csv empty entry",
       with(&Parts::layer,
            R"(<layer name="g" width="2" height="2"><data encoding="csv">1,,2,1</data></layer>)")
           .text(),
       Msg::FormatError, "entry 2 of the CSV data is empty"},
      {"base64 bad character", with(&Parts::layer, base64Layer("AQAAAA!AAAAAgAAAAEAAAA=")).text(),
       Msg::FormatError, "line 4: layer 'g': bad base64 data (character '!'"},
      {"base64 cut inside a group",
       with(&Parts::layer, base64Layer("AQAAAAIAAAACAAAAAQAAA")).text(), Msg::FormatError,
       "bad base64"},
      {"base64 too short", with(&Parts::layer, base64Layer("AQAAAAIAAAACAAAA")).text(),
       Msg::FormatError, "holds 3 tiles"},
#ifndef STORMCIRCUIT_HAVE_ZLIB
      {"compressed",
       with(&Parts::layer, base64Layer("eJxjZGBgYAJiZiBmBAAAKAAD", R"( compression="zlib")"))
           .text(),
       Msg::FormatError, "compressed layers are not supported (compression 'zlib')"},
#endif
      {"unknown encoding",
       with(&Parts::layer,
            R"(<layer name="g" width="2" height="2"><data encoding="hex">01</data></layer>)")
           .text(),
       Msg::FormatError, "encoding 'hex'"},
      {"layer without data",
       with(&Parts::layer, R"(<layer name="g" width="2" height="2"/>)").text(), Msg::FormatError,
       "layer 'g' has no <data>"},
      {"id beyond every tile set",
       with(&Parts::layer,
            R"(<layer name="g" width="2" height="2"><data encoding="csv">1,2,3,1</data></layer>)")
           .text(),
       Msg::FormatError, "tile id 3 at column 0, row 1 belongs to no tile set (ids: 1..2)"},
      {"missing tile-set image", with(&Parts::image, R"(source="gone.png")").text(),
       Msg::FileNotFound, "line 3: tile set 'solid': image 'gone.png' not found"},
      {"tile-set image not an image", with(&Parts::image, R"(source="text.png")").text(),
       Msg::TextureLoad, "image 'text.png' cannot be loaded"},
      {"external tile set", with(&Parts::tileset, R"(firstgid="1" source="solid.tsx")").text(),
       Msg::FormatError, "external tile set 'solid.tsx'"},
      {"more tiles than the image holds",
       with(&Parts::tileset,
            R"(firstgid="1" name="solid" tilewidth="16" tileheight="16" tilecount="9")")
           .text(),
       Msg::FormatError, "has 9 tiles but its image 'solid.png' holds only 2"},
      {"object x not a number", with(&Parts::objects, R"(<object id="1" x="left" y="2"/>)").text(),
       Msg::FormatError, "line 5: object 1 in group 'o': x 'left' is not a number"},
      {"object y empty", with(&Parts::objects, R"(<object id="1" x="1" y=""/>)").text(),
       Msg::FormatError, "y '' is not a number"},
      {"object negative size",
       with(&Parts::objects, R"(<object id="1" x="1" y="1" width="-4"/>)").text(), Msg::FormatError,
       "negative size"},
      {"object far out", with(&Parts::objects, R"(<object id="1" x="1e300" y="1"/>)").text(),
       Msg::FormatError, "x '1e300' is out of range"},
      {"object too tall",
       with(&Parts::objects, R"(<object id="1" x="1" y="1" height="1e308"/>)").text(),
       Msg::FormatError, "height '1e308' is out of range"},
      {"group offset far out",
       with(
           &Parts::layer,
           R"(<group offsetx="-1e39"><layer name="g"><data encoding="csv">1,2,2,1</data></layer></group>)")
           .text(),
       Msg::FormatError, "group: offsetx '-1e39' is out of range"},
      {"int property not a number",
       with(
           &Parts::objects,
           R"(<object id="1" x="1" y="1"><properties><property name="n" type="int" value="many"/></properties></object>)")
           .text(),
       Msg::FormatError, "property 'n' (int) 'many' is not a number"},
  };
  TempDir dir;
  std::filesystem::copy_file(testData("tilemap/solid.png"), dir.file("solid.png"));
  // A file that exists but is no picture, so that a failed load (TextureLoad) is told apart from a
  // failed search (FileNotFound).
  ASSERT_TRUE(writeFile(dir.file("text.png"), "not a picture"));
  FileUtils::getInstance().setResourceRoot(dir.path());
  ASSERT_TRUE(writeFile(dir.file("good.tmx"), good));
  // The control: the unchanged map loads from this folder, so a rejection below comes from the
  // exchanged part and not from the setup.
  ASSERT_NE(TMXTiledMap::create("good.tmx"), nullptr);

  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own file name, which the message must contain.
    const std::string file = "bad" + std::to_string(n++) + ".tmx";
    ASSERT_TRUE(writeFile(dir.file(file), c.text));
    // A new capture per case, so that a message from an earlier case cannot satisfy this one.
    CapturedLog log;
    EXPECT_EQ(TMXTiledMap::create(file), nullptr);
    // One single message has to carry the id, the fragment and the file name. The three spread
    // over several messages do not count.
    bool found = false;
    for (const auto& line : log.lines())
      found |= line.id == c.id && line.text.find(c.fragment) != std::string::npos &&
               line.text.find(file) != std::string::npos;
    EXPECT_TRUE(found) << "wanted " << msgName(c.id) << " with '" << c.fragment << "', got:\n"
                       << log.text();
  }

  CapturedLog log;
  EXPECT_EQ(TMXTiledMap::create("absent.tmx"), nullptr);
  // Exactly one, so the failure is not reported a second time further up.
  EXPECT_EQ(log.count(Msg::FileNotFound), 1) << log.text();
}

// Whatever a cut or a corrupted byte does to a good file, the loader answers with a map or with
// null and a message, never a crash.
TEST_F(TilemapTest, EveryCutAndCorruptedByteIsAMapOrAMessage) {
  std::string good;
  // Read before the root moves to the temporary folder, since hello.tmx is found under the
  // fixture's root.
  ASSERT_TRUE(FileUtils::getInstance().getContents("hello.tmx", good));
  TempDir dir;
  for (const char* png : {"solid.png", "marks.png"})
    std::filesystem::copy_file(testData(std::string("tilemap/") + png), dir.file(png));
  FileUtils::getInstance().setResourceRoot(dir.path());
  std::vector<std::string> variants;
  // Gives four variants per byte: the file cut off before it, starting with the empty file, and
  // three copies with that byte replaced. Inside base64 data '!' is an illegal character, while
  // '9' and '-' also turn numbers into other numbers, negative ones or nonsense.
  for (std::size_t i = 0; i < good.size(); ++i) {
    variants.push_back(good.substr(0, i));
    for (char c : {'!', '9', '-'}) {
      std::string v = good;
      v[i] = c;
      variants.push_back(v);
    }
  }
  // One file on disk; its contents come from the variant being tried.
  ASSERT_TRUE(writeFile(dir.file("v.tmx"), good));
  const std::string* current = nullptr;
  // Captures the pointer by reference, so moving it to the next variant is enough and the reader
  // stays installed. It ignores the path and must not be called while the pointer is still null.
  FileUtils::getInstance().setReader([&](const std::string&, std::string& out) {
    out = *current;
    return true;
  });
  int loaded = 0;
  for (const std::string& text : variants) {
    current = &text;
    CapturedLog log;
    TMXTiledMap* map = TMXTiledMap::create("v.tmx");
    if (map) {
      ++loaded;
    } else {
      // An assertion, so the first silent rejection ends the test and prints the text that caused
      // it.
      ASSERT_FALSE(log.lines().empty()) << "rejected without a message:\n" << text;
    }
    // Releases this round's map before the next one. Otherwise thousands of maps would pile up
    // until TearDown; the pointer is not used after this.
    AutoreleasePool::instance().drain();
  }
  // Guards the test itself: if every variant were refused, for instance because the images were
  // not found, the loop above would still pass.
  EXPECT_GT(loaded, 0);
}

#ifdef STORMCIRCUIT_HAVE_ZLIB
// With zlib in the build, zlib and gzip layer data read like plain base64; a broken stream is
// named.
TEST_F(TilemapTest, CompressedLayersWithZlib) {
  TempDir dir;
  std::filesystem::copy_file(testData("tilemap/solid.png"), dir.file("solid.png"));
  FileUtils::getInstance().setResourceRoot(dir.path());
  struct Case {
    const char* compression;
    const char* data;
    bool loads;
  };
  // The third string is the beginning of the first one, so the stream breaks off early and must be
  // refused instead of giving a partly filled layer.
  const Case cases[] = {{"zlib", "eJxjZGBgYIJiRiAGAABMAAc=", true},
                        {"gzip", "H4sIAAAAAAACA2NkYGBggmJGIAYAQyRxVBAAAAA=", true},
                        {"zlib", "eJxjZGBgYIJiRiA=", false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    Parts parts;
    parts.layer =
        base64Layer(c.data, (std::string(" compression=\"") + c.compression + "\"").c_str());
    const std::string file = "z" + std::to_string(n++) + ".tmx";
    ASSERT_TRUE(writeFile(dir.file(file), parts.text()));
    CapturedLog log;
    TMXTiledMap* map = TMXTiledMap::create(file);
    if (!c.loads) {
      EXPECT_EQ(map, nullptr);
      EXPECT_TRUE(log.contains("data is broken")) << log.text();
      continue;
    }
    ASSERT_NE(map, nullptr) << log.text();
    TMXLayer* g = map->getLayer("g");
    // The same four ids, 1, 2, 2, 1, as in the plain CSV layer of Parts, read row by row.
    EXPECT_EQ(g->getTileGIDAt(0, 0), 1u);
    EXPECT_EQ(g->getTileGIDAt(1, 0), 2u);
    EXPECT_EQ(g->getTileGIDAt(0, 1), 2u);
    EXPECT_EQ(g->getTileGIDAt(1, 1), 1u);
  }
}
#endif

// ---- The game's maps --------------------------------------------------------------------------

class GameMapsTest : public TilemapTest {
 protected:
  // Does not call the base SetUp, which would point the root at the test data. The skip leaves
  // this function at once, and the base TearDown still cleans up.
  void SetUp() override {
    reset();
    root_ = testing_support::resourceRoot();
    if (!std::filesystem::exists(root_ + "/map/prepare.tmx") ||
        !std::filesystem::exists(root_ + "/map/fight.tmx"))
      GTEST_SKIP() << "res/map/prepare.tmx or fight.tmx has not been generated yet";
    FileUtils::getInstance().setResourceRoot(root_);
    FileUtils::getInstance().setSearchPaths({"map"});
  }

  // The map with its scenery sprites and the obstacle (red) and grass (green) outlines drawn over
  // it, for looking at.
  static void decorate(TMXTiledMap* map) {
    auto* actors = create<Node>();
    map->addChild(actors, 50);
    const float tile = map->getTileSize().width;
    for (const ValueMap& o : map->getObjectGroup("dynamic")) {
      Sprite* s = createSpriteWithFrameName(o.at("name").asString());
      s->setAnchorPoint({0, 0});
      // Moves the sprite to the lower-left corner of the cell that holds the object: with tiles of
      // 20 units, x 47 becomes 40.
      s->setPosition(std::floor(o.at("x").asFloat() / tile) * tile,
                     std::floor(o.at("y").asFloat() / tile) * tile);
      // Sprites lower on the screen overlap those higher up: y 100 gives 1000 - 5 = 995, y 400
      // gives 980. The outlines at 5000 stay above both.
      actors->addChild(s, 1000 + int(-s->getPositionY() / 20));
    }
    auto* lines = create<DrawNode>();
    actors->addChild(lines, 5000);
    // The fight map need not have a "gun" group; an unknown group is empty and the loop draws
    // nothing for it.
    for (const char* group : {"collision", "grass", "gun"})
      for (const ValueMap& o : map->getObjectGroup(group)) {
        Vec2 p(o.at("x").asFloat(), o.at("y").asFloat());
        // Points and very small objects would be invisible, so each outline is at least 20 units
        // in both directions.
        Vec2 q = p + Vec2(std::max(o.at("width").asFloat(), 20.0f),
                          std::max(o.at("height").asFloat(), 20.0f));
        const std::string g = group;
        Color4B c = g == "collision" ? Color4B{255, 40, 40, 255}
                    : g == "grass"   ? Color4B{40, 255, 40, 255}
                                     : Color4B{255, 230, 0, 255};
        lines->drawRect(p, q, c, 3);
      }
  }

  std::string root_;
};

TEST_F(GameMapsTest, BothMapsLoadWithTheGroupsTheGameReads) {
  // Has to come before the maps, because the names in the "dynamic" group are looked up among
  // these frames below.
  ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("map/dynamic.plist"));
  for (const char* file : {"map/prepare.tmx", "map/fight.tmx"}) {
    SCOPED_TRACE(file);
    CapturedLog log;
    TMXTiledMap* map = TMXTiledMap::create(file);
    ASSERT_NE(map, nullptr) << log.text();
    EXPECT_TRUE(log.lines().empty()) << log.text();
    const Size tile = map->getTileSize();
    EXPECT_EQ(tile.width, tile.height) << "the game takes tiles as square";
    const Size units(map->getMapSize().width * tile.width, map->getMapSize().height * tile.height);
    std::vector<const char*> groups = {"collision", "grass", "dynamic"};
    if (std::string(file) == "map/prepare.tmx") groups.push_back("gun");
    for (const char* g : groups) {
      SCOPED_TRACE(g);
      ASSERT_TRUE(map->hasObjectGroup(g));
      EXPECT_FALSE(map->getObjectGroup(g).empty());
      for (const ValueMap& o : map->getObjectGroup(g)) {
        // Checked with an assertion first, because at() on an absent key would throw and hide
        // which key it was.
        for (const char* key : {"x", "y", "width", "height", "name"})
          ASSERT_EQ(o.count(key), 1u) << key;
        const float x = o.at("x").asFloat(), y = o.at("y").asFloat();
        EXPECT_TRUE(x >= 0 && y >= 0 && x + o.at("width").asFloat() <= units.width &&
                    y + o.at("height").asFloat() <= units.height)
            << "object " << o.at("id").asInt() << " at " << x << "," << y << " leaves the map";
        // In this group the object's name is also the name of its sprite frame, which decorate()
        // uses to create the sprite.
        if (std::string(g) == "dynamic") {
          EXPECT_TRUE(SpriteFrameCache::getInstance().hasSpriteFrame(o.at("name").asString()))
              << "'" << o.at("name").asString() << "' is not a frame of map/dynamic.plist";
        }
      }
    }
  }
}

TEST_F(GameMapsTest, ScreenshotsOfBothMaps) {
  ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("map/dynamic.plist"));
  // The whole prepare map, a quarter of its size.
  TMXTiledMap* prepare = TMXTiledMap::create("map/prepare.tmx");
  ASSERT_NE(prepare, nullptr);
  decorate(prepare);
  const Size p = prepare->getContentSize();
  auto* backdrop = createSpriteWithFile("bg_prepare.png");
  backdrop->setPosition(p.width / 2, p.height / 2);
  prepare->addChild(backdrop);
  // The frame in show() is a quarter of the content size as well, so the whole map fits it
  // exactly.
  prepare->setScale(0.25f);
  show(prepare, int(p.width / 4), int(p.height / 4));
  EXPECT_TRUE(view_->saveScreenshot("/tmp/tilemap_prepare.png"));

  // The middle of the battle map as the camera shows it: scale 0.8, anchored on the player.
  TMXTiledMap* fight = TMXTiledMap::create("map/fight.tmx");
  ASSERT_NE(fight, nullptr);
  decorate(fight);
  // show() destroys the Director together with the first scene, and removeFromParent() drops the
  // scene's hold on the map. Without this reference the map could be gone before the second
  // picture.
  RefPtr<TMXTiledMap> keep(fight);  // shown in two scenes
  fight->setAnchorPoint({0.5f, 0.5f});
  // Half of the 1136 x 640 frame, so the anchor point sits in the middle of the picture.
  fight->setPosition(568, 320);
  fight->setScale(0.8f);
  show(fight, 1136, 640);
  EXPECT_TRUE(view_->saveScreenshot("/tmp/tilemap_fight.png"));
  for (const std::string& name : fight->getLayerNames()) {
    const int drawn = fight->getLayer(name)->getDrawnTileCount();
    // At scale 0.8 the frame shows 1136 / 0.8 = 1420 by 640 / 0.8 = 800 units. For tiles of 60
    // units that is 24 columns and 14 rows, rounded up, and one more on each side makes 26 x 16 =
    // 416. Smaller tiles would need a larger bound.
    EXPECT_LE(drawn, 26 * 16) << name;  // the 1420 x 800 units in view, one cell of slack a side
  }
  // The lower bound catches culling that is too eager, which the upper bound alone would let pass.
  EXPECT_GT(fight->getLayer("ground")->getDrawnTileCount(), 300);

  // And the whole battle map, small.
  fight->removeFromParent();
  fight->setAnchorPoint({0, 0});
  fight->setPosition(0, 0);
  // A 600 x 600 frame at scale 0.1 covers 6000 x 6000 units, starting at the map's lower-left
  // corner.
  fight->setScale(0.1f);
  show(fight, 600, 600);
  EXPECT_TRUE(view_->saveScreenshot("/tmp/tilemap_fight_overview.png"));
}

}  // namespace
}  // namespace engine
