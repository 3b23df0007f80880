/*
 * Loads JSON layouts through LayoutReader::createNode and checks both the node tree that comes
 * back and the messages logged on the way. The fixture prepares search paths, a sprite sheet and
 * the Director; the tests then read a stored sample, the game's own layouts, or text written to a
 * temp file. A broken layout or an absent layout file must give null and one message, while an
 * absent image must still give a usable tree. CapturedLog objects are scoped tightly, so that the
 * lines counted belong to the load being checked.
 */
#include "engine/ui/layout_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_atlas.h"
#include "engine/ui/text_bmfont.h"
#include "tests/support/test_env.h"

namespace engine::ui {
namespace {

using testing_support::CapturedLog;

// Depth-first, pre-order search by name, as the screens look nodes up.
Node* find(Node* root, const std::string& name) {
  // A null root ends the search quietly, so the result of a failed load can be passed in. The root
  // itself is tested before its children, and with duplicate names the first one in pre-order
  // wins.
  if (!root) return nullptr;
  if (root->getName() == name) return root;
  for (Node* child : root->getChildren())
    if (Node* hit = find(child, name)) return hit;
  return nullptr;
}

// Gives null both when no node has the name and when the node found is not a T, so one null check
// in a test covers presence and kind together. The search stops at the first name match and does
// not go on to look for a later node of the right type.
template <class T>
T* findAs(Node* root, const std::string& name) {
  return dynamic_cast<T*>(find(root, name));
}

// Gives each test the state that loading relies on. Sprite frames are looked up in a shared cache
// and files through shared search paths, so both are set before a layout is read.
class LayoutReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(testing_support::resourceRoot());
    files.setSearchPaths({"data_en", "img_en"});
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("plist/comm.plist"));
    Director::getInstance();
  }
  void TearDown() override {
    // Nodes that were loaded but never attached to a parent are held by the autorelease pool.
    // Draining it first lets them be destroyed while the Director still exists.
    AutoreleasePool::instance().drain();
    Director::destroyInstance();
  }

  // Writes a layout into the temp folder and loads it by its full path.
  Node* load(const std::string& text) {
    // Every call overwrites the same file, and the malformed-layout test looks for this name in
    // the logged message, so the two must change together.
    const std::string path = dir.file("case.csb");
    // An ASSERT macro cannot be used here, because it returns without a value and this method
    // returns a pointer.
    EXPECT_TRUE(testing_support::writeFile(path, text));
    return LayoutReader::createNode(path);
  }

  // GoogleTest builds a new fixture for each test, so files written by one test are not seen
  // through another's folder.
  testing_support::TempDir dir;
};

TEST_F(LayoutReaderTest, HelloLayoutKeepsNamesTagsOrderVisibilityKindsAndProperties) {
  CapturedLog log;
  Node* root = LayoutReader::createNode(testing_support::testData("layouts/hello.csb"));
  ASSERT_NE(root, nullptr);
  // The streamed part is evaluated only when the expectation fails, which means lines() is not
  // empty, so front() is not reached on an empty list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  EXPECT_EQ(root->getName(), "root");

  auto* panel = findAs<Layout>(root, "panel_main");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getTag(), 10);
  EXPECT_EQ(panel->getContentSize(), Size(600, 400));
  EXPECT_EQ(panel->getAnchorPoint(), Vec2(0, 0));
  EXPECT_EQ(panel->getPosition(), Vec2(268, 120));
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ(panel->getBackGroundColor(), (Color3B{0x20, 0x30, 0x40}));
  EXPECT_EQ(panel->getBackGroundColorOpacity(), 200);
  EXPECT_TRUE(panel->isClippingEnabled());
  EXPECT_TRUE(panel->isTouchEnabled());
  EXPECT_FALSE(panel->isSwallowTouches());

  auto* start = findAs<Button>(root, "btn_start");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->getTag(), 7);
  EXPECT_EQ(start->getLocalZOrder(), 2);
  EXPECT_EQ(start->getContentSize(), Size(180, 64));  // the normal image's size
  EXPECT_EQ(start->getNormalFrame(),
            SpriteFrameCache::getInstance().getSpriteFrameByName("btn_blue_m.png"));
  EXPECT_EQ(start->getPressedFrame(),
            SpriteFrameCache::getInstance().getSpriteFrameByName("btn_blue_m_p.png"));
  // The sample gives a normal and a pressed image only; a state without an image stays null and
  // does not borrow another state's frame.
  EXPECT_EQ(start->getDisabledFrame(), nullptr);
  EXPECT_EQ(start->getTitleText(), "START");
  EXPECT_EQ(start->getTitleFontSize(), 28);
  EXPECT_EQ(start->getTitleColor(), (Color3B{0xFF, 0xEE, 0x00}));
  EXPECT_TRUE(start->isTouchEnabled());  // buttons take touches unless told otherwise
  EXPECT_TRUE(start->isSwallowTouches());
  EXPECT_FALSE(findAs<Button>(root, "btn_off")->isEnabled());

  auto* title = findAs<Text>(root, "text_title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->getLocalZOrder(), -1);
  EXPECT_EQ(title->getString(), "Hello");
  EXPECT_EQ(title->getFontSize(), 30);
  EXPECT_EQ(title->getRenderer()->getDesc().outlineWidth, 2);
  EXPECT_EQ(title->getTextHorizontalAlignment(), TextHAlign::Center);
  EXPECT_GT(title->getContentSize().width, 0);
  EXPECT_FALSE(title->isTouchEnabled());

  EXPECT_EQ(findAs<ImageView>(root, "img_coin")->getContentSize(), Size(48, 48));
  auto* stretched = findAs<ImageView>(root, "img_stretched");
  // The node's size and the image's size are separate values: a 75x75 image is shown in an 80x20
  // node, and the image size stays readable.
  EXPECT_EQ(stretched->getContentSize(), Size(80, 20));
  EXPECT_EQ(stretched->getImageSize(), Size(75, 75));

  auto* bar = findAs<LoadingBar>(root, "bar_hp");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->getPercent(), 40);
  EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::Right);
  // Scale does not alter the content size. The bar still reports 588 wide although a horizontal
  // scale of 0.5 makes it cover 294 in its parent.
  EXPECT_EQ(bar->getContentSize(), Size(588, 20));
  EXPECT_EQ(bar->getScaleX(), 0.5f);
  EXPECT_EQ(bar->getScaleY(), 1.0f);

  auto* atlas = findAs<TextAtlas>(root, "atlas_coin");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->getString(), "1250");
  // Each character takes one fixed cell, so the four digits of "1250" at 26 wide give 104 by 36.
  EXPECT_EQ(atlas->getContentSize(), Size(4 * 26, 36));
  auto* bm = findAs<TextBMFont>(root, "bm_time");
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(bm->getString(), "12:30");
  EXPECT_GT(bm->getContentSize().width, 0);

  auto* list = findAs<ScrollView>(root, "scroll_list");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getContentSize(), Size(200, 200));
  EXPECT_EQ(list->getInnerContainerSize(), Size(200, 500));
  EXPECT_FALSE(list->isScrollBarEnabled());
  ASSERT_EQ(list->getChildrenCount(), 2u);  // inside the inner container
  EXPECT_EQ(list->getInnerContainer()->getChildByName("item_1")->getTag(), 1);
  // The position is view height minus inner height, 200 - 500 = -300, which brings the top edges
  // of the two together.
  EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -300));  // the top is shown
  auto* item = findAs<ImageView>(root, "item_1");
  EXPECT_TRUE(item->isTouchEnabled());
  EXPECT_FALSE(item->isSwallowTouches());

  auto* hidden = findAs<Sprite>(root, "spr_hidden");
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->isVisible());
  EXPECT_EQ(hidden->getOpacity(), 128);
  EXPECT_EQ(hidden->getColor(), (Color3B{0xFF, 0x80, 0x00}));
  EXPECT_EQ(hidden->getRotation(), 30);
  EXPECT_EQ(hidden->getAnchorPoint(), Vec2(0.5f, 0.5f));

  auto* layer = findAs<Layer>(root, "layer_top");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getLocalZOrder(), 5);
  // Children keep the file's order within equal z-orders; z-orders sort them.
  const auto& kids = panel->getChildren();
  EXPECT_EQ(kids.front()->getName(), "text_title");  // z -1
  EXPECT_EQ(kids.back()->getName(), "btn_start");    // z 2
}

TEST_F(LayoutReaderTest, EveryShippedLayoutLoadsCleanly) {
  // The game's own layouts, in both languages, with the shared sheets loaded.
  ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("plist/ui_bullet.plist"));
  int count = 0;
  for (const std::string lang : {"en", "zh"}) {
    // Replaces the fixture's paths for each language, so images resolve against the same language
    // as the layout being loaded.
    FileUtils::getInstance().setSearchPaths({"img", "data_" + lang, "img_" + lang});
    for (const auto& entry :
         std::filesystem::directory_iterator(testing_support::resourceRoot() + "/data_" + lang)) {
      if (entry.path().extension() != ".csb") continue;
      // A new capture for each file keeps one layout's messages apart from the next one's.
      CapturedLog log;
      Node* root = LayoutReader::createNode(entry.path().string());
      EXPECT_NE(root, nullptr) << entry.path();
      // ADD_FAILURE does not end the test, so one run lists the problems of all layouts instead of
      // stopping at the first.
      for (const auto& line : log.lines()) ADD_FAILURE() << line.text;
      ++count;
    }
  }
  // Without this, folders holding no .csb file would let the test pass having loaded nothing.
  EXPECT_GT(count, 0);
}

TEST_F(LayoutReaderTest, MalformedLayoutsAreRejectedWithFileAndNodePath) {
  const std::string head = R"({"version": 1, "root": {"type": "Node", "name": "root", "children": [
      {"type": "Panel", "name": "panel_main", "children": [)";
  // Closes, in order, the panel's children, the panel, the root's children, the root and the
  // document.
  const std::string tail = "]}]}}";
  // Places the node inside root/panel_main, which is why the expected paths below start that way.
  // Several nodes separated by commas can be passed, as the unnamed-node case does.
  auto inPanel = [&](const std::string& node) { return head + node + tail; };
  // Each of the 40 rounds opens an object and an array, which makes 80 levels; with the outermost
  // object and the innermost {} the depth is 82. Forty nodes alone would stay below the limit of
  // 64, so the case relies on arrays and objects both being counted.
  std::string deep = R"({"version": 1, "root": )";
  for (int i = 0; i < 40; ++i) deep += R"({"children": [)";
  deep += "{}";
  for (int i = 0; i < 40; ++i) deep += "]}";
  deep += "}";

  // One bad input with the single message it must produce.
  struct Case {
    const char* what;
    std::string text;
    Msg id;
    std::string fragment;  // expected in the message, after the file name
  };
  // ParseError is for text the JSON parser refuses, FormatError for valid JSON that breaks a
  // layout rule. The number cases show the border: 1e999 does not fit a double and fails in
  // parsing, while 1e300 does fit but is too large for the float property 'y', so the reader
  // rejects it with the node's path. In those paths a node without a name appears as # and its
  // zero-based place among its siblings, so the second child is #1.
  const std::vector<Case> cases = {
      {"empty", "", Msg::ParseError, "empty"},
      {"truncated", head + R"({"type": "Button", "name": "b")", Msg::ParseError, "line 2"},
      {"not an object", "[1, 2, 3]", Msg::FormatError, "the top level must be an object"},
      {"no version", R"({"root": {}})", Msg::FormatError, "'version' is missing"},
      {"wrong version", R"({"version": 2, "root": {}})", Msg::FormatError, "'version' must be 1"},
      {"no root", R"({"version": 1})", Msg::FormatError, "'root' is missing"},
      {"root not an object", R"({"version": 1, "root": 3})", Msg::FormatError,
       "(root): a node must be an object"},
      {"string for a number", inPanel(R"({"type": "Button", "name": "btn_skin", "x": "12"})"),
       Msg::FormatError, "root/panel_main/btn_skin: 'x' must be a number"},
      {"fraction for an int", inPanel(R"({"name": "n", "tag": 1.5})"), Msg::FormatError,
       "root/panel_main/n: 'tag' must be an integer"},
      {"huge int", inPanel(R"({"name": "n", "zOrder": 10000000000})"), Msg::FormatError,
       "root/panel_main/n: 'zOrder' is out of range"},
      {"huge float", inPanel(R"({"name": "n", "y": 1e300})"), Msg::FormatError,
       "root/panel_main/n: 'y' is out of range"},
      {"number too big for JSON", inPanel(R"({"name": "n", "y": 1e999})"), Msg::ParseError,
       "Number too big"},
      {"negative size", inPanel(R"({"name": "n", "width": -5})"), Msg::FormatError,
       "'width' is out of range"},
      {"opacity above 255", inPanel(R"({"name": "n", "opacity": 300})"), Msg::FormatError,
       "'opacity' is out of range"},
      {"deep nesting", deep, Msg::ParseError, "nesting deeper than 64"},
      {"unknown type", inPanel(R"({"type": "Slider", "name": "s"})"), Msg::FormatError,
       "root/panel_main/s: unknown type 'Slider'"},
      {"type not a string", inPanel(R"({"type": 4, "name": "s"})"), Msg::FormatError,
       "root/panel_main/s: 'type' must be a string"},
      {"unnamed node path", inPanel(R"({"name": "a"}, {"visible": "yes"})"), Msg::FormatError,
       "root/panel_main/#1: 'visible' must be true or false"},
      {"children not an array", inPanel(R"({"name": "n", "children": {}})"), Msg::FormatError,
       "root/panel_main/n: 'children' must be an array"},
      {"child not an object", inPanel("7"), Msg::FormatError,
       "root/panel_main/#0: a node must be an object"},
      {"bad colour", inPanel(R"({"name": "n", "color": "#12345"})"), Msg::FormatError,
       "'color' must be a colour"},
      {"bad hex digit", inPanel(R"({"type": "Text", "name": "t", "textColor": "#GG0000"})"),
       Msg::FormatError, "'textColor' must be a colour"},
      {"image not an object", inPanel(R"({"type": "Button", "name": "b", "normal": "x.png"})"),
       Msg::FormatError, "root/panel_main/b: 'normal' must be an object"},
      {"image name not a string",
       inPanel(R"({"type": "ImageView", "name": "i", "image": {"frame": 3}})"), Msg::FormatError,
       "'image'.frame must be a non-empty string"},
      {"image both kinds",
       inPanel(R"({"type": "ImageView", "name": "i", "image": {"frame": "a", "file": "b"}})"),
       Msg::FormatError, "exactly one of 'frame' and 'file'"},
      {"unknown alignment", inPanel(R"({"type": "Text", "name": "t", "hAlign": "middle"})"),
       Msg::FormatError, "'hAlign' must be one of \"left\", \"center\", \"right\""},
      {"unknown direction", inPanel(R"({"type": "ScrollView", "name": "v", "direction": "up"})"),
       Msg::FormatError, "'direction' must be one of"},
      {"percent above 100", inPanel(R"({"type": "LoadingBar", "name": "l", "percent": 101})"),
       Msg::FormatError, "'percent' is out of range"},
      {"atlas without cells", inPanel(R"({"type": "TextAtlas", "name": "a", "charMap": "x.png"})"),
       Msg::FormatError, "'itemWidth' and 'itemHeight' are required"},
      {"atlas long start", inPanel(R"({"type": "TextAtlas", "name": "a", "charMap": "x.png",
          "itemWidth": 2, "itemHeight": 2, "startChar": "01"})"),
       Msg::FormatError, "'startChar' must be one character"},
      {"bmfont without file", inPanel(R"({"type": "TextBMFont", "name": "f"})"), Msg::FormatError,
       "'fnt' (the font file) is missing"},
  };
  for (const Case& c : cases) {
    // Adds the case's label to any failure below, since all cases share the same lines.
    SCOPED_TRACE(c.what);
    CapturedLog log;
    EXPECT_EQ(load(c.text), nullptr);
    // Exactly one line means that reading stops at the first error and that callers up the tree do
    // not report it again. ASSERT also protects the index below, at the price of skipping the
    // remaining cases.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].id, c.id) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("case.csb"), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find(c.fragment), std::string::npos) << log.lines()[0].text;
  }
}

TEST_F(LayoutReaderTest, MissingFileIsReportedAndGivesNull) {
  CapturedLog log;
  // The bare name goes through the search paths, unlike the full paths used by load(). An absent
  // file has its own message id, apart from those for bad content.
  EXPECT_EQ(LayoutReader::createNode("NoSuchLayer.csb"), nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].id, Msg::FileNotFound);
  EXPECT_TRUE(log.contains("NoSuchLayer.csb"));
}

TEST_F(LayoutReaderTest, MissingImagesShowThePlaceholderWithOneLineEach) {
  CapturedLog log;
  Node* root = load(R"({"version": 1, "root": {"name": "root", "children": [
      {"type": "Button", "name": "btn_a", "normal": {"frame": "no_such_frame.png"}},
      {"type": "ImageView", "name": "img_b", "image": {"file": "img/no_such_file.png"}}]}})");
  // A missing image is not fatal, unlike a malformed image entry, which rejects the whole layout.
  ASSERT_NE(root, nullptr);
  SpriteFrame* placeholder = SpriteFrameCache::getInstance().getPlaceholderFrame();
  EXPECT_EQ(findAs<Button>(root, "btn_a")->getNormalFrame(), placeholder);
  // The button takes its size from its normal image, here the 32x32 placeholder, so it still
  // occupies space.
  EXPECT_EQ(findAs<Button>(root, "btn_a")->getContentSize(), Size(32, 32));
  EXPECT_EQ(findAs<ImageView>(root, "img_b")->getImageFrame(), placeholder);
  // Messages follow the order of the nodes in the file: the button's missing frame comes first,
  // then the image view's missing file. The different ids tell a name absent from the sprite
  // sheets from a path absent on disk.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].id, Msg::FrameMissing);
  EXPECT_NE(log.lines()[0].text.find("root/btn_a: frame 'no_such_frame.png'"), std::string::npos)
      << log.lines()[0].text;
  EXPECT_EQ(log.lines()[1].id, Msg::FileNotFound);
  EXPECT_NE(log.lines()[1].text.find("root/img_b: image file 'img/no_such_file.png'"),
            std::string::npos)
      << log.lines()[1].text;
}

}  // namespace
}  // namespace engine::ui
