// Every character skin draws a figure, and every animation of the role skeletons moves it: a
// contact sheet of all skins and animations, drawn by the engine. Set STORMCIRCUIT_CONTACT_PNG to a
// file name to keep the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/platform/headless_view.h"
#include "engine/resources/file_utils.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data.h"
#include "tests/support/test_env.h"

namespace {

constexpr int kCell = 80;  // pixels per figure, drawn at 0.7 scale

// The role skeletons and their skins (the player's twenty, then one skeleton per skin above 20).
struct Figure {
  std::string skeleton, skin;
};

// The order fixes the columns: 20 player skins, 14 skeletons with their default skin and 3 second
// skins make 37 figures. The last three reuse skeletons already in the list.
std::vector<Figure> roleFigures() {
  std::vector<Figure> out;
  for (const char* skin : {"blue",   "red",   "green",  "yellow",    "purple",  "orange", "cyan",
                           "pink",   "white", "black",  "ninja",     "pirate",  "robot",  "knight",
                           "doctor", "chef",  "cowboy", "astronaut", "samurai", "wizard"})
    out.push_back({"player", skin});
  for (const char* name : {"100045", "100041", "100052", "100049", "100064", "100068", "100069",
                           "100057", "100059", "100061", "100027", "100065", "100070", "100063"})
    out.push_back({name, "default"});
  out.push_back({"100057", "shark"});
  out.push_back({"100059", "femaleShark"});
  out.push_back({"100061", "yin"});
  return out;
}

// The order fixes the rows, with the first name at the top of the picture.
constexpr const char* kAnimations[] = {"await",     "run",     "dead",        "gunattack",
                                       "treatment", "injured", "await_main_2"};

// Sets up a view exactly as large as the sheet and keeps the loaded skeletons until the test is
// over.
class ContactSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(testing_support::resourceRoot());
    files.setSearchPaths({"spine"});
    const int rows = int(std::size(kAnimations));
    columns = int(roleFigures().size());
    // 37 columns and 7 rows of 80 pixels make 2960 by 560. The design resolution below is the
    // same, so one scene unit is one pixel, and the cell arithmetic in the test depends on that.
    view = engine::HeadlessView::create({float(columns * kCell), float(rows * kCell)});
    ASSERT_TRUE(view);
    engine::Director* director = engine::Director::getInstance();
    director->setView(view.get());
    director->setDesignResolutionSize(float(columns * kCell), float(rows * kCell),
                                      engine::ResolutionPolicy::FixedHeight);
    scene = engine::create<engine::Scene>();
    director->runWithScene(scene);
    // A frame of zero length runs the director once before figures are added, without any time
    // passing.
    director->mainLoop(0);
  }
  void TearDown() override {
    // Pairs with the retain in data(), while the engine's director still exists.
    for (auto& [name, data] : cache) data->release();
    engine::Director::destroyInstance();
  }
  // Loads each skeleton once, however many cells use it: "player" alone fills 20 columns in 7
  // rows. A failed load is not stored, and the caller gets null.
  engine::SkeletonData* data(const std::string& name) {
    for (auto& [n, d] : cache)
      if (n == name) return d;
    engine::SkeletonData* d = engine::SkeletonData::load(name + ".json", name + ".atlas");
    if (d) {
      // The cache holds its own reference, so the pointer stays valid until TearDown.
      d->retain();
      cache.push_back({name, d});
    }
    return d;
  }

  int columns = 0;
  std::unique_ptr<engine::HeadlessView> view;
  engine::Scene* scene = nullptr;
  std::vector<std::pair<std::string, engine::SkeletonData*>> cache;
};

TEST_F(ContactSheet, EverySkinDrawsAFigureInEveryPose) {
  const std::vector<Figure> figures = roleFigures();
  const int rows = int(std::size(kAnimations));
  // One column per figure, one row per animation, half a second in so each pose shows its motion.
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < columns; ++col) {
      engine::SkeletonData* d = data(figures[col].skeleton);
      ASSERT_NE(d, nullptr) << figures[col].skeleton;
      auto* anim = engine::SkeletonAnimation::createWithData(d);
      anim->setSkin(figures[col].skin);
      anim->setAnimation(0, kAnimations[row], true);
      // Moves the pose by hand, since no frames are run between here and the capture.
      anim->advance(0.5f);
      anim->setScale(0.7f);
      // Scene y grows upwards while the captured rows count from the top, hence the reversed row.
      // Row 0 stands at 6 * 80 + 6 = 486 and row 6 at 6; column 2 is centred at x = 200.
      anim->setPosition(col * kCell + kCell / 2.0f, (rows - 1 - row) * kCell + 6.0f);
      scene->addChild(anim);
    }
  }
  // One capture serves all 259 figures, so it has to come after the last one is added.
  const std::vector<uint8_t> px = view->capture();
  const int width = columns * kCell;
  std::vector<std::string> empty;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < columns; ++col) {
      int covered = 0;
      for (int y = row * kCell; y < (row + 1) * kCell; ++y)
        for (int x = col * kCell; x < (col + 1) * kCell; ++x) {
          // Four bytes per pixel, row after row. The first pixel of row 1, column 2 is at (80 *
          // 2960 + 160) * 4 = 947840.
          const uint8_t* p = &px[(std::size_t(y) * width + x) * 4];
          // Counts a pixel once if it has any colour at all. This relies on a black background;
          // the fourth byte is not looked at.
          covered += p[0] + p[1] + p[2] > 0;
        }
      // 300 of the 6400 pixels in a cell, a little under 5 percent. Misses are collected, so the
      // message can give their number and the first one.
      if (covered < 300)
        empty.push_back(figures[col].skeleton + "/" + figures[col].skin + " " + kAnimations[row]);
    }
  }
  EXPECT_TRUE(empty.empty()) << "figures that drew (almost) nothing: " << empty.size() << ", e.g. "
                             << (empty.empty() ? "" : empty.front());
  // The check above does not stop the test on failure, so the picture is written for a bad sheet
  // too, when it is most useful.
  if (const char* out = std::getenv("STORMCIRCUIT_CONTACT_PNG")) {
    EXPECT_TRUE(view->saveScreenshot(out));
  }
}

}  // namespace
