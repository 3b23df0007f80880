// Resources: file lookup, textures, sprite sheets, frame animations and the JSON reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/base/director.h"
#include "engine/platform/headless_view.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/resources/animate.h"
#include "engine/resources/animation_cache.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/image_preloader.h"
#include "engine/resources/json.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/support/test_env.h"

namespace engine {
namespace {

using testing_support::CapturedLog;
using testing_support::TempDir;
using testing_support::testData;
using testing_support::writeFile;

// Pixel checks compare whole colours, alpha included. kBlack and kClear differ only in alpha:
// kBlack is what the empty background reads back as after drawing, kClear is a transparent texel
// read straight from a texture.
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Color4B kYellow{255, 255, 0, 255}, kCyan{0, 255, 255, 255}, kMagenta{255, 0, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255}, kClear{0, 0, 0, 0};

// The name is appended to "resources/", so fixture("") gives the folder itself. SetUp relies on
// that for the resource root, and other tests build differently spelled paths on top of it.
std::string fixture(const std::string& name) {
  return testData("resources/" + name);
}

// Creates the target's parent folders first and overwrites a file already there. Neither call is
// given an error code, so a failure throws and ends the test instead of leaving a file silently
// absent.
void copyFile(const std::string& from, const std::string& to) {
  std::filesystem::create_directories(std::filesystem::path(to).parent_path());
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// A w x h PNG of one colour.
void writeSolidPng(const std::string& path, int w, int h, Color4B c) {
  // Builds w * h RGBA pixels, four bytes each, and hands them to the PNG writer after making sure
  // the target folder exists.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::vector<uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
  // ASSERT_TRUE needs a function returning void and leaves only this helper when it fails. The
  // calling test carries on, with the failure recorded.
  ASSERT_TRUE(writePng(path, w, h, px));
}

// The log line with this id that mentions `fragment`, or "" (for failure messages).
bool logged(const CapturedLog& log, Msg id, const std::string& fragment) {
  // The id and the fragment must be found in the same log line. A right id in one line and the
  // right text in another do not count as a match.
  for (const auto& line : log.lines())
    if (line.id == id && line.text.find(fragment) != std::string::npos) return true;
  return false;
}

// Every resource singleton starts and ends each test empty, with the fixtures as the root.
class ResourcesTest : public ::testing::Test {
 protected:
  // reset() sets the root to ".", so the fixture root has to be set after it, not before.
  void SetUp() override {
    reset();
    FileUtils::getInstance().setResourceRoot(fixture(""));
  }
  // The director goes first, because its running scene can hold sprites that in turn hold frames
  // and textures. The caches are emptied next, and draining the pool last lets go of the objects
  // the test created and left to it.
  void TearDown() override {
    Director::destroyInstance();
    reset();
    AutoreleasePool::instance().drain();
  }
  // Puts the singletons back to a known state, since they outlive each test. A null reader brings
  // back the built-in file reading, and removeAll on the texture cache also forgets names that
  // failed to load, so one test's misses cannot hide a message another test expects.
  static void reset() {
    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(".");
    files.setSearchPaths({});
    files.setReader(nullptr);
    SpriteFrameCache::getInstance().removeAll();
    AnimationCache::getInstance().removeAll();
    TextureCache::getInstance().removeAll();
    TextureCache::getInstance().setDecodeOnFirstUse(false);
  }
};

// ---- Hello --------------------------------------------------------------------------------------

TEST_F(ResourcesTest, HelloSheetSpriteAndFrameAnimation) {
  SpriteFrameCache& frames = SpriteFrameCache::getInstance();
  ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet.plist"));
  EXPECT_EQ(frames.size(), 7u);

  Sprite* sprite = createSpriteWithFrameName("upright.png");
  EXPECT_EQ(sprite->getContentSize(), Size(2, 3));
  EXPECT_EQ(sprite->getTexture()->pixelAt(0, 0), kRed);  // the page's top-left pixel

  // Frames "walk_1.png".."walk_3.png", 0.1 s each, kept under a name and played by an action.
  std::vector<std::string> names;
  for (int i = 1; i <= 3; ++i) names.push_back("walk_" + std::to_string(i) + ".png");
  AnimationCache::getInstance().addAnimation(createAnimationWithFrameNames(names, 0.1f), "walk");
  auto* walk = Animate::create(AnimationCache::getInstance().getAnimation("walk"));
  EXPECT_FLOAT_EQ(walk->getDuration(), 0.3f);
  walk->startWithTarget(sprite);
  EXPECT_EQ(sprite->getSpriteFrame(), frames.getSpriteFrameByName("walk_1.png"));
  // With 0.1 s per frame, 0.15 s falls between 0.1 and 0.2, which is the second frame. The first
  // one was already set by startWithTarget, before any step.
  walk->step(0.15f);
  EXPECT_EQ(sprite->getSpriteFrame(), frames.getSpriteFrameByName("walk_2.png"));
}

// ---- FileUtils ----------------------------------------------------------------------------------

TEST_F(ResourcesTest, FileLookupTriesSearchPathsInOrderThenTheRoot) {
  // Each x.txt holds the name of the folder it lies in, so the text that is read tells which copy
  // the lookup picked. z.txt exists only at the root and w.txt only outside it, which shows the
  // fallback to the root and the use of an absolute search path.
  TempDir root, elsewhere;
  writeFile(root.file("x.txt"), "root");
  writeFile(root.file("z.txt"), "root only");
  std::filesystem::create_directories(root.file("a"));
  std::filesystem::create_directories(root.file("b/sub"));
  writeFile(root.file("a/x.txt"), "a");
  writeFile(root.file("b/x.txt"), "b");
  // The explicit length keeps the NUL byte in the middle; without it the string would end after
  // the first "y". It checks that contents are carried by size and not up to a terminator.
  writeFile(root.file("b/sub/y.txt"), std::string("y\0y", 3));
  writeFile(elsewhere.file("w.txt"), "elsewhere");
  writeFile(root.file("empty.txt"), "");
  std::string big(300000, '\0');  // read whole, not one buffer's worth
  // The pattern repeats every 251 bytes, a prime, so it does not line up with buffers of a power
  // of two. A buffer read twice, dropped or swapped would therefore change the text and fail the
  // comparison.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7 % 251);
  writeFile(root.file("big.bin"), big);
  FileUtils& files = FileUtils::getInstance();
  files.setResourceRoot(root.path());

  struct Case {
    std::vector<std::string> paths;
    std::string name;
    std::string expectedPath;  // "" = not found
    std::string expectedText;
  };
  // The rows run in this order on one FileUtils. The second asks for the name the first has just
  // resolved, with the folders swapped, so an answer remembered from the earlier paths would show
  // up as "a" instead of "b".
  const std::vector<Case> cases = {
      {{"a", "b"}, "x.txt", root.file("a/x.txt"), "a"},
      {{"b", "a"}, "x.txt", root.file("b/x.txt"), "b"},  // replaced paths, no stale answer
      {{"a", "b"}, "z.txt", root.file("z.txt"), "root only"},
      {{}, "x.txt", root.file("x.txt"), "root"},
      {{"b/"}, "x.txt", root.file("b/x.txt"), "b"},  // a trailing slash is fine
      {{"a", "b"}, "sub/y.txt", root.file("b/sub/y.txt"), std::string("y\0y", 3)},
      {{"a", elsewhere.path()}, "w.txt", elsewhere.file("w.txt"), "elsewhere"},  // absolute path
      {{"a"}, root.file("b/x.txt"), root.file("b/x.txt"), "b"},                  // absolute name
      {{}, root.file("b/./x.txt"), root.file("b/x.txt"), "b"},  // one spelling per file
      {{}, root.file("a/../b//sub/y.txt"), root.file("b/sub/y.txt"), std::string("y\0y", 3)},
      {{"a", "b"}, "b", "", ""},  // a folder is not a file
      {{}, "empty.txt", root.file("empty.txt"), ""},
      {{}, "big.bin", root.file("big.bin"), big},
  };
  CapturedLog log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files.setSearchPaths(c.paths);
    EXPECT_EQ(files.fullPathForFilename(c.name), c.expectedPath);
    EXPECT_EQ(files.isFileExist(c.name), !c.expectedPath.empty());
    // A new string for every row, so that text left over from an earlier row cannot pass for the
    // result of this one.
    std::string text;
    EXPECT_EQ(files.getContents(c.name, text), !c.expectedPath.empty());
    EXPECT_EQ(text, c.expectedText);
    // mapContents has to agree with getContents in both directions: null exactly when the file is
    // not found, and otherwise the same bytes. The empty file is found, so it gives a non-null
    // object of size 0.
    std::shared_ptr<const FileBytes> bytes = files.mapContents(c.name);  // the same bytes
    ASSERT_EQ(bytes != nullptr, !c.expectedPath.empty());
    if (bytes) {
      EXPECT_EQ(std::string(bytes->data(), bytes->size()), c.expectedText);
    }
  }
  // The folder row asks for the missing name "b" through four different calls, yet one line is
  // logged, since a miss is reported once per name for the current paths.
  EXPECT_EQ(log.count(Msg::FileNotFound), 1) << log.text();  // only the folder
}

// Checks both the number of messages and the wording of a miss. Three calls with the same name
// share one line, and that line lists a relative search path joined to the root, an absolute one
// as it stands, and the root itself.
TEST_F(ResourcesTest, MissingFileIsLoggedOnceWithEveryPathTried) {
  TempDir root;
  FileUtils& files = FileUtils::getInstance();
  files.setResourceRoot(root.path());
  files.setSearchPaths({"plist", "/abs/img"});
  CapturedLog log;
  EXPECT_EQ(files.fullPathForFilename("gone.png"), "");
  // The output starts with old text to show that a failed read clears it, so a caller who ignores
  // the result does not go on with stale contents.
  std::string text = "old";
  EXPECT_FALSE(files.getContents("gone.png", text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(files.isFileExist("gone.png"));
  ASSERT_EQ(log.count(Msg::FileNotFound), 1) << log.text();
  const std::string& line = log.lines()[0].text;
  const std::string tried[] = {root.file("plist/gone.png"), "/abs/img/gone.png",
                               root.file("gone.png")};
  std::size_t at = line.find("'gone.png'");
  EXPECT_NE(at, std::string::npos) << line;
  // Each search starts where the previous path was found, so the loop passes only if the paths
  // appear in this order. Finding them all somewhere in the line would not be enough.
  for (const std::string& path : tried) {  // named in the order tried, the root last
    std::size_t next = line.find(path, at);
    EXPECT_NE(next, std::string::npos) << path << " in " << line;
    at = next;
  }

  files.setSearchPaths({"plist"});  // new paths: a miss is news again
  EXPECT_EQ(files.fullPathForFilename("gone.png"), "");
  EXPECT_EQ(log.count(Msg::FileNotFound), 2);
  // An absolute name is tried as it stands and not combined with the search paths or the root, so
  // the list of tried paths has one entry.
  EXPECT_EQ(files.fullPathForFilename("/abs/gone.png"), "");
  EXPECT_TRUE(logged(log, Msg::FileNotFound, "(tried: /abs/gone.png)")) << log.text();
}

// A run naming ever new missing files keeps its records of misses bounded: past the bound a name
// missed long ago is reported again, and an image that failed long ago is tried again.
TEST_F(ResourcesTest, RecordsOfMissesAreBoundedAndStartOver) {
  TempDir root;
  FileUtils& files = FileUtils::getInstance();
  files.setResourceRoot(root.path());
  TextureCache& textures = TextureCache::getInstance();
  CapturedLog log;
  // Two records are at work: the texture cache remembers that late.png failed, and FileUtils
  // remembers which misses it has reported. Here late.png is logged once, and gone.png once for
  // its two lookups, which gives the count of 2.
  EXPECT_EQ(textures.addImage("late.png"), nullptr);
  copyFile(fixture("page.png"), root.file("late.png"));
  // The file exists by now, but the remembered failure is answered without looking again, so the
  // result is still null and nothing is logged.
  EXPECT_EQ(textures.addImage("late.png"), nullptr);  // the failure is remembered for now
  EXPECT_EQ(files.fullPathForFilename("gone.png"), "");
  EXPECT_EQ(files.fullPathForFilename("gone.png"), "");
  EXPECT_EQ(log.count(Msg::FileNotFound), 2);

  // The larger of the two bounds is used so that one loop pushes both records past their limit:
  // each addImage of a new missing name is a reported miss for FileUtils and a failed name for the
  // cache. With a smaller count one of them could still remember its early entry.
  const std::size_t others = std::max(FileUtils::kMaxReportedMisses, TextureCache::kMaxFailedNames);
  for (std::size_t i = 0; i < others; ++i)
    EXPECT_EQ(textures.addImage("gone_" + std::to_string(i) + ".png"), nullptr);
  // The 2 earlier messages plus one for each new name. The lookup of gone.png that follows makes
  // it 3 + others, which proves that its old record has gone.
  ASSERT_EQ(log.count(Msg::FileNotFound), int(2 + others));
  EXPECT_EQ(files.fullPathForFilename("gone.png"), "");
  EXPECT_EQ(log.count(Msg::FileNotFound), int(3 + others));  // reported afresh
  Texture* late = textures.addImage("late.png");
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->getPixelsWide(), 8);
}

// The system reads a name only up to a NUL byte: "page.png\0x" would find page.png, and every
// such spelling would load the picture again into the texture cache.
TEST_F(ResourcesTest, ANameWithANulByteNamesNoFile) {
  // "page.png" has 8 characters, so the lengths 9 and 10 take in the NUL and what follows it. Each
  // of the three spellings is asked for through four calls but logged once, hence 3 messages in
  // the end.
  FileUtils& files = FileUtils::getInstance();
  CapturedLog log;
  for (const std::string& name : {std::string("page.png\0", 9), std::string("page.png\0x", 10),
                                  fixture("page.png") + std::string("\0y", 2)}) {
    SCOPED_TRACE(name.size());
    EXPECT_EQ(files.fullPathForFilename(name), "");
    EXPECT_FALSE(files.isFileExist(name));
    std::string text;
    EXPECT_FALSE(files.getContents(name, text));
    EXPECT_EQ(TextureCache::getInstance().addImage(name), nullptr);
  }
  EXPECT_EQ(TextureCache::getInstance().size(), 0u);
  EXPECT_EQ(log.count(Msg::FileNotFound), 3) << log.text();
  EXPECT_TRUE(logged(log, Msg::FileNotFound, "'page.png' followed by a NUL byte")) << log.text();
  // The plain name still loads afterwards: the misses were recorded under the full names with
  // their NUL byte and do not block the real file.
  EXPECT_NE(TextureCache::getInstance().addImage("page.png"), nullptr);
}

// The replacement takes over the reading but not the lookup. sheet.plist must still exist among
// the fixtures, since the reader is called with the full path that was found, and mapContents goes
// through the same reader as getContents.
TEST_F(ResourcesTest, FileReaderCanBeReplaced) {
  FileUtils& files = FileUtils::getInstance();
  std::string seen;
  // The lambda writes to the local variable `seen` through a reference, so the reader must not be
  // called after this test has ended. It is taken out again below, and TearDown resets it too if
  // an assertion leaves early.
  files.setReader([&seen](const std::string& path, std::string& out) {
    seen = path;
    out = "injected";
    return true;
  });
  std::string text;
  ASSERT_TRUE(files.getContents("sheet.plist", text));
  EXPECT_EQ(text, "injected");
  EXPECT_EQ(seen, fixture("sheet.plist"));  // handed the path the lookup found
  std::shared_ptr<const FileBytes> bytes = files.mapContents("sheet.plist");
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(bytes->data(), bytes->size()), "injected");
  files.setReader(nullptr);
  ASSERT_TRUE(files.getContents("sheet.plist", text));
  // rfind with position 0 can match only at the start, so this reads as "begins with <?xml": the
  // real file is being read again.
  EXPECT_EQ(text.rfind("<?xml", 0), 0u);
  EXPECT_EQ(FileUtils::directoryOf("a/b/c.plist"), "a/b/");
  EXPECT_EQ(FileUtils::directoryOf("c.plist"), "");
}

// ---- TextureCache -------------------------------------------------------------------------------

TEST_F(ResourcesTest, TextureLoadsOncePerNameWithExactPixels) {
  // Expected pixels are given as column and row from the top left of the 8x4 page. The later sheet
  // tests rely on the same page, so a change to the fixture has to be carried through to them.
  TextureCache& textures = TextureCache::getInstance();
  Texture* page = textures.addImage("page.png");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->getPixelsWide(), 8);
  EXPECT_EQ(page->getPixelsHigh(), 4);
  EXPECT_EQ(page->pixelAt(0, 0), kRed);
  EXPECT_EQ(page->pixelAt(1, 1), kYellow);
  EXPECT_EQ(page->pixelAt(3, 0), kCyan);   // the rotated copy's first pixel
  EXPECT_EQ(page->pixelAt(2, 0), kClear);  // transparent stays straight-alpha zero
  // The texture carries the full path that the lookup found, although it was requested, and can be
  // fetched again, by its short name.
  EXPECT_EQ(page->getPath(), fixture("page.png"));
  EXPECT_EQ(textures.addImage("page.png"), page);
  EXPECT_EQ(textures.getTextureForKey("page.png"), page);
  EXPECT_EQ(textures.size(), 1u);
}

TEST_F(ResourcesTest, OneFileIsOneTextureWhateverItsSpelling) {
  TextureCache& textures = TextureCache::getInstance();
  Texture* page = textures.addImage("page.png");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(textures.addImage("./page.png"), page);
  EXPECT_EQ(textures.addImage(fixture("page.png")), page);
  // The spelling mixes a double slash, ".." and "." on purpose. All of them reduce to the same
  // full path, and the unchanged pointer and size show that the cache goes by that path and not by
  // the text of the request.
  EXPECT_EQ(textures.addImage(fixture("") + "/../resources/./page.png"), page);
  EXPECT_EQ(textures.size(), 1u);
}

// Every loader, with the root given relative to the working folder as `--res DIR` gives it.
TEST_F(ResourcesTest, ARelativeRootLoadsSheetsAndTheirPages) {
  const std::filesystem::path before = std::filesystem::current_path();
  // The working folder is moved to the parent of "resources", so that "./resources/" is a valid
  // root at the moment it is set. The folder is put back before anything loads, so a root kept in
  // relative form would fail every load below.
  std::filesystem::current_path(fixture("") + "/..");
  FileUtils::getInstance().setResourceRoot("./resources/");
  std::filesystem::current_path(before);  // the root is fixed when set, not when used
  CapturedLog log;
  EXPECT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
  EXPECT_NE(SpriteFrameCache::getInstance().getSpriteFrameByName("upright.png"), nullptr);
  EXPECT_NE(TextureCache::getInstance().addImage("page.png"), nullptr);
  EXPECT_EQ(FileUtils::getInstance().fullPathForFilename("page.png"), fixture("page.png"));
  EXPECT_TRUE(log.lines().empty()) << log.text();
}

// Follows a picture from hand-over to use. page.png is not in the list, yet it is held, because
// the sheet that names it as its page is. The missing sheet and the broken image in the list must
// not disturb this.
TEST_F(ResourcesTest, PreloadedImagesBecomeTheSameTexturesOnce) {
  ImagePreloader& preloader = ImagePreloader::getInstance();
  preloader.start({"sheet.plist", "no-such.plist", "not_an_image.png"});
  EXPECT_TRUE(preloader.holds(fixture("page.png")));
  DecodedImage direct;
  ASSERT_TRUE(decodeImageFile(fixture("page.png"), direct));
  // Measured now; the workers' pixels are taken when first needed.
  Texture* page = TextureCache::getInstance().addImage("page.png");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->getPixelsWide(), direct.width);
  // Reading the pixels is what takes the decoded picture out of the preloader, so holds() answers
  // false afterwards and a second take() gets nothing. The direct decode serves as the reference
  // for the contents.
  EXPECT_EQ(page->getPixels(), direct.pixels);
  EXPECT_FALSE(preloader.holds(fixture("page.png")));
  DecodedImage again;
  EXPECT_FALSE(preloader.take(fixture("page.png"), again));   // taken once
  EXPECT_FALSE(preloader.take(fixture("other.png"), again));  // never handed over
  // A broken picture handed over is reported when loaded, as without the preloader.
  CapturedLog log;
  EXPECT_EQ(TextureCache::getInstance().addImage("not_an_image.png"), nullptr);
  EXPECT_TRUE(logged(log, Msg::TextureLoad, fixture("not_an_image.png"))) << log.text();
  preloader.stop();
}

TEST_F(ResourcesTest, MissingOrBrokenImagesGiveNullAndOneMessage) {
  TempDir dir;
  writeFile(dir.file("empty.png"), "");
  std::ifstream in(fixture("page.png"), std::ios::binary);
  std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Half of the file keeps the PNG signature and header but lacks the end of the picture data, so
  // it fails in the decoding and not in recognising the format.
  writeFile(dir.file("truncated.png"), png.substr(0, png.size() / 2));
  struct Case {
    std::string name;
    Msg id;
    std::string mentioned;
  };
  const std::vector<Case> cases = {
      {"missing.png", Msg::FileNotFound, "missing.png"},
      {"not_an_image.png", Msg::TextureLoad, fixture("not_an_image.png")},
      {"sheet.plist", Msg::TextureLoad, fixture("sheet.plist")},
      {dir.file("empty.png"), Msg::TextureLoad, dir.file("empty.png")},
      {dir.file("truncated.png"), Msg::TextureLoad, dir.file("truncated.png")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is new for every row, so the single expected line belongs to this name alone. The
    // second addImage must not add to it, since the failure is remembered.
    CapturedLog log;
    EXPECT_EQ(TextureCache::getInstance().addImage(c.name), nullptr);
    EXPECT_EQ(TextureCache::getInstance().addImage(c.name), nullptr);
    EXPECT_EQ(log.lines().size(), 1u) << log.text();
    EXPECT_TRUE(logged(log, c.id, c.mentioned)) << log.text();
  }
}

// Headless runs: a PNG is measured at load and decoded when its pixels are first read.
TEST_F(ResourcesTest, ImagesDecodedOnFirstUseGiveTheSamePixelsAndReportABrokenBody) {
  TempDir dir;
  std::ifstream in(fixture("page.png"), std::ios::binary);
  std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  writeFile(dir.file("truncated.png"), png.substr(0, png.size() / 2));
  DecodedImage direct;
  ASSERT_TRUE(decodeImageFile(fixture("page.png"), direct));
  TextureCache& textures = TextureCache::getInstance();
  // Has to be set before the first addImage, because it decides whether loading decodes the
  // picture or only measures it. It also keeps the preloader idle: start() below hands nothing
  // over, so take() fails.
  textures.setDecodeOnFirstUse(true);
  ImagePreloader::getInstance().start({"sheet.plist"});  // idles: nothing to take
  DecodedImage taken;
  EXPECT_FALSE(ImagePreloader::getInstance().take(fixture("page.png"), taken));

  CapturedLog log;
  Texture* page = textures.addImage("page.png");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->getPixelsWide(), 8);
  EXPECT_EQ(page->getPixelsHigh(), 4);
  // Size is known and pixels are not: this separates a picture that was only measured from one
  // already decoded. getPixels on the next line triggers the decode and must match the direct
  // result byte for byte.
  EXPECT_FALSE(page->hasPixelsInMemory());
  EXPECT_EQ(page->getPixels(), direct.pixels);
  EXPECT_EQ(page->pixelAt(1, 1), kYellow);

  Texture* broken = textures.addImage(dir.file("truncated.png"));  // its header is whole
  // A cut body does not show when the picture is measured, so loading succeeds without a message.
  // The failure appears when the pixels are first read.
  ASSERT_NE(broken, nullptr);
  EXPECT_TRUE(log.lines().empty()) << log.text();
  // 8 wide x 4 high x 4 channels gives 128 zero bytes. The caller gets a picture of the announced
  // size even though the decode failed, and the second read below does not report it again.
  EXPECT_EQ(broken->getPixels(), std::vector<uint8_t>(8 * 4 * 4, 0));  // transparent
  broken->getPixels();
  EXPECT_EQ(log.lines().size(), 1u) << log.text();
  EXPECT_TRUE(logged(log, Msg::TextureLoad, dir.file("truncated.png"))) << log.text();

  EXPECT_EQ(textures.addImage("not_an_image.png"), nullptr);  // no PNG header: decoded at once
  EXPECT_TRUE(logged(log, Msg::TextureLoad, fixture("not_an_image.png"))) << log.text();
}

// A run that never draws still hears of a picture cut short, once, and nothing is decoded for it.
TEST_F(ResourcesTest, PicturesNeverDrawnAreCheckedForACutShortFile) {
  TempDir dir;
  std::ifstream in(fixture("page.png"), std::ios::binary);
  std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  writeFile(dir.file("half.png"), png.substr(0, png.size() / 2));
  // A PNG ends with the IEND chunk, which is 12 bytes: 4 for the length, 4 for the type, no data
  // and 4 for the checksum. Cutting just that is the smallest damage the check has to notice.
  writeFile(dir.file("no_end.png"), png.substr(0, png.size() - 12));  // all but IEND
  writeFile(dir.file("whole.png"), png);
  TextureCache& textures = TextureCache::getInstance();
  textures.setDecodeOnFirstUse(true);
  std::vector<Texture*> loaded;
  for (const char* name : {"half.png", "no_end.png", "whole.png"})
    loaded.push_back(textures.addImage(dir.file(name)));
  // Captured only after the pictures were loaded, so the two lines counted below come from
  // checkDeferred: one for each cut file, none for the whole one, and no more from the second
  // call.
  CapturedLog log;
  textures.checkDeferred();
  textures.checkDeferred();  // once only
  EXPECT_EQ(log.lines().size(), 2u) << log.text();
  EXPECT_TRUE(logged(log, Msg::TextureLoad, dir.file("half.png"))) << log.text();
  EXPECT_TRUE(logged(log, Msg::TextureLoad, dir.file("no_end.png"))) << log.text();
  EXPECT_TRUE(log.contains("cut short")) << log.text();
  for (Texture* t : loaded) EXPECT_FALSE(t->hasPixelsInMemory());
}

TEST_F(ResourcesTest, RemoveUnusedKeepsTexturesInUse) {
  TempDir dir;
  TextureCache& textures = TextureCache::getInstance();
  // `held` is the one use outside the cache. It has to be a RefPtr, because a plain pointer would
  // not count as a use when removeUnused decides what to drop.
  RefPtr<Texture> held = textures.addImage("page.png");
  copyFile(fixture("page.png"), dir.file("other.png"));
  ASSERT_NE(textures.addImage(dir.file("other.png")), nullptr);
  // References still waiting in the pool would count as uses, so they are let go before the cache
  // looks for textures nobody holds.
  AutoreleasePool::instance().drain();
  textures.removeUnused();
  EXPECT_EQ(textures.size(), 1u);
  EXPECT_EQ(textures.getTextureForKey("page.png"), held.get());
  EXPECT_EQ(textures.getTextureForKey(dir.file("other.png")), nullptr);

  // A failed name is not retried until removeAll().
  CapturedLog log;
  EXPECT_EQ(textures.addImage(dir.file("late.png")), nullptr);
  copyFile(fixture("page.png"), dir.file("late.png"));
  EXPECT_EQ(textures.addImage(dir.file("late.png")), nullptr);
  textures.removeAll();
  EXPECT_EQ(textures.size(), 0u);
  EXPECT_NE(textures.addImage(dir.file("late.png")), nullptr);
  // The cache has given up its reference, which leaves the one in `held`. Emptying the cache does
  // not pull a texture away from whoever still uses it.
  EXPECT_EQ(held->getReferenceCount(), 1u);  // still alive, now ours alone
}

// ---- Sprite sheets ------------------------------------------------------------------------------

TEST_F(ResourcesTest, SheetFramesKeepRectRotationOffsetAndSize) {
  SpriteFrameCache& frames = SpriteFrameCache::getInstance();
  ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet.plist"));
  ASSERT_TRUE(frames.addSpriteFramesWithFile("alias.plist"));  // the alternative key names
  struct Case {
    const char* name;
    Rect rect;  // as stored in the page
    bool rotated;
    Vec2 offset;
    Size original;
  };
  // Rectangles are given as they lie in the page. The 2x3 picture stored turned takes up 3 columns
  // and 2 rows there, so its row says {3, 0, 3, 2} while its original size stays {2, 3}. For
  // trimmed frames the original size is the larger one before trimming.
  const Case cases[] = {
      {"upright.png", {0, 0, 2, 3}, false, {0, 0}, {2, 3}},
      {"rotated.png", {3, 0, 3, 2}, true, {0, 0}, {2, 3}},
      {"trimmed.png", {0, 0, 2, 3}, false, {-1, 1}, {6, 5}},
      {"trimmed_rotated.png", {3, 0, 3, 2}, true, {-1, 1}, {6, 5}},
      {"alias_trimmed_rotated.png", {3, 0, 3, 2}, true, {-1, 1}, {6, 5}},
      {"walk_3.png", {2, 3, 1, 1}, false, {0, 0}, {1, 1}},
  };
  Texture* page = TextureCache::getInstance().getTextureForKey(fixture("page.png"));
  ASSERT_NE(page, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpriteFrame* f = frames.getSpriteFrameByName(c.name);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getTexture(), page);  // one page, loaded once for both sheets
    EXPECT_EQ(f->getRect(), c.rect);
    EXPECT_EQ(f->isRotated(), c.rotated);
    EXPECT_EQ(f->getOffset(), c.offset);
    EXPECT_EQ(f->getOriginalSize(), c.original);
    // A sprite takes the untrimmed size, so layout does not depend on how tightly the picture was
    // packed: the 2x3 cut-out of a 6x5 picture still gives a sprite of 6x5.
    EXPECT_EQ(createSpriteWithFrameName(c.name)->getContentSize(), c.original);
  }
  EXPECT_EQ(TextureCache::getInstance().size(), 1u);
}

// Draws sprites headless at one pixel per design unit and reads them back.
class SpritePixels {
 public:
  // The frame and the design resolution have the same size, so one design unit is exactly one
  // pixel and no scaling can blend neighbouring texels.
  SpritePixels() : view_(HeadlessView::create({kSize, kSize})) {
    Director* d = Director::getInstance();
    d->setView(view_.get());
    d->setDesignResolutionSize(kSize, kSize, ResolutionPolicy::FixedHeight);
    scene_ = create<Scene>();
    d->runWithScene(scene_);
  }
  // The sprite's pixels, its top-left corner drawn at the frame's top-left; rows from the top,
  // one letter per pixel (R G B Y C M, '.' black background, '?' anything else).
  std::vector<std::string> draw(Sprite* sprite) {
    const Size size = sprite->getContentSize();
    // Design y grows upwards and pixel rows grow downwards. With the anchor at the bottom left,
    // placing the bottom edge at 16 - height puts the top edge on the first pixel row: a sprite 5
    // high sits at y = 11.
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(0, kSize - size.height);
    // The scene is reused for every call, so the previous sprite must go; otherwise it would show
    // through the transparent parts of the next one.
    scene_->removeAllChildren();
    scene_->addChild(sprite);
    std::vector<uint8_t> px = view_->capture();
    std::vector<std::string> rows;
    for (int y = 0; y < int(size.height); ++y) {
      std::string row;
      for (int x = 0; x < int(size.width); ++x) {
        const uint8_t* p = &px[(std::size_t(y) * kSize + x) * 4];
        Color4B c{p[0], p[1], p[2], p[3]};
        // The comparison is exact. A texel that was filtered, blended or shifted by part of a
        // pixel matches no colour and becomes '?', which makes the row differ from what the test
        // expects.
        row += c == kRed       ? 'R'
               : c == kGreen   ? 'G'
               : c == kBlue    ? 'B'
               : c == kYellow  ? 'Y'
               : c == kCyan    ? 'C'
               : c == kMagenta ? 'M'
               : c == kBlack   ? '.'
                               : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

 private:
  // The side must be at least as large as the largest sprite drawn, because draw() reads as many
  // rows and columns as the sprite has. The largest here is 6x5.
  static constexpr int kSize = 16;
  std::unique_ptr<HeadlessView> view_;
  Scene* scene_ = nullptr;
};

TEST_F(ResourcesTest, RotatedAndTrimmedFramesDrawUpright) {
  ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
  ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("alias.plist"));
  using Rows = std::vector<std::string>;
  const Rows upright = {"RG", "BY", "CM"}, mirrored = {"GR", "YB", "MC"};
  // The offset is measured from the centre with y upwards. The 6x5 picture has its centre at (3,
  // 2.5) from the top left; moved by (-1, 1) that is (2, 1.5), so the 2x3 cut-out covers columns 1
  // to 2 and rows 0 to 2.
  const Rows trimmed = {".RG...", ".BY...", ".CM...", "......", "......"};
  // Flipping mirrors the whole untrimmed picture, not just the cut-out: the margin of 1 on the
  // left and 3 on the right becomes 3 and 1, so ".RG..." turns into "...GR.".
  const Rows trimmedMirrored = {"...GR.", "...YB.", "...MC.", "......", "......"};
  struct Case {
    const char* frame;
    bool flipX;
    Rows expected;
    // Defaults to false so that only the row for the vertical flip has to name it.
    bool flipY = false;
  };
  const Case cases[] = {
      {"upright.png", false, upright},
      {"rotated.png", false, upright},
      {"rotated.png", true, mirrored},
      {"rotated.png", false, {"CM", "BY", "RG"}, true},
      {"trimmed.png", false, trimmed},
      {"trimmed_rotated.png", false, trimmed},
      {"trimmed_rotated.png", true, trimmedMirrored},
      {"alias_trimmed_rotated.png", false, trimmed},
  };
  SpritePixels pixels;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.frame) + (c.flipX ? " flipped x" : "") +
                 (c.flipY ? " flipped y" : ""));
    Sprite* s = createSpriteWithFrameName(c.frame);
    s->setFlippedX(c.flipX);
    s->setFlippedY(c.flipY);
    EXPECT_EQ(pixels.draw(s), c.expected);
  }
}

TEST_F(ResourcesTest, MissingFramesAndFilesShowThePlaceholder) {
  SpriteFrameCache& frames = SpriteFrameCache::getInstance();
  CapturedLog log;
  EXPECT_EQ(frames.getSpriteFrameByName("nope.png"), nullptr);
  EXPECT_EQ(frames.getSpriteFrameByName("nope.png"), nullptr);
  EXPECT_EQ(log.count(Msg::FrameMissing), 1);
  EXPECT_TRUE(logged(log, Msg::FrameMissing, "'nope.png'"));

  // Handing out the placeholder for a name already reported adds no message, which is why the
  // count below is still 1. The different name "other.png" then brings it to 2.
  SpriteFrame* placeholder = frames.getSpriteFrameOrPlaceholder("nope.png");
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder, frames.getPlaceholderFrame());
  EXPECT_EQ(placeholder->getOriginalSize(), Size(32, 32));
  Texture* t = placeholder->getTexture();
  // The placeholder is a chequerboard of 8-pixel squares, magenta where x / 8 + y / 8 is even. (8,
  // 0) gives 1, which is black; (8, 8) gives 2 and (31, 31) gives 6, which are magenta.
  EXPECT_EQ(t->pixelAt(0, 0), kMagenta);
  EXPECT_EQ(t->pixelAt(7, 7), kMagenta);
  EXPECT_EQ(t->pixelAt(8, 0), kBlack);
  EXPECT_EQ(t->pixelAt(0, 8), kBlack);
  EXPECT_EQ(t->pixelAt(8, 8), kMagenta);
  EXPECT_EQ(t->pixelAt(31, 31), kMagenta);
  EXPECT_EQ(log.count(Msg::FrameMissing), 1);

  Sprite* byName = createSpriteWithFrameName("other.png");
  EXPECT_EQ(byName->getSpriteFrame(), placeholder);
  EXPECT_EQ(byName->getContentSize(), Size(32, 32));
  EXPECT_EQ(log.count(Msg::FrameMissing), 2);
  Sprite* byFile = createSpriteWithFile("missing.png");
  EXPECT_EQ(byFile->getSpriteFrame(), placeholder);
  EXPECT_EQ(log.count(Msg::FileNotFound), 1);
  Sprite* broken = createSpriteWithFile("not_an_image.png");
  EXPECT_EQ(broken->getSpriteFrame(), placeholder);
  Sprite* whole = createSpriteWithFile("page.png");
  EXPECT_EQ(whole->getContentSize(), Size(8, 4));

  frames.removeAll();  // the placeholder outlives the frames
  EXPECT_EQ(frames.getPlaceholderFrame(), placeholder);
  EXPECT_EQ(frames.getPlaceholderFrame()->getTexture()->pixelAt(0, 0), kMagenta);
}

TEST_F(ResourcesTest, LaterFramesReplaceEarlierOnesAndSheetsAreReadOnce) {
  TempDir dir;
  copyFile(fixture("page.png"), dir.file("page.png"));
  // This sheet repeats one name from sheet.plist and adds one, so 7 frames become 8 and not 9. The
  // second rectangle has spaces between its numbers and braces, which the reader must accept.
  writeFile(dir.file("later.plist"), R"(<plist><dict>
    <key>frames</key><dict>
      <key>upright.png</key><dict><key>frame</key><string>{{0,3},{1,1}}</string></dict>
      <key>extra.png</key><dict><key>frame</key><string>{ { 1 , 3 } , { 1 , 1 } }</string></dict>
    </dict>
    <key>metadata</key><dict><key>textureFileName</key><string>page.png</string></dict>
  </dict></plist>)");
  SpriteFrameCache& frames = SpriteFrameCache::getInstance();
  ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet.plist"));
  ASSERT_TRUE(frames.addSpriteFramesWithFile(dir.file("later.plist")));
  EXPECT_EQ(frames.size(), 8u);
  SpriteFrame* replaced = frames.getSpriteFrameByName("upright.png");
  EXPECT_EQ(replaced->getRect(), Rect(0, 3, 1, 1));
  EXPECT_EQ(replaced->getOriginalSize(), Size(1, 1));  // no sourceSize: the frame's own size
  EXPECT_EQ(frames.getSpriteFrameByName("extra.png")->getRect(), Rect(1, 3, 1, 1));

  // Reading a sheet again changes nothing: the frame set by hand stays.
  auto* mine = create<SpriteFrame>(replaced->getTexture(), Rect(0, 0, 1, 1));
  // A frame set by hand shows whether a sheet is read again: a second reading would put the
  // sheet's own frame back under this name.
  frames.addSpriteFrame(mine, "extra.png");
  EXPECT_TRUE(frames.addSpriteFramesWithFile(dir.file("later.plist")));
  EXPECT_EQ(frames.getSpriteFrameByName("extra.png"), mine);
  // Adding null is ignored; it neither removes the frame nor stores an empty entry.
  frames.addSpriteFrame(nullptr, "extra.png");
  EXPECT_TRUE(frames.hasSpriteFrame("extra.png"));
  frames.removeAll();
  EXPECT_EQ(frames.size(), 0u);
  EXPECT_FALSE(frames.hasSpriteFrame("extra.png"));
  // removeAll also forgets which sheets were read. Without that, this call would succeed without
  // adding anything and the name would stay missing.
  ASSERT_TRUE(frames.addSpriteFramesWithFile(dir.file("later.plist")));  // read anew
  EXPECT_NE(frames.getSpriteFrameByName("extra.png"), mine);
}

TEST_F(ResourcesTest, PageImageIsFoundNextToTheSheetFirst) {
  TempDir root;
  // METADATA is a marker that withMeta replaces with the given text. The 8 in the replace call is
  // the length of that word, so the two must change together.
  const std::string sheet = R"(<plist><dict><key>frames</key><dict>
      <key>dot.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>
    </dict>METADATA</dict></plist>)";
  auto withMeta = [&](const std::string& meta) {
    std::string s = sheet;
    return s.replace(s.find("METADATA"), 8, meta);
  };
  const std::string named =
      "<key>metadata</key><dict><key>textureFileName</key><string>page.png</string></dict>";
  std::filesystem::create_directories(root.file("plist"));
  writeFile(root.file("plist/beside.plist"), withMeta(named));
  writeFile(root.file("plist/searched.plist"), withMeta(named));
  writeFile(root.file("plist/unnamed.plist"), withMeta(""));
  writeFile(root.file("plist/lost.plist"),
            withMeta("<key>metadata</key><dict><key>textureFileName</key>"
                     "<string>lost.png</string></dict>"));
  writeSolidPng(root.file("plist/page.png"), 2, 2, kRed);
  writeSolidPng(root.file("img/page.png"), 3, 3, kGreen);
  writeSolidPng(root.file("plist/unnamed.png"), 4, 4, kBlue);
  FileUtils::getInstance().setResourceRoot(root.path());
  // "img" comes before "plist", so a page looked up through the search paths would be
  // img/page.png. Getting plist/page.png for the first row therefore proves that the sheet's own
  // folder is tried earlier.
  FileUtils::getInstance().setSearchPaths({"img", "plist"});
  SpriteFrameCache& frames = SpriteFrameCache::getInstance();

  struct Case {
    std::string sheet;
    std::string page;  // the page image expected ("" = none found)
  };
  const Case cases[] = {
      {"beside.plist", root.file("plist/page.png")},      // next to it, before the search paths
      {"unnamed.plist", root.file("plist/unnamed.png")},  // no textureFileName: sheet name
      {"lost.plist", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    // Makes the cache forget both the dot.png of the previous row and the sheets already read, so
    // the result belongs to this sheet alone.
    frames.removeAll();
    CapturedLog log;
    EXPECT_EQ(frames.addSpriteFramesWithFile(c.sheet), !c.page.empty()) << log.text();
    // Asks hasSpriteFrame first, because getSpriteFrameByName logs a missing frame and would add a
    // message that has nothing to do with the sheet.
    SpriteFrame* dot =
        frames.hasSpriteFrame("dot.png") ? frames.getSpriteFrameByName("dot.png") : nullptr;
    if (c.page.empty()) {
      EXPECT_EQ(dot, nullptr);
      EXPECT_TRUE(logged(log, Msg::FileNotFound, root.file("plist/" + c.sheet))) << log.text();
      EXPECT_TRUE(logged(log, Msg::FileNotFound, "lost.png")) << log.text();
    } else {
      ASSERT_NE(dot, nullptr);
      EXPECT_EQ(dot->getTexture()->getPath(), c.page);
    }
  }
  // The sheet is not beside its page: the page comes through the search paths ("img" first).
  std::filesystem::remove(root.file("plist/page.png"));
  frames.removeAll();
  ASSERT_TRUE(frames.addSpriteFramesWithFile("searched.plist"));
  EXPECT_EQ(frames.getSpriteFrameByName("dot.png")->getTexture()->getPath(),
            root.file("img/page.png"));
}

// A sheet with the given frames dictionary body and the fixture page as its image.
std::string sheetWith(const std::string& frames) {
  return "<plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
         "</dict><key>metadata</key><dict><key>textureFileName</key><string>page.png</string>"
         "</dict></dict></plist>";
}

// Name and body are put in as raw markup without escaping. This lets a test pass broken or unusual
// elements as the body, and it means ordinary names must not contain markup characters.
std::string frameEntry(const std::string& name, const std::string& body) {
  return "<key>" + name + "</key><dict>" + body + "</dict>";
}

std::string rectEntry(const std::string& name, const std::string& rect) {
  return frameEntry(name, "<key>frame</key><string>" + rect + "</string>");
}

TEST_F(ResourcesTest, BrokenSheetsAreReportedWithTheFileAndNeverCrash) {
  std::ifstream in(fixture("sheet.plist"), std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 100000 nested dictionaries would exhaust the stack of a reader that calls itself for every
  // level. The case expects an ordinary parse error instead.
  std::string deep = "<plist><dict><key>frames</key><dict><key>a.png</key>";
  for (int i = 0; i < 100000; ++i) deep += "<dict>";
  for (int i = 0; i < 100000; ++i) deep += "</dict>";
  deep += "</dict></dict></plist>";
  std::string binary = "\x89PNG\r\n\x1a\n";
  // The bytes contain NULs, so the length comes from the array size, less the terminator.
  // Appending the plain literal would stop at the first NUL, before the <plist> text that is meant
  // to tempt the reader.
  const char tail[] = "\0\0\0\rIHDR\xff\xfe<plist>";
  binary += std::string(tail, sizeof tail - 1);

  struct Case {
    const char* what;
    std::string text;
    Msg id;
    std::string says;   // part of the message that explains the fault
    std::size_t added;  // frames still added
  };
  // Two rows expect one added frame: a fault in one entry does not discard its good neighbours.
  // The number rows differ in kind: 1e999 is too large even for a double and is no rectangle,
  // while 1e300 can be read and is then out of range. On the 8 wide page, {7,0},{2,3} ends at 7 +
  // 2 = 9 and is refused.
  const std::vector<Case> cases = {
      {"empty file", "", Msg::ParseError, "empty", 0},
      {"only spaces", " \n\t\n", Msg::ParseError, "empty", 0},
      {"truncated XML", good.substr(0, good.size() / 2), Msg::ParseError, "XML", 0},
      {"JSON, not XML", R"({"frames": {}})", Msg::ParseError, "XML", 0},
      {"binary", binary, Msg::ParseError, "XML", 0},
      {"deep nesting", deep, Msg::ParseError, "XML", 0},
      {"not a plist", "<html><body/></html>", Msg::FormatError, "<html>", 0},
      {"plist of an array", "<plist><array/></plist>", Msg::FormatError, "<array>", 0},
      {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>", Msg::FormatError,
       "no 'frames'", 0},
      {"frames not a dict", "<plist><dict><key>frames</key><array/></dict></plist>",
       Msg::FormatError, "'frames' is a <array>", 0},
      {"metadata not a dict",
       "<plist><dict><key>frames</key><dict/><key>metadata</key><string/></dict></plist>",
       Msg::FormatError, "'metadata' is a <string>", 0},
      {"textureFileName not a string",
       "<plist><dict><key>frames</key><dict/><key>metadata</key><dict>"
       "<key>textureFileName</key><integer>3</integer></dict></dict></plist>",
       Msg::FormatError, "'textureFileName' is a <integer>", 0},
      {"missing page image",
       "<plist><dict><key>frames</key><dict/><key>metadata</key><dict>"
       "<key>textureFileName</key><string>gone.png</string></dict></dict></plist>",
       Msg::FileNotFound, "gone.png", 0},
      {"page is not an image",
       "<plist><dict><key>frames</key><dict/><key>metadata</key><dict>"
       "<key>textureFileName</key><string>not_an_image.png</string></dict></dict></plist>",
       Msg::TextureLoad, "not_an_image.png", 0},
      {"frame not a dict", sheetWith("<key>a.png</key><string>x</string>"), Msg::FormatError,
       "frame 'a.png': a <string> where a <dict>", 0},
      {"frame without a value", sheetWith("<key>a.png</key>"), Msg::FormatError,
       "'a.png' has no value", 0},
      {"stray element", sheetWith("<string>x</string>" + rectEntry("a.png", "{{0,0},{1,1}}")),
       Msg::FormatError, "a <string> where a <key> should be", 1},
      {"empty frame name", sheetWith(rectEntry("", "{{0,0},{1,1}}")), Msg::FormatError,
       "empty name", 0},
      {"no rectangle", sheetWith(frameEntry("a.png", "")), Msg::FormatError, "'a.png': no 'frame'",
       0},
      {"rectangle not a string",
       sheetWith(frameEntry("a.png", "<key>frame</key><integer>5</integer>")), Msg::FormatError,
       "'frame' is a <integer>", 0},
      {"rectangle too short", sheetWith(rectEntry("a.png", "{{0,0},{2}}")), Msg::FormatError,
       "not a rectangle", 0},
      {"rectangle with junk", sheetWith(rectEntry("a.png", "{{0,0},{2,3}}x")), Msg::FormatError,
       "not a rectangle", 0},
      {"rectangle of words", sheetWith(rectEntry("a.png", "{{a,b},{c,d}}")), Msg::FormatError,
       "not a rectangle", 0},
      {"not a number", sheetWith(rectEntry("a.png", "{{nan,0},{1,1}}")), Msg::FormatError,
       "not a rectangle", 0},
      {"overflowing number", sheetWith(rectEntry("a.png", "{{0,0},{1e999,1}}")), Msg::FormatError,
       "not a rectangle", 0},
      {"huge number", sheetWith(rectEntry("a.png", "{{0,0},{1e300,1}}")), Msg::FormatError,
       "out of range", 0},
      {"negative size", sheetWith(rectEntry("a.png", "{{0,0},{-2,3}}")), Msg::FormatError,
       "negative size", 0},
      {"negative source size",
       sheetWith(frameEntry("a.png",
                            "<key>frame</key><string>{{0,0},{1,1}}</string>"
                            "<key>sourceSize</key><string>{-1,3}</string>")),
       Msg::FormatError, "negative size", 0},
      {"offset not a point",
       sheetWith(frameEntry("a.png",
                            "<key>frame</key><string>{{0,0},{1,1}}</string>"
                            "<key>offset</key><string>{1}</string>")),
       Msg::FormatError, "'offset' is not a point", 0},
      {"rotated not a boolean",
       sheetWith(frameEntry("a.png",
                            "<key>frame</key><string>{{0,0},{1,1}}</string>"
                            "<key>rotated</key><string>true</string>")),
       Msg::FormatError, "'rotated' is a <string>", 0},
      {"outside the page", sheetWith(rectEntry("a.png", "{{7,0},{2,3}}")), Msg::FormatError,
       "outside the 8x4 page", 0},
      {"left of the page", sheetWith(rectEntry("a.png", "{{-1,0},{1,1}}")), Msg::FormatError,
       "outside", 0},
      // Fits upright (6 + 2 = 8) but the page holds it turned: 3 wide.
      {"rotated outside the page",
       sheetWith(frameEntry("a.png",
                            "<key>frame</key><string>{{6,0},{2,3}}</string>"
                            "<key>rotated</key><true/>")),
       Msg::FormatError, "outside", 0},
      {"one good frame, one broken",
       sheetWith(rectEntry("good.png", "{{0,0},{1,1}}") + rectEntry("bad.png", "{{0,0},{1}}")),
       Msg::FormatError, "frame 'bad.png'", 1},
  };
  TempDir dir;
  // The sheets name their pages without a folder, so the pictures are placed beside them. The
  // broken image is copied as well, to tell a page that cannot be decoded from one that cannot be
  // found.
  copyFile(fixture("page.png"), dir.file("page.png"));
  copyFile(fixture("not_an_image.png"), dir.file("not_an_image.png"));
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpriteFrameCache::getInstance().removeAll();
    const std::string file = dir.file("case" + std::to_string(n++) + ".plist");
    ASSERT_TRUE(writeFile(file, c.text));
    CapturedLog log;
    // False means that something in the sheet was wrong, not that nothing was added. The frame
    // count is checked separately for this reason.
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(file));
    EXPECT_EQ(SpriteFrameCache::getInstance().size(), c.added);
    // One single line must carry the id, the sheet's path and the explanation; spread over several
    // lines they would not help whoever has to find the fault.
    bool named = false;
    for (const auto& line : log.lines())
      named |= line.id == c.id && line.text.find(file) != std::string::npos &&
               line.text.find(c.says) != std::string::npos;
    EXPECT_TRUE(named) << "expected [" << msgName(c.id) << "] naming " << file << " and saying '"
                       << c.says << "', got:\n"
                       << log.text();
    // Asking again answers the same without a second report.
    std::size_t lines = log.lines().size();
    // A failed sheet is remembered like a good one: the same answer comes back and the number of
    // log lines stays as it was.
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(file));
    EXPECT_EQ(log.lines().size(), lines);
  }
}

TEST_F(ResourcesTest, ManyBrokenFramesAreSummarised) {
  std::string body;
  for (int i = 0; i < 50; ++i) body += rectEntry("f" + std::to_string(i) + ".png", "{{0,0}}");
  body += rectEntry("ok.png", "{{0,0},{1,1}}");
  TempDir dir;
  copyFile(fixture("page.png"), dir.file("page.png"));
  ASSERT_TRUE(writeFile(dir.file("many.plist"), sheetWith(body)));
  CapturedLog log;
  EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(dir.file("many.plist")));
  // The first 8 faults get a line each and the ninth line sums up the rest: 50 broken frames - 8 =
  // 42. The good frame at the end is still added, so reading goes on after the messages stop.
  EXPECT_EQ(log.count(Msg::FormatError), 9) << log.text();
  EXPECT_TRUE(logged(log, Msg::FormatError, "42 more problems")) << log.text();
  EXPECT_TRUE(SpriteFrameCache::getInstance().hasSpriteFrame("ok.png"));
}

// ---- Frame animations ---------------------------------------------------------------------------

// n distinct one-pixel frames of one texture.
std::vector<SpriteFrame*> makeFrames(int n) {
  // The texture is n x 1 and frame i covers column i. The tests compare frames by pointer, so what
  // matters is that each one is an object of its own.
  auto* tex = create<Texture>(n, 1);
  std::vector<SpriteFrame*> frames;
  for (int i = 0; i < n; ++i) frames.push_back(create<SpriteFrame>(tex, Rect(float(i), 0, 1, 1)));
  return frames;
}

TEST_F(ResourcesTest, AnimateSetsEachFrameAtItsBoundary) {
  // 3 frames of 0.05 s, twice: frame i of loop l from (3 l + i) x 0.05 s; at 60 frames per
  // second that is every third frame, exactly on the boundary.
  std::vector<SpriteFrame*> frames = makeFrames(3);
  auto* animation = Animation::create(frames, 0.05f, 2);
  auto* sprite = create<Sprite>();
  auto* animate = Animate::create(animation);
  EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
  animate->startWithTarget(sprite);
  EXPECT_EQ(sprite->getSpriteFrame(), frames[0]);  // shown from the start
  for (int k = 1; k <= 18; ++k) {
    SCOPED_TRACE(k);
    float left = animate->step(1.0f / 60);
    // k / 3 counts the frame boundaries passed. At k = 9 it is 3, and 3 % 3 = 0 starts the second
    // loop; at k = 18 it would be 6, and the cap of 5 keeps the last frame, 5 % 3 = 2. Adding up
    // 1/60 in floats must not slip a boundary to the next tick.
    EXPECT_EQ(animate->getCurrentFrameIndex(), std::min(k / 3, 5) % 3);
    EXPECT_EQ(sprite->getSpriteFrame(), frames[std::size_t(animate->getCurrentFrameIndex())]);
    EXPECT_EQ(animate->isDone(), k == 18);
    EXPECT_NEAR(left, 0, 1e-6);
  }

  // Big steps skip frames; the end returns the unused time and leaves the last frame.
  struct Case {
    std::vector<float> steps;
    int frame;
    float left;
  };
  // Time divided by 0.05 gives the frame counted over both loops: 0.125 gives 2, 0.16 gives 3,
  // which is frame 0 again, and 0.2 gives 4, which is frame 1. The whole lasts 0.3 s, so 0.31
  // leaves 0.01 and 0.2 + 0.25 leaves 0.15.
  const Case cases[] = {
      {{0.125f}, 2, 0},      // into loop 1's third frame... of loop 0
      {{0.16f}, 0, 0},       // loop 2's first frame
      {{0.1f, 0.1f}, 1, 0},  // 0.2 s: loop 2, frame 1
      {{0.31f}, 2, 0.01f},   // past the end
      {{0.2f, 0.25f}, 2, 0.15f},
  };
  for (const Case& c : cases) {
    auto* a = Animate::create(animation);
    a->startWithTarget(sprite);
    float left = 0;
    for (float dt : c.steps) left = a->step(dt);
    EXPECT_EQ(a->getCurrentFrameIndex(), c.frame);
    EXPECT_EQ(sprite->getSpriteFrame(), frames[std::size_t(c.frame)]);
    EXPECT_NEAR(left, c.left, 1e-5);
  }
}

TEST_F(ResourcesTest, AnimateInsideOtherActionsKeepsExactTime) {
  std::vector<SpriteFrame*> frames = makeFrames(9);
  // 9 frames of 0.05 s take 0.45 s, which is 27 ticks of 1/60 s. The 600 ticks below go round 22
  // times, so time lost or gained at the seam between loops would add up and show as a wrong
  // frame.
  auto* animation = Animation::create(frames, 0.05f);  // as the loading screen builds them
  auto* scene = create<Scene>();
  Director* director = Director::getInstance();
  director->runWithScene(scene);
  auto* looping = create<Sprite>();
  auto* delayed = create<Sprite>();
  scene->addChild(looping);
  scene->addChild(delayed);
  auto* forever = RepeatForever::create(Animate::create(animation));
  looping->runAction(forever);
  // After 0.1 s of waiting, once through; the sequence's part gets progress, not steps.
  delayed->runAction(Sequence::create({DelayTime::create(0.1f), Animate::create(animation)}));
  // Kept to show that the waiting part leaves the sprite alone: the first frame must not be set
  // until the delay of 6 ticks is over.
  SpriteFrame* before = delayed->getSpriteFrame();
  for (int k = 1; k <= 600; ++k) {  // 10 s, 22 loops and a bit
    director->mainLoop(1.0f / 60);
    SCOPED_TRACE(k);
    ASSERT_EQ(looping->getSpriteFrame(), frames[std::size_t((k / 3) % 9)]);
    if (k < 6)
      ASSERT_EQ(delayed->getSpriteFrame(), before);
    else
      ASSERT_EQ(delayed->getSpriteFrame(), frames[std::size_t(std::min((k - 6) / 3, 8))]);
  }
  // The finished sequence has been removed from its node, while the endless one still runs.
  EXPECT_EQ(delayed->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(looping->getNumberOfRunningActions(), 1u);
}

TEST_F(ResourcesTest, AnimateCloneReverseAndRestore) {
  std::vector<SpriteFrame*> frames = makeFrames(3);
  auto* animation = Animation::create(frames, 0.1f);
  // Both sprites begin with the last frame, so seeing another one means that an action has set it.
  auto* a = create<Sprite>(frames[2]);
  auto* b = create<Sprite>(frames[2]);
  auto* animate = Animate::create(animation);
  animate->startWithTarget(a);
  animate->step(0.15f);
  // The copy shares the Animation but not the progress: it has no target and reports index -1
  // until started. Stepping it by 0.25 s takes its own sprite to the third frame and leaves the
  // original at the second.
  Animate* copy = animate->clone();
  EXPECT_EQ(copy->getAnimation(), animation);
  EXPECT_EQ(copy->getCurrentFrameIndex(), -1);  // not started
  copy->startWithTarget(b);
  copy->step(0.25f);
  EXPECT_EQ(b->getSpriteFrame(), frames[2]);
  EXPECT_EQ(a->getSpriteFrame(), frames[1]);  // the original is not disturbed

  Animate* back = animate->reverse();
  EXPECT_FLOAT_EQ(back->getDuration(), 0.3f);
  // Reversed, the frames run 2, 1, 0. Starting sets frame 2, and 0.1 s later comes frame 1.
  back->startWithTarget(b);
  EXPECT_EQ(b->getSpriteFrame(), frames[2]);
  back->step(0.1f);
  EXPECT_EQ(b->getSpriteFrame(), frames[1]);

  // Restoring: the sprite's own frame comes back when the action stops, also when cut short.
  auto* restoring = Animation::create(frames, 0.1f);
  restoring->setRestoreOriginalFrame(true);
  // The placeholder is not one of the animation's frames, so finding it on the sprite again can
  // only mean that it was restored.
  SpriteFrame* own = SpriteFrameCache::getInstance().getPlaceholderFrame();
  auto* c = create<Sprite>(own);
  auto* r = Animate::create(restoring);
  r->startWithTarget(c);
  r->step(0.35f);
  EXPECT_TRUE(r->isDone());
  // Reaching the end does not restore anything by itself; the last frame stays until stop() is
  // called. The same action is then started again and stopped half way, which must restore the
  // frame as well.
  EXPECT_EQ(c->getSpriteFrame(), frames[2]);
  r->stop();
  EXPECT_EQ(c->getSpriteFrame(), own);
  r->startWithTarget(c);
  r->step(0.15f);
  r->stop();
  EXPECT_EQ(c->getSpriteFrame(), own);
}

TEST_F(ResourcesTest, DegenerateAnimationsAreSafe) {
  std::vector<SpriteFrame*> frames = makeFrames(2);
  EXPECT_EQ(Animate::create(nullptr), nullptr);

  // A negative delay is taken as 0, so the duration is 0 too. The first step finishes at once,
  // shows the last frame and gives back all of the 0.02 s, so an action that follows loses no
  // time.
  auto* instant = Animation::create(frames, -1.0f, 0);  // no delay, 0 loops counts as 1
  EXPECT_EQ(instant->getLoops(), 1u);
  EXPECT_EQ(instant->getDelayPerUnit(), 0.0f);
  auto* sprite = create<Sprite>();
  auto* a = Animate::create(instant);
  EXPECT_EQ(a->getDuration(), 0.0f);
  a->startWithTarget(sprite);
  EXPECT_FLOAT_EQ(a->step(0.02f), 0.02f);
  EXPECT_TRUE(a->isDone());
  EXPECT_EQ(sprite->getSpriteFrame(), frames[1]);

  // Null frames are dropped when the animation is built, which leaves an empty list. Playing it
  // finishes without touching the sprite, which still shows the last frame of the animation before
  // it.
  auto* empty = Animation::create({nullptr}, 0.1f);
  EXPECT_EQ(empty->getFrames().size(), 0u);
  auto* e = Animate::create(empty);
  e->startWithTarget(sprite);
  e->step(1.0f);
  EXPECT_TRUE(e->isDone());
  EXPECT_EQ(sprite->getSpriteFrame(), frames[1]);
  EXPECT_EQ(e->reverse()->getDuration(), 0.0f);

  auto* node = create<Node>();  // not a sprite: nothing to change
  auto* n = Animate::create(Animation::create(frames, 0.1f));
  n->startWithTarget(node);
  n->step(0.15f);
  // With a target that is not a sprite no frame is ever chosen, so the index stays at -1 even in
  // the middle of the animation. Stopping must work in that state as well.
  EXPECT_EQ(n->getCurrentFrameIndex(), -1);
  n->stop();
}

TEST_F(ResourcesTest, AnimationsFromFrameNamesAndTheCache) {
  ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
  CapturedLog log;
  Animation* a = createAnimationWithFrameNames({"walk_1.png", "walk_9.png", "walk_3.png"}, 0.05f);
  // The unknown name keeps its place with the placeholder instead of being left out. The animation
  // therefore still has 3 frames and lasts 3 x 0.05 = 0.15 s, and the gap can be seen on screen.
  ASSERT_EQ(a->getFrames().size(), 3u);
  EXPECT_EQ(a->getFrames()[1], SpriteFrameCache::getInstance().getPlaceholderFrame());
  EXPECT_TRUE(logged(log, Msg::FrameMissing, "'walk_9.png'"));
  EXPECT_FLOAT_EQ(a->getDuration(), 0.15f);

  AnimationCache& cache = AnimationCache::getInstance();
  EXPECT_EQ(cache.getAnimation("2002"), nullptr);  // a miss is the usual first question
  cache.addAnimation(a, "2002");
  AutoreleasePool::instance().drain();  // the cache keeps it alive
  EXPECT_EQ(cache.getAnimation("2002"), a);
  EXPECT_EQ(a->getReferenceCount(), 1u);
  auto* other = Animation::create({}, 0.1f);
  // The cache held the only reference to `a`, so replacing the entry gives it up; `a` must not be
  // used from here on. Adding null afterwards is ignored and does not clear the entry.
  cache.addAnimation(other, "2002");
  cache.addAnimation(nullptr, "2002");
  EXPECT_EQ(cache.getAnimation("2002"), other);
  EXPECT_EQ(cache.size(), 1u);
  cache.removeAnimation("2002");
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(log.count(Msg::FrameMissing), 1);
}

// ---- JSON ---------------------------------------------------------------------------------------

TEST_F(ResourcesTest, JsonTypedReadersTolerateMissingKeysAndFlagWrongTypes) {
  rapidjson::Document doc;
  std::string error;
  ASSERT_TRUE(parseJson(R"({"f": 1.5, "i": 7, "big": 1e300, "half": 2.5, "b": true,
                            "s": "\u00e9t\u00e9", "n": null})",
                        doc, error))
      << error;
  // One flag serves all the reads that follow and must stay false to the end. That includes the
  // absent key: a missing value quietly gives the fallback and is not an error.
  bool wrong = false;
  EXPECT_FLOAT_EQ(jsonFloat(doc, "f", 0, &wrong), 1.5f);
  EXPECT_FLOAT_EQ(jsonFloat(doc, "i", 0, &wrong), 7.0f);  // ints are numbers too
  EXPECT_EQ(jsonInt(doc, "i", 0, &wrong), 7);
  EXPECT_TRUE(jsonBool(doc, "b", false, &wrong));
  EXPECT_EQ(jsonString(doc, "s", "", &wrong), "\xc3\xa9t\xc3\xa9");
  EXPECT_EQ(jsonInt(doc, "absent", -1, &wrong), -1);
  EXPECT_FALSE(wrong);

  struct Case {
    const char* key;
    bool floatWrong, intWrong, boolWrong, stringWrong;  // expected wrong-type flags
  };
  // Shows where the number readers part ways: 2.5 is a good float but not a whole number, so the
  // int reader flags it and returns the fallback instead of cutting it to 2. null counts as a
  // wrong type for every reader, unlike a missing key.
  const Case cases[] = {
      {"big", true, true, true, true},  // beyond a float
      {"half", false, true, true, true},
      {"s", true, true, true, false},
      {"n", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Separate flags, new for each key, so that a flag raised by one reader cannot be taken for
    // the answer of another.
    bool f = false, i = false, b = false, s = false;
    jsonFloat(doc, c.key, -1, &f);
    EXPECT_EQ(jsonInt(doc, c.key, -1, &i), c.intWrong ? -1 : 2);
    jsonBool(doc, c.key, false, &b);
    jsonString(doc, c.key, "x", &s);
    EXPECT_EQ(f, c.floatWrong);
    EXPECT_EQ(i, c.intWrong);
    EXPECT_EQ(b, c.boolWrong);
    EXPECT_EQ(s, c.stringWrong);
  }
  // Called without a flag: the last argument may be left out, and the caller then sees just the
  // fallback.
  EXPECT_FLOAT_EQ(jsonFloat(doc, "big", -1), -1.0f);  // beyond float: the fallback
  rapidjson::Value array(rapidjson::kArrayType);
  EXPECT_EQ(jsonInt(array, "i", 4, &wrong), 4);  // not an object: quietly the fallback
  EXPECT_FALSE(wrong);
}

TEST_F(ResourcesTest, JsonErrorsNameLineAndColumn) {
  struct Case {
    std::string text;
    std::string says;
  };
  // Columns count from 1, and a text that ends too early is reported one past its end: "[1, 2" has
  // 5 characters, so column 6. In the row with accents x is the 8th character, though it is the
  // 10th byte. The last row has an explicit length because its 4th character is a NUL.
  const Case cases[] = {
      {"", "line 1, column 1: "},
      {"{\n  \"a\": 1\n  \"b\": 2\n}", "line 3, column 3: "},
      {"[1, 2", "line 1, column 6: "},
      {"{\"\xc3\xa9\xc3\xa9\": x}", "line 1, column 8: "},  // columns count characters
      {"[1]\n[2]", "line 2, column 1: "},
      {std::string("[1,\0 2]", 7), "line 1, column 4: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    rapidjson::Document doc;
    std::string error;
    EXPECT_FALSE(parseJson(c.text, doc, error));
    EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
    // A failed parse leaves the document null, so a caller cannot go on with the part that was
    // read before the error.
    EXPECT_TRUE(doc.IsNull());
  }
}

TEST_F(ResourcesTest, JsonDeepNestingFailsCleanly) {
  // Repeats the opening text, puts in the inner one and then repeats the closing text. An empty
  // closing text gives a document that is never closed.
  auto nested = [](int levels, const char* open, const char* close, const char* inner) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += open;
    s += inner;
    for (int i = 0; i < levels; ++i) s += close;
    return s;
  };
  struct Case {
    std::string text;
    int maxDepth;
    bool ok;
    std::string says;
  };
  // The limit itself is still allowed and one level more is refused. The texts with 100000 levels
  // would exhaust the stack if each level were a nested call. The unclosed one is reported at
  // column 100001, just past its last bracket, and a bare 7 has no nesting, so it passes even with
  // a limit of 0.
  const Case cases[] = {
      {nested(kMaxJsonDepth, "[", "]", "1"), kMaxJsonDepth, true, ""},
      {nested(kMaxJsonDepth + 1, "[", "]", ""), kMaxJsonDepth, false, "nesting deeper than 64"},
      {nested(100000, "[", "]", ""), kMaxJsonDepth, false, "nesting deeper than 64"},
      {nested(100000, "{\"a\":", "}", "0"), kMaxJsonDepth, false, "nesting deeper than 64"},
      {nested(100000, "[", "", ""), kMaxJsonDepth, false, "line 1, column 100001: "},
      {nested(3, "[", "]", ""), 2, false, "nesting deeper than 2 levels"},
      {"7", 0, true, ""},
  };
  for (const Case& c : cases) {
    // Only the first characters and the length go into the trace, since the longest texts would
    // flood the output of a failing test.
    SCOPED_TRACE(c.text.substr(0, 12) + " x" + std::to_string(c.text.size()));
    rapidjson::Document doc;
    std::string error;
    EXPECT_EQ(parseJson(c.text, doc, error, c.maxDepth), c.ok) << error;
    // For the rows that succeed the expected text is empty, which is found in any string, so this
    // line checks only the failing ones.
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    if (!c.ok) {
      EXPECT_TRUE(doc.IsNull());
    }
  }
}

}  // namespace
}  // namespace engine
