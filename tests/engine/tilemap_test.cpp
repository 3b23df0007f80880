// Tiled maps: reading orthogonal TMX files, their object groups, culled drawing, broken files,
// and the game's two maps.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

// Pixels are compared with these exactly, so the fixture images hold flat colours. kBackdrop
// matches none of the tile colours, not even kBlack, so a pixel that shows it was covered by no
// tile.
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Color4B kYellow{255, 255, 0, 255}, kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};
constexpr Color4B kMagenta{255, 0, 255, 255}, kBackdrop{20, 20, 20, 255};

// Tests share process-wide singletons (director, caches, file settings), so each one starts and
// ends by putting them back. The usual path is to create a map, hand it to show(), call paint()
// and read single pixels with at().
class TilemapTest : public ::testing::Test {
 protected:
  // reset() points the resource root at ".", so the fixture folder has to be set after it. In the
  // other order every map name would be looked up in the working directory.
  void SetUp() override {
    reset();
    FileUtils::getInstance().setResourceRoot(testData("tilemap"));
  }
  // The director was handed a bare pointer to view_, so it goes before the view does. The pool is
  // drained last, so nothing created by one test is still waiting in it when the next begins.
  void TearDown() override {
    Director::destroyInstance();
    view_.reset();
    reset();
    AutoreleasePool::instance().drain();
  }
  // Clears what one test could leave behind for the next: root, search paths, reader and both
  // caches. It is static and touches no member, so it can run before a view exists and after it is
  // gone.
  static void reset() {
    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(".");
    files.setSearchPaths({});
    // Some tests install a reader that captures their local variables by reference. Those locals
    // are gone once the test body returns, so the reader must be dropped before anything else
    // reads a file.
    files.setReader(nullptr);
    SpriteFrameCache::getInstance().removeAll();
    TextureCache::getInstance().removeAll();
  }

  // Runs a scene of the frame's size (design = frame) with a dark backdrop holding `content`.
  Scene* show(Node* content, int w, int h) {
    // A second call in one test replaces the whole stage. The old director still points at the old
    // view, so it is destroyed before view_ is assigned and the previous view freed. Content that
    // is to appear in both scenes needs a reference held by the caller.
    Director::destroyInstance();
    view_ = HeadlessView::create(Size(float(w), float(h)));
    Director* d = Director::getInstance();
    d->setView(view_.get());
    // With the design size equal to the frame, one scene unit is one pixel. That is what lets the
    // tests work out sample points directly from cell sizes and object positions.
    d->setDesignResolutionSize(float(w), float(h), ResolutionPolicy::FixedHeight);
    auto* scene = create<Scene>();
    // Content is added at the default z and maps put their own children as low as -1, so -100
    // keeps the backdrop behind all of it.
    scene->addChild(create<LayerColor>(kBackdrop), -100);
    scene->addChild(content);
    d->runWithScene(scene);
    // at() needs the row length of the frame, which the captured bytes do not carry.
    width_ = w;
    return scene;
  }
  // Draws the current scene and returns its pixels, four bytes each. It can be called again after
  // a change to the nodes without building a new scene, and drawing also refreshes the layers'
  // drawn-tile counts.
  std::vector<uint8_t> paint() { return view_->capture(); }
  // Reads pixel (x, y) with row 0 at the top, while node positions count y upward. In a 64 wide
  // frame, (8, 8) starts at byte (8 * 64 + 8) * 4 = 2080. The pixels must come from the scene
  // shown last, because width_ is that scene's, and the point must lie inside the frame.
  Color4B at(const std::vector<uint8_t>& px, int x, int y) const {
    const uint8_t* p = &px[(std::size_t(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  // Owned here and only lent to the director, so it must outlive the director that uses it.
  std::unique_ptr<HeadlessView> view_;
  int width_ = 0;
};

// ---- The fixture map ------------------------------------------------------------------------

TEST_F(TilemapTest, HelloMapSizesLayersTileSetsAndObjects) {
  // The log is captured before the load so that its messages land here. A good map must load
  // without writing a single line, not merely return non-null.
  CapturedLog log;
  TMXTiledMap* map = TMXTiledMap::create("hello.tmx");
  ASSERT_NE(map, nullptr) << log.text();
  EXPECT_TRUE(log.lines().empty()) << log.text();

  EXPECT_EQ(map->getMapSize(), Size(4, 3));
  EXPECT_EQ(map->getTileSize(), Size(16, 16));
  // The content size is cells times tile size: 4 * 16 = 64 by 3 * 16 = 48. The 48 is also the
  // height from which object positions are turned upward below.
  EXPECT_EQ(map->getContentSize(), Size(64, 48));
  EXPECT_EQ(map->getLayerNames(), (std::vector<std::string>{"ground", "marks"}));
  EXPECT_EQ(map->getObjectGroupNames(), (std::vector<std::string>{"collision", "spawn"}));
  EXPECT_EQ(map->getProperties().at("title").asString(), "hello");

  // Tile sets in id order whatever the file order; margin and spacing cut the marks image.
  ASSERT_EQ(map->getTilesets().size(), 2u);
  EXPECT_EQ(map->getTilesets()[0].name, "solid");
  // The set "marks" starts at 10 and holds four tiles, so it owns ids 10 to 13. Ids need not
  // follow on from the set before it.
  EXPECT_EQ(map->getTilesets()[1].firstGid, 10u);
  EXPECT_EQ(map->getTilesets()[1].tileCount, 4);

  // Layers: children at z 0 and 1, CSV and base64 data, flip bits split off.
  TMXLayer* ground = map->getLayer("ground");
  TMXLayer* marks = map->getLayer("marks");
  // getLayer() answers null for an unknown name, so both pointers are checked before the lines
  // below use them.
  ASSERT_TRUE(ground && marks);
  EXPECT_EQ(ground->getParent(), map);
  EXPECT_EQ(ground->getLocalZOrder(), 0);
  EXPECT_EQ(marks->getLocalZOrder(), 1);
  EXPECT_EQ(ground->getLayerSize(), Size(4, 3));
  // Arguments are column, then row, with row 0 at the top of the map. The result is the map-wide
  // id, not the index within its tile set.
  EXPECT_EQ(ground->getTileGIDAt(1, 0), 2u);
  EXPECT_EQ(ground->getTileGIDAt(0, 2), 1u);
  // Filled by the calls below when its address is passed. The returned id has the flip bits
  // removed, so a flipped tile 13 still reads as 13 and the flip is seen only here.
  uint32_t flags = 0;
  EXPECT_EQ(marks->getTileGIDAt(1, 0, &flags), 10u);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(marks->getTileGIDAt(0, 2, &flags), 13u);
  EXPECT_EQ(flags, kTileFlippedHorizontally);
  EXPECT_EQ(marks->getTileGIDAt(3, 2, &flags), 13u);
  EXPECT_EQ(flags, kTileFlippedVertically | kTileFlippedDiagonally);
  // Columns run from 0 to 3, so 4 is the first one outside. It reads as 0, the same value as an
  // empty cell, instead of failing.
  EXPECT_EQ(marks->getTileGIDAt(4, 0), 0u);  // outside
  EXPECT_EQ(marks->getProperties().at("kind").asString(), "overlay");

  // Objects in file order (ids 5 then 2), y upward at the lower-left corner: 48 - y - height.
  const ValueMapVector& collision = map->getObjectGroup("collision");
  ASSERT_EQ(collision.size(), 2u);
  // The y of 24 comes from 48 - 8 - 16: a TMX y of 8 measured from the top and a height of 16 give
  // the lower-left corner measured from the bottom.
  const ValueMap& wall = collision[0];
  EXPECT_EQ(wall.at("id").asInt(), 5);
  EXPECT_EQ(wall.at("name").asString(), "wall");
  EXPECT_EQ(wall.at("type").asString(), "obstacle");
  EXPECT_FLOAT_EQ(wall.at("x").asFloat(), 16);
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
  // A tile object's TMX y already names its bottom edge, so the height is not subtracted: 48 - 48
  // = 0.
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

  // An unknown group gives an empty list, not an error, so a caller can loop over it directly. To
  // tell an absent group from an empty one, ask hasObjectGroup().
  EXPECT_TRUE(map->getObjectGroup("nothing").empty());
  EXPECT_FALSE(map->hasObjectGroup("nothing"));
  EXPECT_EQ(map->getLayer("nothing"), nullptr);
}

TEST_F(TilemapTest, ValuesConvertBetweenNumbersAndText) {
  // A whole number prints without a decimal part, so an id stored as a double still reads as plain
  // digits.
  EXPECT_EQ(Value(12.0).asString(), "12");
  EXPECT_EQ(Value(2.5f).asString(), "2.5");
  EXPECT_FLOAT_EQ(Value("3.25").asFloat(), 3.25f);
  // Conversion to int cuts toward zero: -7.9 becomes -7, not -8.
  EXPECT_EQ(Value("-7.9").asInt(), -7);
  // The entire text has to be a number. A leading 7 followed by words counts as 0, not as 7.
  EXPECT_EQ(Value("7 apples").asFloat(), 0);
  // A value beyond the int range stops at its end, 2147483647, instead of wrapping round.
  EXPECT_EQ(Value(1e12).asInt(), 2147483647);
  EXPECT_TRUE(Value().isNull());
  EXPECT_EQ(Value().asString(), "");
  ValueMap m{{"a", 1}};
  // valueOr() gives a null Value for a key that is absent, which in turn reads as empty text, so
  // optional properties need no check beforehand.
  EXPECT_TRUE(valueOr(m, "b").isNull());
  EXPECT_EQ(valueOr(m, "a").asInt(), 1);
}

// Every cell shows its tile: the right part of each image (no margin or spacing magenta), the
// base64 layer over the CSV one, flips as the editor shows them, the tile object over them all.
TEST_F(TilemapTest, HelloMapDrawsEveryTileWithItsFlips) {
  TMXTiledMap* map = TMXTiledMap::create("hello.tmx");
  ASSERT_NE(map, nullptr);
  show(map, 64, 48);
  std::vector<uint8_t> px = paint();

  // Rows are listed top to bottom as they appear on screen. This is the "ground" layer alone; the
  // marks and the tile object are laid over a copy of it below.
  const Color4B ground[3][4] = {
      {kRed, kGreen, kRed, kGreen}, {kGreen, kRed, kGreen, kRed}, {kRed, kRed, kGreen, kGreen}};
  Color4B want[3][4];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) want[r][c] = ground[r][c];
  want[0][1] = kBlue;
  want[1][2] = kYellow;
  want[2][2] = kYellow;  // the tile object "flag" stands on that cell
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      if (r != 2 || (c != 0 && c != 3)) {
        // Samples the centre of the cell, so cell (2, 1) is read at (40, 24). Cells (0, 2) and (3,
        // 2) are left out because their tile is split into quarters that meet at the centre; they
        // are checked quarter by quarter below.
        EXPECT_EQ(at(px, c * 16 + 8, r * 16 + 8), want[r][c]) << "cell " << c << "," << r;
      }

  // Id 13 is black with a white top-left quarter. Flipped horizontally: white top-right.
  EXPECT_EQ(at(px, 12, 36), kWhite);
  // Cell (0, 2) spans x 0 to 15 and y 32 to 47, so this is its top-left quarter, white in the
  // unflipped tile. Black here shows that the white quarter was moved, not copied.
  EXPECT_EQ(at(px, 4, 36), kBlack);
  EXPECT_EQ(at(px, 4, 44), kBlack);
  // Flipped vertically and diagonally (a quarter turn anticlockwise): white bottom-left.
  EXPECT_EQ(at(px, 52, 44), kWhite);
  // Cell (3, 2) spans x 48 to 63 on the same row. This point is its top-left quarter and the next
  // one its bottom-right, so a flip applied on one axis only would be caught.
  EXPECT_EQ(at(px, 52, 36), kBlack);
  EXPECT_EQ(at(px, 60, 44), kBlack);

  // The centres alone would miss faults at the tile edges. Magenta anywhere means that the margin
  // or spacing of the image bled in, and backdrop means a gap between neighbouring tiles.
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
  // One pixel built from the four consecutive bytes of kWhite. At 1 x 1 the texture needs a scale
  // of 16 to fill a cell.
  auto* white = create<Texture>(1, 1, &kWhite.r);
  auto* above = create<Sprite>(white);
  // With the anchor at the lower-left corner, the position names the corner of a cell. The top row
  // starts at y 48 - 16 = 32, since y counts upward.
  above->setAnchorPoint({0, 0});
  above->setPosition(0, 32);  // the top-left cell
  above->setScale(16);
  map->addChild(above, 50);
  auto* below = create<Sprite>(white);
  below->setAnchorPoint({0, 0});
  below->setPosition(16, 32);  // the blue mark
  below->setScale(16);
  map->addChild(below, -1);
  // The "marks" layer has a blue tile on the cell of the lower sprite. Hiding it leaves only the
  // ground between that sprite and the viewer.
  map->getLayer("marks")->setVisible(false);
  show(map, 64, 48);
  std::vector<uint8_t> px = paint();
  EXPECT_EQ(at(px, 8, 8), kWhite);
  EXPECT_EQ(at(px, 24, 8), kGreen);   // ground covers the sprite below; the marks are hidden
  EXPECT_EQ(at(px, 40, 24), kGreen);  // no yellow mark either

  // With the ground transparent, the sprite at z -1 shows through in cell (1, 0), while cell (2,
  // 1) has nothing behind it but the backdrop.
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
  map->setAnchorPoint({0.5f, 0.5f});
  // The centre of the 128 x 96 frame. With the anchor at the middle of the map, scale and rotation
  // both act around the centre of the view, as a camera would.
  map->setPosition(64, 48);
  map->setScale(8);  // 512 x 384 units, far larger than the 128 x 96 frame
  map->setRotation(20);
  show(map, 128, 96);
  std::vector<uint8_t> px = paint();
  // The turned map still covers the whole frame, so a single backdrop pixel would mean that
  // culling dropped a tile that was in view.
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 128; ++x) ASSERT_NE(at(px, x, y), kBackdrop) << x << "," << y;
  // The count belongs to the latest drawing, so it is read after paint(). The layer has 4 x 3 = 12
  // cells; a result below 12 shows that some were culled, and one above 0 that some were drawn.
  const int ground = map->getLayer("ground")->getDrawnTileCount();
  EXPECT_GT(ground, 0);
  EXPECT_LT(ground, 12);

  map->setRotation(0);
  // At scale 8 the map reaches 256 units either side of its centre, so its right edge lies at
  // -744, well left of the frame.
  map->setPosition(-1000, 48);  // entirely off screen
  paint();
  EXPECT_EQ(map->getLayer("ground")->getDrawnTileCount(), 0);
  EXPECT_EQ(map->getLayer("marks")->getDrawnTileCount(), 0);
}

// The tile set image is looked for next to the map first, then through the search paths.
TEST_F(TilemapTest, TileSetImageNextToTheMapThenThroughSearchPaths) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("maps"));
  std::filesystem::create_directories(dir.file("img"));
  // For the first map the image exists only in "img", so the lookup beside the map finds nothing
  // and the search path has to supply it.
  std::filesystem::copy_file(testData("tilemap/solid.png"), dir.file("img/solid.png"));
  std::string text =
      R"(<map orientation="orthogonal" width="1" height="1" tilewidth="16" tileheight="16">
 <tileset firstgid="1" name="s" tilewidth="16" tileheight="16"><image source="solid.png"/></tileset>
 <layer name="g" width="1" height="1"><data encoding="csv">2</data></layer></map>)";
  ASSERT_TRUE(writeFile(dir.file("maps/a.tmx"), text));
  FileUtils::getInstance().setResourceRoot(dir.path());
  FileUtils::getInstance().setSearchPaths({"img"});
  TMXTiledMap* a = TMXTiledMap::create("maps/a.tmx");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getTilesets()[0].imagePath, dir.file("img/solid.png"));

  // A different picture is stored under the same name beside the maps. Both places can now answer,
  // and the nearer one must win even though "img" has already been used for that name.
  std::filesystem::copy_file(testData("tilemap/marks.png"), dir.file("maps/solid.png"));
  ASSERT_TRUE(writeFile(dir.file("maps/b.tmx"), text));
  TMXTiledMap* b = TMXTiledMap::create("maps/b.tmx");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->getTilesets()[0].imagePath, dir.file("maps/solid.png"));
}

// ---- Broken files -----------------------------------------------------------------------------

// A small valid map, one element per line: line 2 <map>, 3 <tileset>, 4 <layer>, 5 <objectgroup>.
struct Parts {
  // Holds the attributes of the <map> tag only. A replacement takes the place of the entire
  // string, so it has to repeat the attributes that should stay valid.
  std::string map =
      R"(orientation="orthogonal" width="2" height="2" tilewidth="16" tileheight="16")";
  std::string tileset = R"(firstgid="1" name="solid" tilewidth="16" tileheight="16")";
  std::string image = R"(source="solid.png")";
  // This part and a replacement for it are the complete <layer> element. Read row by row, the data
  // is 1, 2 above 2, 1.
  std::string layer =
      R"(<layer name="g" width="2" height="2"><data encoding="csv">1,2,2,1</data></layer>)";
  std::string objects = R"(<object id="1" x="1" y="2" width="3" height="4"/>)";
  std::string text() const {
    return "<?xml version=\"1.0\"?>\n<map " + map + ">\n <tileset " + tileset + "><image " + image +
           "/></tileset>\n " + layer + "\n <objectgroup name=\"o\">" + objects +
           "</objectgroup>\n</map>\n";
  }
};

// The member pointer picks which part to replace and the others keep their valid defaults. Each
// broken file therefore differs from the good one in one part only, and the message must be about
// that part.
Parts with(std::string Parts::*part, std::string value) {
  Parts p;
  p.*part = std::move(value);
  return p;
}

// The text in `extra` goes straight after the closing quote of the encoding attribute, so it has
// to begin with a space, as in ` compression="lzma"`.
std::string base64Layer(const std::string& data, const char* extra = "") {
  return std::string(R"(<layer name="g" width="2" height="2"><data encoding="base64")") + extra +
         ">" + data + "</data></layer>";
}

TEST_F(TilemapTest, BrokenFilesAreNamedWithTheLineAndTheFault) {
  struct Case {
    const char* name;
    std::string text;
    // The kind of message is checked as well as its wording, so a missing image (FileNotFound)
    // cannot be mistaken for an unreadable one (TextureLoad).
    Msg id;
    const char* fragment;  // in the message, besides the file name
  };
  const std::string good = Parts().text();
  // Each entry spoils one thing and names the message it must cause. Some sit just past a limit:
  // five CSV entries where 2 x 2 needs four, or tile id 3 where the only set ends at 2. The base64
  // entry that is too short has 16 characters, which carry 12 bytes, and at four bytes per id that
  // makes the 3 tiles its message mentions.
  const Case cases[] = {
      {"empty", "", Msg::ParseError, "empty"},
      {"blank", " \n\t\n", Msg::ParseError, "empty"},
      {"not XML", "tiles, tiles", Msg::ParseError, "not well-formed XML"},
      {"truncated", good.substr(0, good.size() / 2), Msg::ParseError, "not well-formed XML"},
      {"not a map", "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"/>", Msg::FormatError,
       "line 2: not a tiled map"},
      {"staggered",
       with(&Parts::map,
            R"(orientation="staggered" width="2" height="2" tilewidth="16" tileheight="16")")
           .text(),
       Msg::FormatError, "line 2: orientation 'staggered' is not supported"},
      {"hexagonal",
       with(&Parts::map,
            R"(orientation="hexagonal" width="2" height="2" tilewidth="16" tileheight="16")")
           .text(),
       Msg::FormatError, "orientation 'hexagonal' is not supported"},
      {"render order",
       with(&Parts::map,
            R"(renderorder="down-left" width="2" height="2" tilewidth="16" tileheight="16")")
           .text(),
       Msg::FormatError, "render order 'down-left'"},
      {"infinite isometric",
       with(&Parts::map,
            R"(orientation="isometric" infinite="1" width="2" height="2" tilewidth="16" tileheight="16")")
           .text(),
       Msg::FormatError, "infinite isometric maps are not supported"},
      {"chunks in a fixed-size map",
       with(
           &Parts::layer,
           R"(<layer name="g"><data encoding="csv"><chunk x="0" y="0" width="1" height="1">1</chunk></data></layer>)")
           .text(),
       Msg::FormatError, "chunked data in a map that is not infinite"},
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
      {"unknown compression",
       with(&Parts::layer, base64Layer("AQAAAAIAAAACAAAAAQAAAA==", R"( compression="lzma")"))
           .text(),
       Msg::FormatError, "compression 'lzma' is not supported (zlib, gzip or zstd)"},
      {"broken zstd",
       with(&Parts::layer, base64Layer("KLUv/SQQTQAAAkEBgSHn", R"( compression="zstd")")).text(),
       Msg::FormatError, "the zstd data is broken"},
      {"tint not a colour",
       with(
           &Parts::layer,
           R"(<layer name="g" tintcolor="#12"><data encoding="csv">1,2,2,1</data></layer>)")
           .text(),
       Msg::FormatError, "tint colour '#12' is not a colour"},
      {"colour key not a colour", with(&Parts::image, R"(source="solid.png" trans="pink")").text(),
       Msg::FormatError, "colour key 'pink' is not a colour"},
      {"fill mode",
       with(&Parts::tileset,
            R"(firstgid="1" name="solid" tilewidth="16" tileheight="16" fillmode="preserve-aspect-fit")")
           .text(),
       Msg::FormatError, "fill mode 'preserve-aspect-fit' is not supported"},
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
      {"missing external tile set",
       with(&Parts::tileset, R"(firstgid="1" source="solid.tsx")").text(), Msg::FileNotFound,
       "line 3: tile set 'solid.tsx' not found"},
      {"missing template",
       with(&Parts::objects, R"(<object id="1" template="crate.tx" x="1" y="2"/>)").text(),
       Msg::FileNotFound, "line 5: template 'crate.tx' not found"},
      {"tile object of no tile set", with(&Parts::objects, R"(<object id="1" gid="7"/>)").text(),
       Msg::FormatError, "object 1 in group 'o': tile id 7 belongs to no tile set"},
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
  // This file exists but is no picture, so its case gets past the lookup and fails at the decoding
  // step.
  ASSERT_TRUE(writeFile(dir.file("text.png"), "not a picture"));
  FileUtils::getInstance().setResourceRoot(dir.path());
  // The unspoiled text has to load first. Otherwise a fault in the shared parts or the folder
  // would reject every case below for the wrong reason.
  ASSERT_TRUE(writeFile(dir.file("good.tmx"), good));
  ASSERT_NE(TMXTiledMap::create("good.tmx"), nullptr);

  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a file name of its own, so finding that name in the message proves that it
    // speaks of this file.
    const std::string file = "bad" + std::to_string(n++) + ".tmx";
    ASSERT_TRUE(writeFile(dir.file(file), c.text));
    CapturedLog log;
    EXPECT_EQ(TMXTiledMap::create(file), nullptr);
    bool found = false;
    // One single line must carry the right id, the fragment and the file name together. Other
    // lines are allowed, but the three may not be spread over several.
    for (const auto& line : log.lines())
      found |= line.id == c.id && line.text.find(c.fragment) != std::string::npos &&
               line.text.find(file) != std::string::npos;
    EXPECT_TRUE(found) << "wanted " << msgName(c.id) << " with '" << c.fragment << "', got:\n"
                       << log.text();
  }

  CapturedLog log;
  EXPECT_EQ(TMXTiledMap::create("absent.tmx"), nullptr);
  EXPECT_EQ(log.count(Msg::FileNotFound), 1) << log.text();
}

// Whatever a cut or a corrupted byte does to a good file, the loader answers with a map or with
// null and a message, never a crash.
TEST_F(TilemapTest, EveryCutAndCorruptedByteIsAMapOrAMessage) {
  std::string good;
  // Read while the root still points at the fixture folder; the root is moved to the temporary
  // folder a few lines further down, which has no hello.tmx.
  ASSERT_TRUE(FileUtils::getInstance().getContents("hello.tmx", good));
  TempDir dir;
  for (const char* png : {"solid.png", "marks.png"})
    std::filesystem::copy_file(testData(std::string("tilemap/") + png), dir.file(png));
  FileUtils::getInstance().setResourceRoot(dir.path());
  std::vector<std::string> variants;
  // Every position gives four variants: the text cut off before it, and the text with that byte
  // replaced by each of three characters. Position 0 contributes the empty file. A replacement
  // that equals the original byte leaves the file whole.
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
  // Ignores the path it is asked for and hands out the text that `current` points to at that
  // moment. The captures are references, so `current` must be set before each load.
  FileUtils::getInstance().setReader([&](const std::string&, std::string& out) {
    out = *current;
    return true;
  });
  // Guards against a test that passes because the loader refuses everything: some of the variants
  // must still load.
  int loaded = 0;
  for (const std::string& text : variants) {
    current = &text;
    CapturedLog log;
    TMXTiledMap* map = TMXTiledMap::create("v.tmx");
    if (map) {
      ++loaded;
    } else {
      // A refusal has to be explained. Null with an empty log would leave the user of a broken map
      // with nothing to go on.
      ASSERT_FALSE(log.lines().empty()) << "rejected without a message:\n" << text;
    }
    // Lets go of the map just created before the next one is made, or several for every byte of
    // the file would pile up until the end of the test. `map` must not be used after this.
    AutoreleasePool::instance().drain();
  }
  EXPECT_GT(loaded, 0);
}

// zlib, gzip and zstd layer data read like plain base64; a broken stream is named.
TEST_F(TilemapTest, CompressedLayers) {
  TempDir dir;
  std::filesystem::copy_file(testData("tilemap/solid.png"), dir.file("solid.png"));
  FileUtils::getInstance().setResourceRoot(dir.path());
  struct Case {
    const char* compression;
    const char* data;
    bool loads;
  };
  // The three good entries hold the same four ids in different compressions. The last one is the
  // first zlib text cut short, so its stream ends too early.
  const Case cases[] = {{"zlib", "eJxjZGBgYIJiRiAGAABMAAc=", true},
                        {"gzip", "H4sIAAAAAAACA2NkYGBggmJGIAYAQyRxVBAAAAA=", true},
                        {"zstd", "KLUv/SQQTQAAAkEBgSHnvRMAx8uRgQ==", true},
                        {"zlib", "eJxjZGBgYIJiRiA=", false}};
  int n = 0;
  for (const Case& c : cases) {
    // Traced by the data and not by the compression name, since two of the cases are zlib.
    SCOPED_TRACE(c.data);
    Parts parts;
    // The attribute text is a temporary that lives until the end of this statement. That is long
    // enough, because base64Layer() copies it into the string it returns.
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
    // The ids read 1, 2 in the top row and 2, 1 below. The differing rows and columns would show
    // up swapped axes or a wrong byte order.
    EXPECT_EQ(g->getTileGIDAt(0, 0), 1u);
    EXPECT_EQ(g->getTileGIDAt(1, 0), 2u);
    EXPECT_EQ(g->getTileGIDAt(0, 1), 2u);
    EXPECT_EQ(g->getTileGIDAt(1, 1), 1u);
  }
}

// ---- What the editor writes -------------------------------------------------------------------

// A folder with the fixture images and the files a test writes; the resource root is the folder.
class EditorMapTest : public TilemapTest {
 protected:
  // The base class sets the root to the fixture folder, so the temporary folder is set after it.
  // Each test writes into a folder of its own and cannot see another's files.
  void SetUp() override {
    TilemapTest::SetUp();
    for (const char* image : {"solid.png", "marks.png", "keyed.png", "tall.png", "wide.png"})
      std::filesystem::copy_file(testData(std::string("tilemap/") + image), dir_.file(image));
    FileUtils::getInstance().setResourceRoot(dir_.path());
  }
  // Creates the folders in the name first, so "sets/solid.tsx" works in an empty directory.
  // Writing to an existing name replaces the file. A failed ASSERT here returns from this helper
  // only; the test itself goes on, marked as failed.
  void put(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(dir_.file(name)).parent_path());
    ASSERT_TRUE(writeFile(dir_.file(name), text));
  }
  // A map of w x h cells of 16 x 16 around `body`.
  static std::string mapText(int w, int h, const std::string& body, const std::string& extra = "") {
    // `extra` lands inside the opening <map> tag, for attributes such as renderorder or infinite,
    // while `body` goes between the tags.
    return "<map orientation=\"orthogonal\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" tilewidth=\"16\" tileheight=\"16\" " + extra + ">\n" + body +
           "\n</map>\n";
  }
  // Takes ids 1 (red) and 2 (green), so another tile set in the same map has to start at 3 or
  // higher.
  static constexpr const char* kSolid =
      R"(<tileset firstgid="1" name="solid" tilewidth="16" tileheight="16"><image source="solid.png"/></tileset>)";
  TempDir dir_;
};

// External tile sets are found next to the file naming them, each file read once however often
// it is used; a missing file, a file that is no tile set and a cycle are refused, naming the file.
TEST_F(EditorMapTest, ExternalTileSetsAreReadOnceFromBesideTheMap) {
  // The image path is relative to the tile set file, not to the map: from "sets", "../solid.png"
  // leads back to the top of the folder.
  put("sets/solid.tsx",
      R"(<tileset name="solid" tilewidth="16" tileheight="16" tilecount="2" columns="2"><image source="../solid.png"/></tileset>)");
  // The same file is named twice, at 1 and at 3. Cell value 4 belongs to the second use, where 4 -
  // 3 = 1 picks the second tile, green; value 1 is the first tile of the first use, red.
  put("maps/m.tmx",
      mapText(2, 1, R"(<tileset firstgid="1" source="../sets/solid.tsx"/>
<tileset firstgid="3" source="../sets/solid.tsx"/>
<layer name="g"><data encoding="csv">1,4</data></layer>)"));
  std::map<std::string, int> reads;
  // Counts each read by bare file name, then really reads the file. A file that cannot be opened
  // leaves the stream in a failed state, and the reader reports false.
  FileUtils::getInstance().setReader([&reads](const std::string& path, std::string& out) {
    ++reads[std::filesystem::path(path).filename().string()];
    std::ifstream in(path, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), {});
    return bool(in) || in.eof();
  });
  CapturedLog log;
  TMXTiledMap* map = TMXTiledMap::create("maps/m.tmx");
  ASSERT_NE(map, nullptr) << log.text();
  EXPECT_EQ(reads["solid.tsx"], 1);
  ASSERT_EQ(map->getTilesets().size(), 2u);
  // The map names it as "../sets/solid.tsx" from inside "maps". The recorded source is the full
  // path with the ".." folded away, so the same file has one name wherever it is used from.
  EXPECT_EQ(map->getTilesets()[1].source, dir_.file("sets/solid.tsx"));
  show(map, 32, 16);
  std::vector<uint8_t> px = paint();
  EXPECT_EQ(at(px, 8, 8), kRed);
  EXPECT_EQ(at(px, 24, 8), kGreen);

  struct Case {
    const char* name;
    const char* tileset;
    // Up to two pairs of file name and contents to write before the load. Unused pairs stay empty
    // and are skipped.
    std::string files[2][2];
    const char* fragment;
  };
  const Case cases[] = {
      {"missing", "gone.tsx", {}, "tile set '../sets/gone.tsx' not found"},
      {"not a tile set", "map.tsx", {{"map.tsx", "<map/>"}}, "not a tile set"},
      {"cycle",
       "a.tsx",
       {{"a.tsx", R"(<tileset source="b.tsx"/>)"}, {"b.tsx", R"(<tileset source="a.tsx"/>)"}},
       "leads back to itself"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& f : c.files)
      if (!f[0].empty()) put("sets/" + f[0], f[1]);
    const std::string file = "maps/bad" + std::to_string(n++) + ".tmx";
    // The only cell is 0, an empty one, so no unknown tile id can add a second fault to the one
    // being tested.
    put(file, mapText(1, 1,
                      std::string(R"(<tileset firstgid="1" source="../sets/)") + c.tileset +
                          R"("/><layer name="g"><data encoding="csv">0</data></layer>)"));
    CapturedLog bad;
    EXPECT_EQ(TMXTiledMap::create(file), nullptr);
    EXPECT_TRUE(bad.contains(c.fragment)) << bad.text();
    // Exactly one message: the failure is reported where it happens and not again by each level
    // that gives up because of it.
    EXPECT_EQ(bad.lines().size(), 1u) << bad.text();
  }
}

// Pixels of the colour key are transparent.
TEST_F(EditorMapTest, ColourKeyedPixelsAreTransparent) {
  // The key ff00ff is magenta, written without a leading "#". It fills the left half of the
  // picture and the right half is red.
  put("m.tmx",
      mapText(1, 1, R"(<tileset firstgid="1" name="k" tilewidth="16" tileheight="16"><image source="keyed.png" trans="ff00ff"/></tileset>
<layer name="g"><data encoding="csv">1</data></layer>)"));
  TMXTiledMap* map = TMXTiledMap::create("m.tmx");
  ASSERT_NE(map, nullptr);
  show(map, 16, 16);
  std::vector<uint8_t> px = paint();
  EXPECT_EQ(at(px, 4, 8), kBackdrop);
  EXPECT_EQ(at(px, 12, 8), kRed);
}

// Cells are drawn one by one in the map's render order, whatever tile set each comes from, so a
// tile larger than its cell covers the neighbours drawn before it. Row 0: a wide yellow tile, a
// green one; row 1: a tall blue tile, a red one.
TEST_F(EditorMapTest, CellsDrawInRenderOrderWhateverTheirTileSet) {
  struct Case {
    const char* order;
    Color4B topLeft, topRight;
  };
  // Ids 4 and 2 form the top row, 3 and 1 the bottom one. The wide tile reaches over the top-right
  // cell and the tall one over the top-left, so the later of two rivals shows. For "left-down" the
  // order is green, yellow, red, blue: yellow covers green at the top right, then blue covers
  // yellow at the top left.
  const Case cases[] = {{"right-down", kBlue, kGreen},
                        {"right-up", kYellow, kGreen},
                        {"left-down", kBlue, kYellow},
                        {"left-up", kYellow, kYellow}};
  Node* stage = create<Node>();
  show(stage, 32, 32);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    // The same file name is rewritten for each order, so every create() has to read the new text;
    // a map remembered by name would repeat the first result.
    put("m.tmx", mapText(2, 2, std::string(kSolid) + R"(
<tileset firstgid="3" name="big" tilewidth="32" tileheight="32">
 <tile id="0"><image source="tall.png"/></tile><tile id="1"><image source="wide.png"/></tile>
</tileset>
<layer name="g"><data encoding="csv">4,2,3,1</data></layer>)",
                         std::string("renderorder=\"") + c.order + "\""));
    TMXTiledMap* map = TMXTiledMap::create("m.tmx");
    ASSERT_NE(map, nullptr);
    // Takes the map of the previous order off the stage, so that only the new one is sampled.
    stage->removeAllChildren();
    stage->addChild(map);
    std::vector<uint8_t> px = paint();
    EXPECT_EQ(at(px, 8, 8), c.topLeft);
    EXPECT_EQ(at(px, 24, 8), c.topRight);
    // The bottom row looks the same in every order, because no tile reaches down or sideways into
    // those two cells.
    EXPECT_EQ(at(px, 8, 24), kBlue);
    EXPECT_EQ(at(px, 24, 24), kRed);
  }
}

// An animated tile shows each frame for its duration, driven by the scheduler: a map that is not
// drawn runs the same clock as one that is.
TEST_F(EditorMapTest, AnimatedTilesRunOnTheScheduler) {
  // One cycle lasts 100 + 200 = 300 ms: red for the first 100, green for the rest.
  put("m.tmx", mapText(1, 1, R"(<tileset firstgid="1" name="s" tilewidth="16" tileheight="16">
 <image source="solid.png"/>
 <tile id="0"><animation><frame tileid="0" duration="100"/><frame tileid="1" duration="200"/></animation></tile>
</tileset>
<layer name="g"><data encoding="csv">1</data></layer>)"));
  Node* stage = create<Node>();
  show(stage, 16, 16);  // first: a map's animation joins the running scheduler
  TMXTiledMap* map = TMXTiledMap::create("m.tmx");
  TMXTiledMap* hidden = TMXTiledMap::create("m.tmx");
  ASSERT_TRUE(map && hidden);
  hidden->setVisible(false);
  stage->addChild(map);
  stage->addChild(hidden);
  Director* d = Director::getInstance();
  // The steps reach 50, 150, 250 and 350 ms. The last one is past the 300 ms cycle and lands at 50
  // ms of the next, so red must be back.
  const struct {
    float dt;
    Color4B shown;
  } steps[] = {{0.05f, kRed}, {0.1f, kGreen}, {0.1f, kGreen}, {0.1f, kRed}};
  double ms = 0;
  for (const auto& s : steps) {
    d->mainLoop(s.dt);
    ms += double(s.dt) * 1000;
    // The total is compared with a small tolerance because the steps are floats added up. It also
    // shows that paint() adds no time of its own, since only the dt values are counted.
    EXPECT_NEAR(map->getAnimationTime(), ms, 1e-3);
    EXPECT_EQ(hidden->getAnimationTime(), map->getAnimationTime());
    EXPECT_EQ(at(paint(), 8, 8), s.shown) << ms << " ms";
  }
}

// Tile objects are drawn at their size, flipped and turned about their bottom-left corner.
TEST_F(EditorMapTest, TileObjectsWithSizeFlipsAndRotation) {
  // The flip is stored as an extra bit in the same number as the tile id, so the file holds one
  // large decimal value for "tile 13, flipped".
  const std::string flipped = std::to_string(13u | kTileFlippedHorizontally);
  // The set starting at 10 is written before the one starting at 1, so the ids must be resolved
  // without relying on file order. Both objects have y 32, which is their bottom edge in the
  // file's downward direction.
  put("m.tmx", mapText(4, 4, R"(<tileset firstgid="10" name="marks" tilewidth="16" tileheight="16" spacing="2" margin="1">
 <image source="marks.png"/></tileset>)" + std::string(kSolid) + R"(
<objectgroup name="things">
 <object id="1" gid=")" + flipped + R"(" x="0" y="32" width="32" height="32"/>
 <object id="2" gid="2" x="32" y="32" width="16" height="32" rotation="90"/>
</objectgroup>)"));
  TMXTiledMap* map = TMXTiledMap::create("m.tmx");
  ASSERT_NE(map, nullptr);
  show(map, 64, 64);
  std::vector<uint8_t> px = paint();
  // Twice its size, flipped: the white quarter at the top right.
  EXPECT_EQ(at(px, 24, 8), kWhite);
  // The object covers pixels 0 to 31 both ways, so each quarter of the 16 x 16 tile is now 16
  // pixels wide. This point is the top-left quarter, white if the flip were lost.
  EXPECT_EQ(at(px, 8, 8), kBlack);
  EXPECT_EQ(at(px, 8, 24), kBlack);
  // Standing 32 high on (32, 32), turned a quarter clockwise: lying to the right, below.
  EXPECT_EQ(at(px, 56, 40), kGreen);
  // Where the object would stand without its rotation. Turned, it covers x 32 to 63 and y 32 to
  // 47, so this point above it and the next one below it stay empty.
  EXPECT_EQ(at(px, 40, 24), kBackdrop);
  EXPECT_EQ(at(px, 40, 56), kBackdrop);
  EXPECT_EQ(map->getObjectGroup("things")[1].at("rotation").asFloat(), 90);
}

// An image layer at its offset; tint colours multiply; a layer with parallax factor 0 stays put
// on the screen while the map moves (shifted by the view centre's distance from the parallax
// origin, as in the editor).
TEST_F(EditorMapTest, ImageLayersTintAndParallax) {
  // The map is 64 x 32, the same as the view, and the parallax origin is its centre (32, 16). At
  // position (0, 0) the distance between the two is zero, so nothing is shifted at first and the
  // offsets can be read straight from the pixels.
  put("m.tmx", mapText(4, 2, R"(<tileset firstgid="1" name="w" tilewidth="32" tileheight="16"><image source="wide.png"/></tileset>
<layer name="tinted" tintcolor="#808080"><data encoding="csv">0,0,0,0,1,0,0,0</data></layer>
<imagelayer name="picture" offsetx="16" offsety="-8"><image source="solid.png"/></imagelayer>
<group name="sky" parallaxx="0.5"><imagelayer name="fixed" parallaxx="0" parallaxy="0" offsety="16">
 <image source="keyed.png" trans="ff00ff"/></imagelayer></group>)",
                       R"(parallaxoriginx="32" parallaxoriginy="16")"));  // the view's centre
  TMXTiledMap* map = TMXTiledMap::create("m.tmx");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->getImageLayerNames(), (std::vector<std::string>{"picture", "fixed"}));
  show(map, 64, 32);
  std::vector<uint8_t> px = paint();
  // Yellow (255, 255, 0) times 0x80 / 255 gives 128 in red and green. The sample is taken at x 20
  // because the keyed picture lies over x 0 to 15.
  EXPECT_EQ(at(px, 20, 24), (Color4B{128, 128, 0, 255}));
  EXPECT_EQ(at(px, 20, 4), kRed);
  // The picture starts at x 16 and is 32 wide, red then green, so green begins at 32. Its offset
  // of -8 leaves only the lower 8 pixels in view, which is why y is 4.
  EXPECT_EQ(at(px, 36, 4), kGreen);
  EXPECT_EQ(at(px, 12, 24), kRed);  // the keyed picture's red half
  map->setPosition(8, 0);
  px = paint();
  EXPECT_EQ(at(px, 28, 4), kRed);   // the plain image layer moved with the map
  EXPECT_EQ(at(px, 12, 24), kRed);  // the fixed one did not
  // The tinted tile moved on to x 8 and the left half of the fixed picture is transparent, so the
  // backdrop is uncovered here.
  EXPECT_EQ(at(px, 4, 24), kBackdrop);
}

// An object made from a template takes the template's attributes, properties and tile, its own
// over them; the template's tile id is moved to where the map's copy of the tile set starts.
TEST_F(EditorMapTest, TemplatesLieUnderTheirObjects) {
  put("solid.tsx", R"(<tileset name="solid" tilewidth="16" tileheight="16"><image source="solid.png"/></tileset>)");
  // Inside the template the tile set starts at 1, so gid 2 means the second tile, green. That
  // number is valid only here and has to be translated for each map that uses the template.
  put("crate.tx", R"(<template><tileset firstgid="1" source="solid.tsx"/>
<object name="crate" type="box" gid="2" width="16" height="16">
 <properties><property name="hp" type="int" value="5"/><property name="tag" value="a"/></properties>
</object></template>)");
  // The first object replaces one property and keeps the other; the second replaces only the name.
  // Both maps below use the same text with their tile sets placed differently.
  const std::string objects = R"(<objectgroup name="boxes">
 <object id="1" template="crate.tx" x="16" y="16"><properties><property name="tag" value="b"/></properties></object>
 <object id="2" template="crate.tx" x="0" y="32" name="other"/>
</objectgroup>)";
  put("m.tmx", mapText(2, 2, R"(<tileset firstgid="1" name="marks" tilewidth="16" tileheight="16" spacing="2" margin="1"><image source="marks.png"/></tileset>
<tileset firstgid="5" source="solid.tsx"/>)" + objects));
  CapturedLog log;
  TMXTiledMap* map = TMXTiledMap::create("m.tmx");
  ASSERT_NE(map, nullptr) << log.text();
  // Every file the map came from, once each, however often it was named.
  EXPECT_EQ(map->getFilesRead(),
            (std::vector<std::string>{dir_.file("crate.tx"), dir_.file("m.tmx"),
                                      dir_.file("marks.png"), dir_.file("solid.png"),
                                      dir_.file("solid.tsx")}));
  const ValueMapVector& boxes = map->getObjectGroup("boxes");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].at("name").asString(), "crate");
  EXPECT_EQ(boxes[0].at("type").asString(), "box");
  // The template's 2 is the second tile of a set that starts at 1, and the map has that set at 5:
  // 2 - 1 + 5 = 6.
  EXPECT_EQ(boxes[0].at("gid").asInt(), 6);
  EXPECT_EQ(boxes[0].at("hp").asInt(), 5);
  EXPECT_EQ(boxes[0].at("tag").asString(), "b");
  // The file gives no size for the object, so the height of 16 comes from the template. It stands
  // on TMX y 16 in a map 32 high, and 32 - 16 = 16 counted from the bottom.
  EXPECT_FLOAT_EQ(boxes[0].at("y").asFloat(), 16);
  EXPECT_EQ(boxes[1].at("name").asString(), "other");
  EXPECT_EQ(boxes[1].at("tag").asString(), "a");
  show(map, 32, 32);
  std::vector<uint8_t> px = paint();
  // Object 1 stands on the bottom edge of the top-right cell and object 2 on that of the
  // bottom-left one. Green in both shows that the translated id also reaches the drawing.
  EXPECT_EQ(at(px, 24, 8), kGreen);
  EXPECT_EQ(at(px, 8, 24), kGreen);

  // A map without the template's tile set reads it after its own.
  put("n.tmx", mapText(2, 2, std::string(kSolid) + objects));
  TMXTiledMap* alone = TMXTiledMap::create("n.tmx");
  ASSERT_NE(alone, nullptr);
  // The map's own set holds the same picture but is written inline, so it does not count as the
  // template's solid.tsx. That file is added as a second set behind ids 1 and 2, starts at 3, and
  // turns the template's gid 2 into 4.
  ASSERT_EQ(alone->getTilesets().size(), 2u);
  EXPECT_EQ(alone->getObjectGroup("boxes")[0].at("gid").asInt(), 4);
}

// An infinite map is the box around its chunks; its top-left cell becomes (0, 0) and objects
// move with it.
TEST_F(EditorMapTest, InfiniteMapsAreTheBoxAroundTheirChunks) {
  // The chunks reach over columns -2 to 2 and rows -1 to 1, across both layers. The width and
  // height of 16 in the tags do not count towards the size, and each chunk is compressed by
  // itself.
  put("m.tmx", mapText(16, 16, std::string(kSolid) + R"(
<layer name="g" width="16" height="16"><data encoding="csv">
 <chunk x="-2" y="0" width="2" height="1">1,2</chunk>
 <chunk x="0" y="1" width="2" height="1">2,1</chunk>
</data></layer>
<layer name="b" width="16" height="16"><data encoding="base64" compression="zstd">
 <chunk x="1" y="-1" width="2" height="2">KLUv/SQQTQAAAkEBgSHnvRMAx8uRgQ==</chunk>
</data></layer>
<objectgroup name="o"><object id="1" x="-32" y="-16" width="16" height="16"/></objectgroup>)",
                       R"(infinite="1")"));
  CapturedLog log;
  TMXTiledMap* map = TMXTiledMap::create("m.tmx");
  ASSERT_NE(map, nullptr) << log.text();
  EXPECT_EQ(map->getMapSize(), Size(5, 3));  // columns -2 .. 2, rows -1 .. 1
  TMXLayer* g = map->getLayer("g");
  // Cell (-2, 0) of the file moves by (2, 1) and becomes (0, 1). In the same way (0, 1) becomes
  // (2, 2).
  EXPECT_EQ(g->getTileGIDAt(0, 1), 1u);
  EXPECT_EQ(g->getTileGIDAt(1, 1), 2u);
  EXPECT_EQ(g->getTileGIDAt(2, 2), 2u);
  // No chunk of this layer reaches the top row, which exists only because of layer "b". Such cells
  // read as empty.
  EXPECT_EQ(g->getTileGIDAt(0, 0), 0u);
  TMXLayer* b = map->getLayer("b");
  // The shift is the same for all layers: the chunk of "b" starts at (1, -1), which becomes (3,
  // 0).
  EXPECT_EQ(b->getTileGIDAt(3, 0), 1u);
  EXPECT_EQ(b->getTileGIDAt(4, 1), 1u);
  const ValueMap& o = map->getObjectGroup("o")[0];
  // The object moves by the same two columns and one row: -32 + 32 = 0 and -16 + 16 = 0, before
  // its y is turned upward.
  EXPECT_FLOAT_EQ(o.at("x").asFloat(), 0);
  EXPECT_FLOAT_EQ(o.at("y").asFloat(), 32);  // 48 - 0 - 16
}

// Isometric cells are diamonds down the screen, the tile's bottom-left at its diamond's box's.
TEST_F(EditorMapTest, IsometricMapsDrawDiamondByDiamond) {
  put("m.tmx", R"(<map orientation="isometric" width="2" height="2" tilewidth="32" tileheight="16">
<tileset firstgid="1" name="big" tilewidth="32" tileheight="32">
 <tile id="0"><image source="wide.png"/></tile><tile id="1"><image source="tall.png"/></tile>
</tileset>
<layer name="g"><data encoding="csv">0,1,0,2</data></layer></map>)");
  TMXTiledMap* map = TMXTiledMap::create("m.tmx");
  ASSERT_NE(map, nullptr);
  // Columns and rows both run diagonally, so the size is (2 + 2) * 32 / 2 = 64 by (2 + 2) * 16 / 2
  // = 32.
  EXPECT_EQ(map->getContentSize(), Size(64, 32));
  EXPECT_EQ(map->getOrientation(), "isometric");
  show(map, 64, 32);
  std::vector<uint8_t> px = paint();
  EXPECT_EQ(at(px, 48, 16), kYellow);    // cell (1, 0): the diamond right of the top one
  // The box of cell (1, 1) begins at x 16 and ends at y 32. The tall tile is 16 x 32 and stands on
  // that bottom-left corner, so it covers x 16 to 31 up to the top of the view.
  EXPECT_EQ(at(px, 20, 4), kBlue);       // cell (1, 1), tall, drawn last over the top diamond
  EXPECT_EQ(at(px, 8, 16), kBackdrop);   // cell (0, 1) is empty
  EXPECT_EQ(at(px, 40, 28), kBackdrop);  // right of the tall tile
}

// ---- The game's maps --------------------------------------------------------------------------

class GameMapsTest : public TilemapTest {
 protected:
  // Does not call the base SetUp, which would point at the fixture folder, but still clears the
  // shared state with reset(). A skip here keeps the test body from running, while TearDown still
  // does.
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
    // One node above the tile layers holds all that is added, so the z values used inside it order
    // the additions among themselves only.
    auto* actors = create<Node>();
    map->addChild(actors, 50);
    const float tile = map->getTileSize().width;
    for (const ValueMap& o : map->getObjectGroup("dynamic")) {
      // The frames of map/dynamic.plist must already be in the cache, so both callers' test loads
      // that file before decorating.
      Sprite* s = createSpriteWithFrameName(o.at("name").asString());
      s->setAnchorPoint({0, 0});
      // The position is snapped down to the grid. With tiles of 20, for example, an object at x 47
      // is drawn at 40.
      s->setPosition(std::floor(o.at("x").asFloat() / tile) * tile,
                     std::floor(o.at("y").asFloat() / tile) * tile);
      // Sprites lower on the screen are nearer and must cover those behind them. A sprite at y 100
      // gets 1000 - 5 = 995 and one at y 400 gets 980, so the lower one is drawn later.
      actors->addChild(s, 1000 + int(-s->getPositionY() / 20));
    }
    auto* lines = create<DrawNode>();
    actors->addChild(lines, 5000);
    // The battle map need not have a "gun" group: a name the map does not know gives an empty list
    // and adds no outline.
    for (const char* group : {"collision", "grass", "gun"})
      for (const ValueMap& o : map->getObjectGroup(group)) {
        Vec2 p(o.at("x").asFloat(), o.at("y").asFloat());
        // Objects without a size, or with a very small one, are outlined at 20 units at least, so
        // that they can still be seen in the reduced pictures.
        Vec2 q = p + Vec2(std::max(o.at("width").asFloat(), 20.0f),
                          std::max(o.at("height").asFloat(), 20.0f));
        // Turned into a string so that the comparisons below look at the text; comparing the bare
        // pointers would not.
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
  // Loaded before the maps are checked, because the names in the "dynamic" group are looked up
  // among these frames further down.
  ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("map/dynamic.plist"));
  for (const char* file : {"map/prepare.tmx", "map/fight.tmx"}) {
    SCOPED_TRACE(file);
    CapturedLog log;
    TMXTiledMap* map = TMXTiledMap::create(file);
    ASSERT_NE(map, nullptr) << log.text();
    EXPECT_TRUE(log.lines().empty()) << log.text();
    const Size tile = map->getTileSize();
    EXPECT_EQ(tile.width, tile.height) << "the game takes tiles as square";
    // The map's extent in the same units as the object positions, used below to check that no
    // object sticks out.
    const Size units(map->getMapSize().width * tile.width, map->getMapSize().height * tile.height);
    std::vector<const char*> groups = {"collision", "grass", "dynamic"};
    if (std::string(file) == "map/prepare.tmx") groups.push_back("gun");
    for (const char* g : groups) {
      SCOPED_TRACE(g);
      ASSERT_TRUE(map->hasObjectGroup(g));
      EXPECT_FALSE(map->getObjectGroup(g).empty());
      for (const ValueMap& o : map->getObjectGroup(g)) {
        // The keys are checked first, since at() on a missing key would throw and hide which
        // object and key were at fault.
        for (const char* key : {"x", "y", "width", "height", "name"})
          ASSERT_EQ(o.count(key), 1u) << key;
        const float x = o.at("x").asFloat(), y = o.at("y").asFloat();
        // Objects may touch the border but not cross it. The y used here is already the lower edge
        // counted from the bottom, so adding the height gives the upper edge.
        EXPECT_TRUE(x >= 0 && y >= 0 && x + o.at("width").asFloat() <= units.width &&
                    y + o.at("height").asFloat() <= units.height)
            << "object " << o.at("id").asInt() << " at " << x << "," << y << " leaves the map";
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
  // The scale matches the frame in the next lines, which is a quarter of the content size, so the
  // whole map fills the picture exactly.
  prepare->setScale(0.25f);
  show(prepare, int(p.width / 4), int(p.height / 4));
  EXPECT_TRUE(view_->saveScreenshot("/tmp/tilemap_prepare.png"));

  // The middle of the battle map as the camera shows it: scale 0.8, anchored on the player.
  TMXTiledMap* fight = TMXTiledMap::create("map/fight.tmx");
  ASSERT_NE(fight, nullptr);
  decorate(fight);
  // The second show() destroys the director and the scene that holds this map. Without a reference
  // of its own the map could go with them, before the overview picture is taken.
  RefPtr<TMXTiledMap> keep(fight);  // shown in two scenes
  fight->setAnchorPoint({0.5f, 0.5f});
  // The middle of the 1136 x 640 frame, where the map's own centre is pinned by the anchor above.
  fight->setPosition(568, 320);
  fight->setScale(0.8f);
  show(fight, 1136, 640);
  EXPECT_TRUE(view_->saveScreenshot("/tmp/tilemap_fight.png"));
  for (const std::string& name : fight->getLayerNames()) {
    // The count is from the screenshot just taken, since the layers update it as they draw. At
    // scale 0.8 the frame shows 1136 / 0.8 = 1420 by 640 / 0.8 = 800 units, and the limit of 26 *
    // 16 is 416 tiles.
    const int drawn = fight->getLayer(name)->getDrawnTileCount();
    EXPECT_LE(drawn, 26 * 16) << name;  // the 1420 x 800 units in view, one cell of slack a side
  }
  // The upper limit alone would also hold if nothing were drawn. This lower one makes sure that
  // the ground still fills most of the view.
  EXPECT_GT(fight->getLayer("ground")->getDrawnTileCount(), 300);

  // And the whole battle map, small.
  fight->removeFromParent();
  // Anchor and position go back to the corner, so the map starts at the lower-left of the frame
  // and not around its middle.
  fight->setAnchorPoint({0, 0});
  fight->setPosition(0, 0);
  // At a tenth of its size, a map of up to 6000 units a side fits into the 600 x 600 picture.
  fight->setScale(0.1f);
  show(fight, 600, 600);
  EXPECT_TRUE(view_->saveScreenshot("/tmp/tilemap_fight_overview.png"));
}

}  // namespace
}  // namespace engine
