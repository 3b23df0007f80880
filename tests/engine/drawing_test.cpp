// The drawing kinds: labels (TrueType, digit atlas, bitmap font), progress timers, clipping nodes
// and draw nodes, checked on the pixels of a headless frame (one design unit = one pixel).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/actions/interval.h"
#include "engine/base/director.h"
#include "engine/platform/headless_view.h"
#include "engine/platform/view.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/texture_cache.h"
#include "engine/scene/clipping_node.h"
#include "engine/scene/draw_node.h"
#include "engine/scene/label.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/support/count_allocations.h"
#include "tests/support/render_target.h"
#include "tests/support/test_env.h"

namespace engine {
namespace {

using testing_support::CapturedLog;
using testing_support::SdlSurfaceView;
using testing_support::solidTexture;
using testing_support::TempDir;

// An untouched frame reads back as opaque black, so in the checks this also means that nothing was
// drawn there.
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

// std::to_string takes the channels as integers; streamed directly, a byte of 65 would print as
// 'A'.
std::string colorText(Color4B c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

// Picks the view that start() builds; the parameterised suites below run their tests once for each
// value.
enum class Backend { Software, Sdl };

// A running scene on a frame of kW x kH pixels with the design size equal to it.
class DrawingTest : public ::testing::Test {
 protected:
  static constexpr int kW = 120, kH = 100;

  void SetUp() override { start(Backend::Software); }
  // The Director was given a raw pointer to the view, so it is destroyed before the view is. The
  // caches are emptied last, so that no test meets textures or fonts loaded by an earlier one.
  void TearDown() override {
    Director::destroyInstance();
    view_.reset();
    TextureCache::getInstance().removeAll();
    Label::clearFontCache();
    LabelBMFont::clearFontCache();
  }

  // A test may call this again to change the backend or the frame size. The Director, the view and
  // the scene pointer are all replaced, so nodes belong in the scene only after the last call.
  void start(Backend backend, int w = kW, int h = kH) {
    Director::destroyInstance();
    view_.reset();
    // at() and countWhere() take their bounds from these, so they must match the size of the view
    // made below.
    w_ = w, h_ = h;
    if (backend == Backend::Software)
      view_ = HeadlessView::create(Size(float(w), float(h)));
    else
      view_ = std::make_unique<SdlSurfaceView>(Size(float(w), float(h)));
    Director* d = Director::getInstance();
    d->setView(view_.get());
    // Design size equals frame size, which makes the scale 1 and lets tests use the same numbers
    // for world units and pixels.
    d->setDesignResolutionSize(float(w), float(h), ResolutionPolicy::FixedHeight);
    scene = create<Scene>();
    d->runWithScene(scene);
    FileUtils::getInstance().setResourceRoot(testing_support::resourceRoot());
    // With no search paths, relative names such as "fonts/digits.fnt" are looked up from the
    // resource root alone.
    FileUtils::getInstance().setSearchPaths({});
  }

  // Paints the scene.
  void paint() {
    Director::getInstance()->drawScene();
    // at() reads this copy and not the live frame, so a change to the scene shows up in the checks
    // only after another paint().
    pixels_ = view_->getRenderer()->readPixels();
  }
  // The pixel whose square spans world (x, y) .. (x + 1, y + 1).
  Color4B at(int x, int y) const {
    // Reports a bad coordinate but does not stop the test, hence the separate return below that
    // keeps the index inside the buffer.
    EXPECT_TRUE(x >= 0 && x < w_ && y >= 0 && y < h_) << x << "," << y << " is off the frame";
    if (x < 0 || x >= w_ || y < 0 || y >= h_) return {};
    // Rows are stored from the top while world y grows upwards, so y is flipped. On the 120 x 100
    // frame, (10, 10) is row 89 and starts at byte (89 * 120 + 10) * 4 = 42760.
    const std::size_t i = (std::size_t(h_ - 1 - y) * w_ + x) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
  }
  int countWhere(const std::function<bool(Color4B)>& pred) const {
    int n = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) n += pred(at(x, y));
    return n;
  }
  // Alpha is left out, because the black background is opaque too.
  int litPixels() const {
    return countWhere([](Color4B c) { return c.r > 0 || c.g > 0 || c.b > 0; });
  }

  // Not owned by the fixture; good until the next start() or TearDown().
  Scene* scene = nullptr;
  std::unique_ptr<View> view_;
  std::vector<uint8_t> pixels_;
  int w_ = kW, h_ = kH;
};

// 40 x 40: opaque inside radius 10, alpha 10 out to radius 20, transparent beyond.
Texture* discTexture() {
  // The texture is white throughout and just its alpha varies. Alpha 10 is 10 / 255 = 0.039, a
  // little under the threshold of 0.05 that the clipping tests use, so the ring tells whether the
  // alpha test is applied.
  std::vector<uint8_t> px(40 * 40 * 4, 255);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      // Measured from the pixel's centre to the middle of the image, which lies on the corner
      // shared by the four central pixels; the disc is therefore symmetric.
      const float r = std::hypot(x + 0.5f - 20, y + 0.5f - 20);
      px[(std::size_t(y) * 40 + x) * 4 + 3] = r < 10 ? 255 : r < 20 ? 10 : 0;
    }
  return create<Texture>(40, 40, px.data());
}

Label* wordLabel(const std::string& text, float size = 22) {
  LabelDesc d;
  d.font = Label::kDefaultFont;
  d.size = size;
  d.text = text;
  return Label::create(d);
}

// ---- Label ----------------------------------------------------------------------------------

TEST_F(DrawingTest, LabelSizeFollowsTextOutlineLinesAndWrapping) {
  // Sizes depend on the font's metrics, so the labels are compared with one another and not with
  // fixed numbers.
  Label* a = wordLabel("a");
  Label* ab = wordLabel("ab");
  Label* abc = wordLabel("abc");
  ASSERT_TRUE(a->hasFont());
  EXPECT_GT(a->getContentSize().width, 0);
  EXPECT_LT(a->getContentSize().width, ab->getContentSize().width);
  EXPECT_LT(ab->getContentSize().width, abc->getContentSize().width);
  // The height is that of a line and not of its glyphs: the taller "b" adds nothing.
  EXPECT_EQ(a->getContentSize().height, abc->getContentSize().height);

  // Chinese renders visible glyphs, not an empty texture.
  Label* zh = wordLabel("安全区");
  ASSERT_NE(zh->getTexture(), nullptr);
  // Three full-width characters are wider than two line heights; a text with characters missing
  // would fall short.
  EXPECT_GT(zh->getContentSize().width, 2 * zh->getContentSize().height);
  int opaque = 0;
  for (int y = 0; y < zh->getTexture()->getPixelsHigh(); ++y)
    for (int x = 0; x < zh->getTexture()->getPixelsWide(); ++x)
      opaque += zh->getTexture()->pixelAt(x, y).a > 200;
  EXPECT_GT(opaque, 30);

  // An outline of 2 widens and heightens by 2 on every side.
  const Size plain = abc->getContentSize();
  abc->enableOutline(kBlack, 2);
  EXPECT_EQ(abc->getContentSize().width, plain.width + 4);
  EXPECT_EQ(abc->getContentSize().height, plain.height + 4);
  abc->disableOutline();
  EXPECT_EQ(abc->getContentSize(), plain);

  // Lines: '\n' and wrapping at spaces or between CJK characters.
  Label* two = wordLabel("ab\nabc");
  EXPECT_EQ(two->getLineCount(), 2);
  // The factor is 1.8 and not 2, which allows for lines set slightly closer than the height of a
  // single-line label.
  EXPECT_GT(two->getContentSize().height, 1.8f * plain.height);
  EXPECT_EQ(two->getContentSize().width, plain.width);
  Label* words = wordLabel("one two three four five");
  const float oneLine = words->getContentSize().width;
  words->setMaxLineWidth(oneLine / 2);
  EXPECT_GE(words->getLineCount(), 2);
  EXPECT_LE(words->getContentSize().width, oneLine / 2);
  Label* zhWrap = wordLabel("安全区安全区安全区");
  // Room for three characters and one unit to spare for rounding, so nine characters break into 3
  // lines.
  zhWrap->setMaxLineWidth(zh->getContentSize().width + 1);
  EXPECT_EQ(zhWrap->getLineCount(), 3);
  // A word longer than the width is cut inside.
  Label* longWord = wordLabel("abcdefghijklmnop");
  // Twice the width of "ab" holds about four of the sixteen letters. There is no space to break
  // at, so 3 or more lines can come only from cutting the word.
  longWord->setMaxLineWidth(ab->getContentSize().width * 2);
  EXPECT_GE(longWord->getLineCount(), 3);

  // Empty text: no size, nothing drawn; a box keeps its size.
  a->setString("");
  EXPECT_EQ(a->getContentSize(), Size());
  EXPECT_EQ(a->getTexture(), nullptr);
  a->setDimensions({50, 30});
  EXPECT_EQ(a->getContentSize(), Size(50, 30));
}

TEST_F(DrawingTest, LabelPaintsTextColourOutlineAndAlignment) {
  LabelDesc d;
  d.size = 40;
  d.text = "HI";
  d.color = kRed;
  Label* label = Label::create(d);
  label->setAnchorPoint({0, 0});
  label->setPosition(5, 5);
  scene->addChild(label);
  paint();
  // The limits are loose because glyph edges are blended with the background and are neither pure
  // red nor pure black.
  const int red = countWhere([](Color4B c) { return c.r > 200 && c.g < 50 && c.b < 50; });
  EXPECT_GT(red, 50);
  // No blue before the outline is switched on, so the blue counted afterwards must come from it.
  EXPECT_EQ(countWhere([](Color4B c) { return c.b > 100; }), 0);

  // A blue outline surrounds the red glyphs.
  label->enableOutline(kBlue, 3);
  paint();
  EXPECT_GT(countWhere([](Color4B c) { return c.b > 200 && c.r < 50; }), 50);
  EXPECT_GT(countWhere([](Color4B c) { return c.r > 200 && c.b < 50; }), 20);

  // Right alignment moves the short line to the right edge of the block.
  auto firstInkColumn = [](Texture* t, int row0, int row1) {
    for (int x = 0; x < t->getPixelsWide(); ++x)
      for (int y = row0; y < row1; ++y)
        if (t->pixelAt(x, y).a > 128) return x;
    return -1;
  };
  LabelDesc m;
  m.text = "i\niiiiiiii";
  Label* lines = Label::create(m);
  // Row 0 is the top of the texture, so rows 0 to half hold the first line, the single "i". The
  // longer second line sets the width of the block and would hide the shift if it were scanned
  // too.
  const int half = lines->getTexture()->getPixelsHigh() / 2;
  EXPECT_LT(firstInkColumn(lines->getTexture(), 0, half), lines->getContentSize().width / 4);
  lines->setAlignment(TextHAlign::Right, TextVAlign::Top);
  EXPECT_GT(firstInkColumn(lines->getTexture(), 0, half), lines->getContentSize().width / 2);
}

TEST_F(DrawingTest, BadFontIsReportedOnceAndDrawsNothing) {
  TempDir dir;
  ASSERT_TRUE(testing_support::writeFile(dir.file("garbage.ttf"), "not a font at all"));
  // One font file that does not exist and one that exists but cannot be parsed; both must end the
  // same way.
  for (const std::string& font : {std::string("fonts/no_such_font.ttf"), dir.file("garbage.ttf")}) {
    SCOPED_TRACE(font);
    CapturedLog log;
    LabelDesc d;
    d.font = font;
    d.text = "hello";
    Label* first = Label::create(d);
    // Two labels and a change of text use the same bad font three times. The failure is
    // remembered, so FontLoad is logged once, and the check on the number of lines rules out any
    // further message, such as one from the file lookup.
    Label* second = Label::create(d);
    ASSERT_NE(first, nullptr);
    second->setString("again");
    EXPECT_FALSE(first->hasFont());
    EXPECT_EQ(first->getContentSize(), Size());
    EXPECT_EQ(log.count(Msg::FontLoad), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains(font));
    // A label without a font is still a usable node: it can be added, painted and removed, and
    // leaves the frame black.
    scene->addChild(first);
    paint();
    EXPECT_EQ(litPixels(), 0);
    first->removeFromParent();
  }
}

TEST_F(DrawingTest, OversizedLabelIsReportedInsteadOfAllocated) {
  const float inf = std::numeric_limits<float>::infinity();
  // Three boxes too big for a texture, then an infinite wrap width without a box. 5000 x 20 is
  // just 100,000 pixels, so a limit on the area alone would not be enough; a long side has to be
  // refused as well.
  struct Case {
    Size box;
    float maxLineWidth;
  } cases[] = {{{1e6f, 1e6f}, 0}, {{5000, 20}, 0}, {{inf, 30}, 0}, {{0, 0}, inf}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.box.width) + "x" + std::to_string(c.box.height));
    CapturedLog log;
    LabelDesc d;
    d.text = "hello";
    d.dimensions = c.box;
    d.maxLineWidth = c.maxLineWidth;
    Label* label = Label::create(d);
    ASSERT_NE(label, nullptr);
    if (c.box.width > 0) {
      // The label keeps the size it was asked for and merely goes without a texture, so a layout
      // built on that size does not move.
      EXPECT_EQ(label->getContentSize().width, c.box.width);
      EXPECT_EQ(label->getTexture(), nullptr);
      EXPECT_EQ(log.count(Msg::FormatError), 1);
      EXPECT_TRUE(log.contains("hello"));
    } else {
      EXPECT_NE(label->getTexture(), nullptr);  // an endless width wraps nothing
      EXPECT_EQ(label->getLineCount(), 1);
    }
    scene->addChild(label);
    // Painting must cope with the missing texture too.
    paint();
    label->removeFromParent();
  }
}

// ---- LabelAtlas and LabelBMFont -------------------------------------------------------------

// A one-row atlas of ten 4 x 6 cells, cell i filled with atlasColor(i).
Color4B atlasColor(int i) {
  // Takes i from 0 to 9. Red climbs from 10 to 235 and green falls from 240 to 60, so both stay
  // within a byte and no two cells look alike.
  return {uint8_t(25 * i + 10), uint8_t(240 - 20 * i), 128, 255};
}

std::string writeAtlas(const TempDir& dir) {
  const int w = 40, h = 6;
  std::vector<uint8_t> px(std::size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Integer division maps the 40 columns to cells: x 0 to 3 is cell 0, x 36 to 39 is cell 9.
      Color4B c = atlasColor(x / 4);
      uint8_t* p = &px[(std::size_t(y) * w + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  const std::string path = dir.file("digits.png");
  EXPECT_TRUE(writePng(path, w, h, px));
  return path;
}

TEST_F(DrawingTest, LabelAtlasDrawsOneCellPerCharacter) {
  TempDir dir;
  // The last argument names the character in the first cell, so '1' takes cell 1. Three characters
  // of width 4 give the content width of 12.
  auto* label = create<LabelAtlas>("120", writeAtlas(dir), 4, 6, '0');
  EXPECT_EQ(label->getContentSize(), Size(12, 6));
  label->setAnchorPoint({0, 0});
  label->setPosition(10, 10);
  scene->addChild(label);
  paint();
  // The cells start at x 10, 14 and 18, and the samples lie one pixel inside them; 23 is past the
  // end at 22.
  EXPECT_EQ(at(11, 12), atlasColor(1));
  EXPECT_EQ(at(15, 12), atlasColor(2));
  EXPECT_EQ(at(19, 12), atlasColor(0));
  EXPECT_EQ(at(23, 12), kBlack);

  // A character outside the atlas keeps its cell, empty.
  label->setString("9x7");
  EXPECT_EQ(label->getString(), "9x7");
  paint();
  EXPECT_EQ(at(11, 12), atlasColor(9));
  // 'x' comes 72 places after '0', far beyond the ten cells, yet '7' still stands in the third
  // place and does not close up.
  EXPECT_EQ(at(15, 12), kBlack);
  EXPECT_EQ(at(19, 12), atlasColor(7));
}

TEST_F(DrawingTest, LabelAtlasWithBadImageOrCellsDrawsNothing) {
  TempDir dir;
  const std::string atlas = writeAtlas(dir);
  // An image that is missing, a cell width of 0, which cannot divide the image into cells, and a
  // cell 60 high in an image of 6 rows.
  struct Case {
    std::string file;
    int cellW, cellH;
    Msg reported;
  } cases[] = {{dir.file("missing.png"), 4, 6, Msg::FileNotFound},
               {atlas, 0, 6, Msg::FormatError},
               {atlas, 4, 60, Msg::FormatError}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + std::to_string(c.cellW) + "x" + std::to_string(c.cellH));
    CapturedLog log;
    auto* label = create<LabelAtlas>("12", c.file, c.cellW, c.cellH, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_GE(log.count(c.reported), 1);
    EXPECT_TRUE(log.contains(c.file));
    scene->addChild(label);
    paint();
    EXPECT_EQ(litPixels(), 0);
    label->removeFromParent();
  }
}

// A 16 x 8 page: glyph 'A' (4 x 8, red) at x 0, glyph 'B' (6 x 4, green) at x 4.
std::string writeBmFont(const TempDir& dir, const std::string& fnt) {
  std::vector<uint8_t> px(16 * 8 * 4, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      // 'B' is 4 rows high, so the rows below it stay transparent.
      if (x >= 4 && y >= 4) continue;
      Color4B c = x < 4 ? kRed : kGreen;
      uint8_t* p = &px[(std::size_t(y) * 16 + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    }
  EXPECT_TRUE(writePng(dir.file("page.png"), 16, 8, px));
  // The page lies next to the font file, which names it without a folder.
  EXPECT_TRUE(testing_support::writeFile(dir.file("font.fnt"), fnt));
  return dir.file("font.fnt");
}

// The x offset, y offset, advance and kerning all matter in the text "AB": leaving out any one of
// them moves a glyph off the pixels that the placement test checks.
const char* kGoodFnt =
    "info face=\"test\" size=8\n"
    "common lineHeight=10 base=8 scaleW=16 scaleH=8 pages=1\n"
    "page id=0 file=\"page.png\"\n"
    "chars count=2\n"
    "char id=65 x=0 y=0 width=4 height=8 xoffset=0 yoffset=2 xadvance=5 page=0\n"
    "char id=66 x=4 y=0 width=6 height=4 xoffset=1 yoffset=0 xadvance=7 page=0\n"
    "kerning first=65 second=66 amount=-1\n";

TEST_F(DrawingTest, LabelBMFontPlacesGlyphsByOffsetsAndAdvances) {
  TempDir dir;
  auto* label = create<LabelBMFont>("AB", writeBmFont(dir, kGoodFnt));
  ASSERT_TRUE(label->hasFont());
  EXPECT_EQ(label->getContentSize(), Size(11, 10));  // 5 - 1 (kerning) + 7; one line
  label->setAnchorPoint({0, 0});
  label->setPosition(10, 10);
  scene->addChild(label);
  paint();
  // 'A': x 10..14, from 2 below the line top (y 18) down to y 10.
  EXPECT_EQ(at(10, 10), kRed);
  EXPECT_EQ(at(13, 17), kRed);
  EXPECT_EQ(at(13, 18), kBlack);
  EXPECT_EQ(at(14, 12), kBlack);
  // 'B': pen 4 after kerning, x offset 1: x 15..21, y 16..20.
  EXPECT_EQ(at(15, 19), kGreen);
  EXPECT_EQ(at(20, 16), kGreen);
  EXPECT_EQ(at(20, 15), kBlack);

  label->setString("A\nAA?");  // '?' is not in the font: skipped
  // "AA" is the wider line with 5 + 5 = 10, and '?' adds no advance. Two lines of height 10 make
  // 20.
  EXPECT_EQ(label->getContentSize(), Size(10, 20));
}

TEST_F(DrawingTest, BrokenBitmapFontsAreReportedOnceByFileAndFault) {
  // The row with the bad number is the complete good font plus one faulty line, so a single fault
  // rejects the whole file, including glyphs that were read correctly. In the last row the glyph
  // ends at x 10 + 8 = 18 on a page 16 wide.
  struct Case {
    const char* name;
    std::string fnt;
    Msg reported;
  } cases[] = {
      {"no common line",
       "page id=0 file=\"page.png\"\nchar id=65 x=0 y=0 width=4 height=8 xadvance=5\n",
       Msg::FormatError},
      {"bad number", std::string(kGoodFnt) + "char id=67 x=zero y=0 width=1 height=1 xadvance=1\n",
       Msg::ParseError},
      {"unterminated quote", "common lineHeight=10\npage id=0 file=\"page.png\n", Msg::ParseError},
      {"missing page image", "common lineHeight=10\npage id=0 file=\"nope.png\"\n",
       Msg::FormatError},
      {"glyph outside the page",
       "common lineHeight=10\npage id=0 file=\"page.png\"\nchar id=65 x=10 y=0 width=8 height=8 "
       "xadvance=5\n",
       Msg::FormatError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = writeBmFont(dir, c.fnt);
    CapturedLog log;
    auto* first = create<LabelBMFont>("AB", file);
    // A second label on the same file shares the failure found by the first, which keeps the count
    // below at 1.
    auto* second = create<LabelBMFont>("BA", file);
    EXPECT_FALSE(first->hasFont());
    EXPECT_FALSE(second->hasFont());
    EXPECT_EQ(first->getContentSize(), Size());
    EXPECT_EQ(log.count(c.reported), 1);
    EXPECT_TRUE(log.contains("font.fnt"));
    scene->addChild(first);
    paint();
    EXPECT_EQ(litPixels(), 0);
    first->removeFromParent();
  }
}

// ---- ProgressTimer --------------------------------------------------------------------------

// A white 100 x 20 (bar) or 100 x 100 (radial) sprite behind a timer with its lower-left at (10,
// 10).
ProgressTimer* addTimer(Scene* scene, int w, int h) {
  auto* timer = create<ProgressTimer>(create<Sprite>(solidTexture(w, h, kWhite)));
  timer->setAnchorPoint({0, 0});
  timer->setPosition(10, 10);
  scene->addChild(timer);
  return timer;
}

TEST_F(DrawingTest, ProgressBarFillsFromItsMidpointAlongItsRate) {
  ProgressTimer* timer = addTimer(scene, 100, 20);
  timer->setType(ProgressType::Bar);
  // The midpoint is where the fill grows from, and the rate says which axes shrink with the
  // percentage; an axis with rate 0 stays full. At 25 with midpoint x 1 the bar covers 0.75 to 1,
  // and at 50 with midpoint x 0.5 it covers 0.25 to 0.75. The values 150 and -5 are held to 100
  // and 0.
  struct Case {
    Vec2 midpoint, rate;
    float percent;
    Rect filled;  // normalised
  } cases[] = {
      {{0, 0.5f}, {1, 0}, 0, {0, 0, 0, 0}},         {{0, 0.5f}, {1, 0}, 50, {0, 0, 0.5f, 1}},
      {{0, 0.5f}, {1, 0}, 100, {0, 0, 1, 1}},       {{1, 0}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}},
      {{0.5f, 0}, {1, 0}, 50, {0.25f, 0, 0.5f, 1}}, {{0, 0}, {0, 1}, 50, {0, 0, 1, 0.5f}},
      {{0, 1}, {1, 0}, 150, {0, 0, 1, 1}},          {{0, 1}, {1, 0}, -5, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.midpoint.x) + "," + std::to_string(c.midpoint.y) + " rate " +
                 std::to_string(c.rate.x) + "," + std::to_string(c.rate.y) + " at " +
                 std::to_string(c.percent));
    timer->setMidpoint(c.midpoint);
    timer->setBarChangeRate(c.rate);
    timer->setPercentage(c.percent);
    EXPECT_GE(timer->getPercentage(), 0);
    EXPECT_LE(timer->getPercentage(), 100);
    paint();
    for (int y = 0; y < 20; y += 2)
      for (int x = 0; x < 100; x += 5) {
        // Samples are taken at pixel centres, while the edges of the filled areas fall on whole
        // pixels, so no sample sits on an edge and the strict comparisons are unambiguous.
        const Vec2 n((x + 0.5f) / 100, (y + 0.5f) / 20);
        const bool inside = n.x > c.filled.getMinX() && n.x < c.filled.getMaxX() &&
                            n.y > c.filled.getMinY() && n.y < c.filled.getMaxY();
        // Fatal, so a wrong fill ends the test at its first bad pixel and does not report up to
        // 200 of them.
        ASSERT_EQ(at(10 + x, 10 + y), inside ? kWhite : kBlack) << "at " << x << "," << y;
      }
  }
}

TEST_F(DrawingTest, RadialTimerSweepsClockwiseFromTwelve) {
  ProgressTimer* timer = addTimer(scene, 80, 80);
  EXPECT_EQ(timer->getType(), ProgressType::Radial);
  // Quadrants: top-right, bottom-right, bottom-left, top-left.
  const int qx[4] = {60, 60, 20, 20}, qy[4] = {60, 20, 20, 60};
  struct Case {
    float percent;
    bool reverse;
    bool shown[4];
  } cases[] = {
      {0, false, {false, false, false, false}}, {25, false, {true, false, false, false}},
      {50, false, {true, true, false, false}},  {75, false, {true, true, true, false}},
      {100, false, {true, true, true, true}},   {25, true, {false, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.percent) + (c.reverse ? " reversed" : ""));
    timer->setPercentage(c.percent);
    timer->setReverseDirection(c.reverse);
    paint();
    for (int q = 0; q < 4; ++q) {
      SCOPED_TRACE("quadrant " + std::to_string(q));
      // Sample well inside the quadrant (away from the sweep's edges).
      for (int d : {-10, 0, 10}) {
        // Five points in a cross around the quadrant's centre, with the middle one tested twice.
        EXPECT_EQ(at(10 + qx[q] + d, 10 + qy[q]), c.shown[q] ? kWhite : kBlack);
        EXPECT_EQ(at(10 + qx[q], 10 + qy[q] + d), c.shown[q] ? kWhite : kBlack);
      }
    }
  }
  // 12.5 %: the upper half of the top-right quadrant's sweep, i.e. above its diagonal.
  timer->setReverseDirection(false);
  timer->setPercentage(12.5f);
  paint();
  // Seen from the sprite's centre at (40, 40), the first point is 8 right and 32 up, about 14
  // degrees past twelve and inside the 45 degrees that 12.5 % covers. The second is 32 right and 8
  // up, about 76 degrees, and not reached yet.
  EXPECT_EQ(at(10 + 48, 10 + 72), kWhite);
  EXPECT_EQ(at(10 + 72, 10 + 48), kBlack);
}

TEST_F(DrawingTest, ProgressToDrivesTheTimer) {
  ProgressTimer* timer = addTimer(scene, 100, 100);
  timer->runAction(ProgressTo::create(1.0f, 80));
  Director* d = Director::getInstance();
  for (int i = 0; i < 30; ++i) d->mainLoop(1.0f / 60);
  // Half of the one-second action has run, so the timer is near half of 80. At about 1.33 per
  // frame the tolerance of 4 is worth three frames.
  EXPECT_NEAR(timer->getPercentage(), 40, 4);
  for (int i = 0; i < 40; ++i) d->mainLoop(1.0f / 60);
  // 70 frames are more than the 60 the action lasts, so it must have stopped exactly on its target
  // without overshooting.
  EXPECT_FLOAT_EQ(timer->getPercentage(), 80);
}

// ---- ClippingNode ---------------------------------------------------------------------------

// The same checks on both backends.
class BackendTest : public DrawingTest, public ::testing::WithParamInterface<Backend> {
 protected:
  // Replaces the software start of the base class; the teardown is inherited unchanged.
  void SetUp() override { start(GetParam()); }
};

class ClippingTest : public BackendTest {
 protected:
  // A clipping node over the scene with a red 100 x 100 child and the disc stencil at (50, 50).
  ClippingNode* addClip(Node* parent) {
    auto* stencil = create<Sprite>(discTexture());
    // Relative to the clipping node, like the position of a child. The 40 x 40 disc thus spans 30
    // to 70 on both axes.
    stencil->setPosition(50, 50);
    auto* clip = create<ClippingNode>(stencil);
    clip->addChild(create<LayerColor>(kRed, 100.0f, 100.0f));
    parent->addChild(clip);
    return clip;
  }
};

TEST_P(ClippingTest, ShowsChildrenOnlyInsideOrOnlyOutsideTheStencil) {
  scene->addChild(create<LayerColor>(kBlue, float(kW), float(kH)));
  ClippingNode* clip = addClip(scene);
  // The stencil was handed over through the constructor and not with addChild(), yet it has to
  // enter the running scene together with its node.
  EXPECT_TRUE(clip->getStencil()->isRunning());
  struct Case {
    bool inverted;
    float threshold;
    // The centre lies in the opaque disc, the ring where alpha is about 0.04, and the corner
    // outside the stencil sprite. A threshold of 0.05 drops the ring from the stencil and 1.0
    // keeps it, so that column flips with the threshold as well as with the inversion.
    Color4B centre, faintRing, corner;
  } cases[] = {
      {false, 0.05f, kRed, kBlue, kBlue},
      {false, 1.0f, kRed, kRed, kBlue},  // no alpha test: every drawn pixel is inside
      {true, 0.05f, kBlue, kRed, kRed},
      {true, 1.0f, kBlue, kBlue, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inverted ? "inverted" : "normal") + " threshold " +
                 std::to_string(c.threshold));
    clip->setInverted(c.inverted);
    clip->setAlphaThreshold(c.threshold);
    paint();
    EXPECT_EQ(at(50, 50), c.centre) << colorText(at(50, 50));
    EXPECT_EQ(at(55, 45), c.centre);
    // 15 pixels from the centre, between the radii 10 and 20 of the faint ring.
    EXPECT_EQ(at(65, 50), c.faintRing) << colorText(at(65, 50));
    EXPECT_EQ(at(50, 34), c.faintRing);
    EXPECT_EQ(at(5, 5), c.corner);
    EXPECT_EQ(at(95, 95), c.corner);
    EXPECT_EQ(at(110, 50), kBlue);  // beyond the red child
  }
  // Moving the stencil moves the hole.
  clip->setInverted(false);
  clip->getStencil()->setPosition(20, 20);
  paint();
  EXPECT_EQ(at(20, 20), kRed);
  EXPECT_EQ(at(50, 50), kBlue);
}

TEST_P(ClippingTest, FollowsTheNodeTransformAndTheFrameScale) {
  // Frame pixels twice the design size; the clipping node under a parent at half scale.
  start(GetParam(), 2 * kW, 2 * kH);
  // Sets the design size back to 120 x 100, as start() has just made it equal to the doubled
  // frame. In this test at() therefore takes frame pixels, two to a design unit.
  Director::getInstance()->setDesignResolutionSize(float(kW), float(kH),
                                                   ResolutionPolicy::FixedHeight);
  scene->addChild(create<LayerColor>(kBlue, float(kW), float(kH)));
  auto* parent = create<Node>();
  parent->setPosition(60, 50);
  parent->setScale(0.5f);
  scene->addChild(parent);
  ClippingNode* clip = addClip(parent);
  clip->setAlphaThreshold(0.05f);
  paint();
  // The opaque disc: radius 10 at (50, 50) locally = radius 5 at (85, 75) in the world, 10 pixels
  // at (170, 150) in the frame.
  EXPECT_EQ(at(170, 150), kRed);
  EXPECT_EQ(at(177, 150), kRed);
  EXPECT_EQ(at(170, 142), kRed);
  // 13 pixels to the right of the centre, and 12 above it in the next check: both are in the faint
  // ring, which covers 10 to 20 frame pixels here and is removed by the threshold.
  EXPECT_EQ(at(183, 150), kBlue);
  EXPECT_EQ(at(170, 162), kBlue);
  // Left of the parent's origin, which is at (120, 100) in the frame, so the red child does not
  // reach this point at all.
  EXPECT_EQ(at(100, 100), kBlue);
}

TEST_P(ClippingTest, WithoutAStencilNormalShowsNothingAndInvertedEverything) {
  ClippingNode* clip = addClip(scene);
  // Having no stencil counts as an empty shape: nothing is inside it, and everything is outside.
  clip->setStencil(nullptr);
  paint();
  EXPECT_EQ(litPixels(), 0);
  clip->setInverted(true);
  paint();
  EXPECT_EQ(at(50, 50), kRed);
  EXPECT_EQ(at(5, 95), kRed);
}

TEST_P(ClippingTest, NestedInvertedClipInsideANormalOne) {
  // The minimap's arrangement: an image cut to a square, and inside it a green tint everywhere
  // but a hole.
  scene->addChild(create<LayerColor>(kBlue, float(kW), float(kH)));
  auto* square = create<Sprite>(solidTexture(60, 60, kWhite));
  // The square spans 20 to 80 on both axes.
  square->setPosition(50, 50);
  auto* outer = create<ClippingNode>(square);
  outer->setAlphaThreshold(0.05f);
  scene->addChild(outer);
  auto* hole = create<Sprite>(discTexture());
  hole->setPosition(50, 50);
  auto* inner = create<ClippingNode>(hole);
  inner->setInverted(true);
  inner->setAlphaThreshold(0.05f);
  inner->addChild(create<LayerColor>(Color4B{0, 255, 0, 255}, 100.0f, 100.0f));
  outer->addChild(inner);
  paint();
  EXPECT_EQ(at(50, 50), kBlue);   // the hole
  // 15 pixels from the centre is in the disc's faint ring, which the threshold leaves out of the
  // hole.
  EXPECT_EQ(at(65, 50), kGreen);  // inside the square, outside the hole
  EXPECT_EQ(at(25, 75), kGreen);
  // The green layer reaches this point and the inner clip would let it through, so the blue here
  // shows that the outer clip still applies inside the nested one.
  EXPECT_EQ(at(85, 50), kBlue);  // outside the square
  EXPECT_EQ(at(5, 5), kBlue);
}

// ---- DrawNode -------------------------------------------------------------------------------

using DrawNodeTest = BackendTest;

TEST_P(DrawNodeTest, PrimitivesLandOnTheirPixels) {
  // Pixels listed in `in` must have exactly `color`; those in `out` must still be background.
  struct Case {
    const char* name;
    std::function<void(DrawNode*)> draw;
    std::vector<std::pair<int, int>> in, out;  // world pixel squares
    Color4B color;
  } cases[] = {
      {"solid rect",
       [](DrawNode* d) {
         // A shape owns the pixels from its lower edge up to, but not including, its upper one: 29
         // is the last column filled and 30 is already black.
         d->drawSolidRect({10, 10}, {30, 20}, kRed);
       },
       {{10, 10}, {29, 19}, {20, 15}},
       {{9, 15}, {30, 15}, {20, 20}, {20, 9}},
       kRed},
      {"line of width 4",
       [](DrawNode* d) {
         // The width is split evenly about the line, so it covers y 48 to 52, and the ends are cut
         // flat at x 10 and 90.
         d->drawLine({10, 50}, {90, 50}, kGreen, 4);
       },
       {{10, 48}, {50, 51}, {89, 50}},
       {{50, 52}, {50, 47}, {9, 50}, {90, 50}},
       kGreen},
      {"solid circle",
       [](DrawNode* d) {
         d->drawSolidCircle({50, 50}, 20, kBlue, 64);
       },
       {{50, 50}, {67, 50}, {50, 31}, {62, 62}},
       {{71, 50}, {50, 28}, {65, 65}},
       kBlue},
      {"circle outline",
       [](DrawNode* d) {
         // The ring runs from radius 19 to 21, half the width to either side of the given radius.
         d->drawCircle({50, 50}, 20, kWhite, 64, 2);
       },
       {{69, 50}, {50, 30}, {30, 50}},
       {{50, 50}, {66, 50}, {72, 50}},
       kWhite},
      {"rect outline",
       [](DrawNode* d) {
         // The outline covers 9 to 11 around the edge at 10. The corner squares at (9, 9) and (40,
         // 30) are filled as well, so the sides meet without a notch.
         d->drawRect({10, 10}, {40, 30}, kRed, 2);
       },
       {{10, 20}, {25, 29}, {39, 15}, {9, 9}, {40, 30}},
       {{25, 20}, {12, 20}, {25, 27}, {7, 7}},
       kRed},
      {"triangle",
       [](DrawNode* d) {
         d->drawTriangle({10, 10}, {50, 10}, {30, 40}, kGreen);
       },
       {{30, 20}, {12, 11}, {30, 38}},
       {{12, 30}, {48, 30}, {30, 42}},
       kGreen},
      {"polygon with border",
       [](DrawNode* d) {
         // The samples stay clear of the blue border, since a case has one expected colour;
         // DrawNodeBorderTintAndClear checks the border itself.
         d->drawPolygon({{10, 10}, {50, 10}, {50, 40}, {10, 40}}, kRed, 2, kBlue);
       },
       {{30, 25}},
       {{5, 25}, {55, 25}},
       kRed},
      {"open polyline",
       [](DrawNode* d) {
         // The pixel (30, 30) expected to stay black lies on the straight line from the last point
         // back to the first, so it would light up if the polyline were closed.
         d->drawPoly({{10, 10}, {60, 10}, {60, 60}}, false, kWhite, 2);
       },
       {{30, 10}, {60, 30}, {60, 10}},
       {{30, 30}, {30, 59}},
       kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* node = create<DrawNode>();
    c.draw(node);
    EXPECT_FALSE(node->isEmpty());
    scene->addChild(node);
    paint();
    for (auto [x, y] : c.in) EXPECT_EQ(at(x, y), c.color) << "in " << x << "," << y;
    for (auto [x, y] : c.out) EXPECT_EQ(at(x, y), kBlack) << "out " << x << "," << y;
    // The next case has to start from a black frame.
    node->removeFromParent();
  }
}

TEST_F(DrawingTest, DrawNodeBorderTintAndClear) {
  auto* node = create<DrawNode>();
  node->drawPolygon({{10, 10}, {50, 10}, {50, 40}, {10, 40}}, kRed, 2, kBlue);
  scene->addChild(node);
  paint();
  // The border of width 2 is centred on the edge at y 10 and covers 9 to 11, which leaves row 8
  // empty and row 12 to the fill.
  EXPECT_EQ(at(30, 10), kBlue);  // the border runs over the fill's edge
  EXPECT_EQ(at(30, 8), kBlack);
  EXPECT_EQ(at(30, 12), kRed);
  // The polygon runs from (10, 10) to (50, 40). Half the border, 1, is added on every side: 40 + 2
  // = 42 wide and 30 + 2 = 32 high.
  EXPECT_EQ(node->getDrawBounds(), Rect(9, 9, 42, 32));

  // The node's opacity and colour tint every shape.
  node->setOpacity(128);
  paint();
  // Red 255 at opacity 128 over black gives about 128; the margin of 2 leaves room for rounding in
  // the blend.
  EXPECT_NEAR(at(30, 25).r, 128, 2);
  node->setOpacity(255);
  node->setColor({0, 255, 255});
  paint();
  // Colours are multiplied channel by channel: the red fill times a node colour with no red leaves
  // black.
  EXPECT_EQ(at(30, 25), kBlack);

  node->clear();
  EXPECT_TRUE(node->isEmpty());
  paint();
  EXPECT_EQ(litPixels(), 0);
}

// gtest puts this at the end of the test's name, where letters, digits and underscores are allowed
// and the names must differ.
auto backendName = [](const ::testing::TestParamInfo<Backend>& info) {
  return std::string(info.param == Backend::Software ? "Software" : "Sdl");
};
// Just the TEST_P suites run on both backends; tests written with TEST_F on DrawingTest use the
// software view from its SetUp().
INSTANTIATE_TEST_SUITE_P(Backends, ClippingTest, ::testing::Values(Backend::Software, Backend::Sdl),
                         backendName);
INSTANTIATE_TEST_SUITE_P(Backends, DrawNodeTest, ::testing::Values(Backend::Software, Backend::Sdl),
                         backendName);

// ---- All kinds together -----------------------------------------------------------------------

// Renders one frame with every drawing kind; the picture goes to $DRAWING_PREVIEW when set (for
// looking at it), else to a temporary folder.
TEST_F(DrawingTest, EveryKindInOneFrame) {
  // Replaces the small frame from SetUp(). It has to come before the first addChild(), because it
  // also replaces the scene.
  start(Backend::Software, 480, 320);
  TempDir dir;
  scene->addChild(create<LayerColor>(Color4B{40, 44, 52, 255}, 480.0f, 320.0f));

  LabelDesc title;
  title.size = 26;
  title.text = "Stormcircuit 安全区";
  title.color = {255, 220, 80, 255};
  title.outlineWidth = 2;
  Label* l1 = Label::create(title);
  l1->setPosition(240, 296);
  scene->addChild(l1);
  LabelDesc body;
  body.size = 16;
  body.text = "Wrapped, centred text that runs over several lines of this label.";
  body.maxLineWidth = 150;
  body.hAlign = TextHAlign::Center;
  Label* l2 = Label::create(body);
  l2->setPosition(90, 230);
  scene->addChild(l2);
  LabelDesc hurt;
  hurt.size = 22;
  hurt.text = "-125";
  hurt.color = {255, 0, 0, 255};
  Label* l3 = Label::create(hurt);
  l3->setScale(1.5f);
  l3->setPosition(90, 170);
  scene->addChild(l3);

  auto* atlas = create<LabelAtlas>("0123456789", writeAtlas(dir), 4, 6, '0');
  atlas->setScale(3);
  atlas->setPosition(90, 130);
  scene->addChild(atlas);
  auto* bm = create<LabelBMFont>("12:30", "fonts/digits.fnt");
  bm->setPosition(90, 90);
  scene->addChild(bm);
  auto* bmTest = create<LabelBMFont>("ABAB", writeBmFont(dir, kGoodFnt));
  bmTest->setScale(3);
  bmTest->setPosition(90, 40);
  scene->addChild(bmTest);

  for (int i = 0; i < 3; ++i) {
    auto* bar = create<ProgressTimer>(create<Sprite>(solidTexture(100, 12, {80, 220, 90, 255})));
    bar->setType(ProgressType::Bar);
    bar->setMidpoint({0, 1});
    bar->setBarChangeRate({1, 0});
    // Gives 0, 50 and 100 percent, filling from the left because the midpoint's x is 0.
    bar->setPercentage(50.0f * i);
    bar->setPosition(240, 250 - 20 * i);
    auto* back = create<LayerColor>(Color4B{90, 30, 30, 255}, 100.0f, 12.0f);
    // The layer is placed by its lower-left corner and the bar by its centre: 240 - 50 = 190 and
    // 250 - 6 = 244 make the two coincide. The layer is added first so that it lies beneath the
    // bar.
    back->setPosition(190, 244 - 20 * i);
    scene->addChild(back);
    scene->addChild(bar);
  }
  for (int i = 0; i < 2; ++i) {
    auto* ring = create<ProgressTimer>(create<Sprite>(discTexture()));
    ring->setPercentage(i == 0 ? 25 : 60);
    ring->setScale(1.5f);
    ring->setPosition(215 + 55 * i, 160);
    scene->addChild(ring);
  }

  for (int i = 0; i < 2; ++i) {
    auto* stencil = create<Sprite>(discTexture());
    stencil->setScale(2);
    auto* clip = create<ClippingNode>(stencil);
    clip->setAlphaThreshold(0.05f);
    clip->setInverted(i == 1);
    auto* tint = create<LayerColor>(Color4B{0, 120, 0, 200}, 90.0f, 90.0f);
    // Centres the 90 x 90 tint on the clip's origin, where the stencil sits. At scale 2 the
    // stencil is 80 wide, so some tint is left outside it for the inverted copy to show.
    tint->setPosition(-45, -45);
    clip->addChild(tint);
    clip->setPosition(380, 250 - 100 * i);
    scene->addChild(clip);
  }

  auto* shapes = create<DrawNode>();
  shapes->drawSolidRect({190, 20}, {230, 60}, {200, 60, 60, 255});
  shapes->drawRect({240, 20}, {280, 60}, {240, 240, 240, 255}, 2);
  shapes->drawSolidCircle({310, 40}, 20, {60, 120, 220, 255}, 48);
  shapes->drawCircle({310, 40}, 24, {255, 255, 255, 255}, 48, 2);
  shapes->drawLine({190, 80}, {330, 110}, {255, 200, 0, 255}, 3);
  shapes->drawPolygon({{350, 20}, {400, 20}, {420, 50}, {375, 70}, {340, 50}}, {120, 60, 200, 255},
                      2, {255, 255, 255, 255});
  scene->addChild(shapes);

  const char* preview = std::getenv("DRAWING_PREVIEW");
  const std::string out = preview ? preview : dir.file("drawing.png");
  ASSERT_TRUE(view_->saveScreenshot(out));
  paint();
  EXPECT_GT(litPixels(), 480 * 320 / 2);
}

// The drawing kinds keep their scratch space: a frame like the one before allocates nothing.
TEST_F(DrawingTest, RedrawingAllocatesNothing) {
  TempDir dir;
  auto* atlas = create<LabelAtlas>("120", writeAtlas(dir), 4, 6, '0');
  atlas->setPosition(20, 90);
  scene->addChild(atlas);
  auto* bm = create<LabelBMFont>("AB\nBA", writeBmFont(dir, kGoodFnt));
  bm->setPosition(60, 90);
  scene->addChild(bm);
  scene->addChild(wordLabel("hp"));
  ProgressTimer* ring = addTimer(scene, 30, 30);
  ring->setPercentage(60);
  ProgressTimer* bar = addTimer(scene, 40, 8);
  bar->setType(ProgressType::Bar);
  bar->setPercentage(30);
  bar->setPosition(50, 10);
  // Normal and inverted clips are both in the scene, so the allocation count covers the two ways
  // of clipping.
  for (bool inverted : {false, true}) {
    auto* clip = create<ClippingNode>(create<Sprite>(discTexture()));
    clip->setInverted(inverted);
    clip->addChild(create<LayerColor>(Color4B{0, 120, 0, 200}, 30.0f, 30.0f));
    clip->setPosition(inverted ? 90 : 60, 50);
    scene->addChild(clip);
  }
  auto* shapes = create<DrawNode>();
  shapes->drawSolidCircle({100, 20}, 8, kBlue);
  scene->addChild(shapes);

  Director* d = Director::getInstance();
  d->drawScene();  // the first frames may size scratch space
  d->drawScene();
  // Nothing but drawing may stand between the two readings, as an allocation made by the test
  // itself would be counted too.
  const long before = testing_support::allocationCount();
  // Uses drawScene() directly, since paint() also reads the pixels back into a vector.
  for (int i = 0; i < 5; ++i) d->drawScene();
  EXPECT_EQ(testing_support::allocationCount() - before, 0);
  // Confirms that the frames just measured had something to draw; an empty scene would pass the
  // allocation check as well.
  paint();
  EXPECT_GT(litPixels(), 100);
}

}  // namespace
}  // namespace engine
