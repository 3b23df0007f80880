// Every drawing kind of the platform layer in one headless frame: a label, a progress timer, a
// clipped node, a button, a scroll view, a small tiled map and a walking skeleton. Each must paint
// its own part of the picture. Set STORMCIRCUIT_SHOWCASE_PNG to a file name to keep the frame.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/director.h"
#include "engine/platform/headless_view.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/clipping_node.h"
#include "engine/scene/draw_node.h"
#include "engine/scene/label.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/tilemap/tmx_map.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "tests/support/test_env.h"

namespace engine {
namespace {

// Pixels that differ from the background colour in a rectangle of the frame (y down).
int painted(const std::vector<uint8_t>& px, int width, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = &px[(std::size_t(y) * width + x) * 4];
      n += !(p[0] == 30 && p[1] == 34 && p[2] == 53);
    }
  return n;
}

TEST(Showcase, EveryKindPaintsItsPart) {
  auto& files = FileUtils::getInstance();
  files.setResourceRoot(testing_support::resourceRoot());
  files.setSearchPaths({"plist", "fonts", "spine", "img", "map"});
  SpriteFrameCache::getInstance().addSpriteFramesWithFile("plist/comm.plist");
  SpriteFrameCache::getInstance().addSpriteFramesWithFile("plist/ui_bullet.plist");
  auto view = HeadlessView::create({1136, 640});
  ASSERT_TRUE(view);
  Director* director = Director::getInstance();
  director->setView(view.get());
  auto* scene = create<Scene>();
  director->runWithScene(scene);
  scene->addChild(create<LayerColor>(Color4B{30, 34, 53, 255}), -10);

  // Left third: a tiled map (the test tree's small fixture) with a walking character on it.
  auto* map = TMXTiledMap::create(testing_support::testData("tilemap/hello.tmx"));
  ASSERT_NE(map, nullptr);
  map->setScale(2);
  map->setPosition(40, 360);
  scene->addChild(map);
  SkeletonData* data = SkeletonData::load("player.json", "player.atlas");
  ASSERT_NE(data, nullptr);
  auto* walker = SkeletonAnimation::createWithData(data);
  walker->setSkin("pirate");
  walker->setAnimation(0, "run", true);
  walker->setScale(1.6f);
  walker->setPosition(200, 60);
  scene->addChild(walker);

  // Middle: a label, a radial and a bar timer, a button.
  LabelDesc title;
  title.text = "Stormcircuit 风暴";
  title.size = 40;
  title.outlineWidth = 3;
  auto* label = Label::create(title);
  label->setPosition(568, 580);
  scene->addChild(label);
  auto* radial = create<ProgressTimer>(createSpriteWithFrameName("treat_timer.png"));
  radial->setType(ProgressType::Radial);
  radial->setPercentage(70);
  radial->setPosition(480, 420);
  scene->addChild(radial);
  auto* bar = create<ProgressTimer>(createSpriteWithFrameName("bar_fill_s.png"));
  bar->setType(ProgressType::Bar);
  bar->setMidpoint({0, 0.5f});
  bar->setBarChangeRate({1, 0});
  bar->setPercentage(60);
  bar->setPosition(650, 420);
  scene->addChild(bar);
  auto* button =
      ui::Button::create("btn_orange_m.png", "btn_orange_m_p.png", "", ui::TextureResType::Plist);
  button->setTitleText("START");
  button->setTitleFontSize(28);
  button->setPosition(568, 300);
  scene->addChild(button);

  // A clipped node: a picture seen through a round stencil.
  auto* stencil = create<DrawNode>();
  stencil->drawSolidCircle({0, 0}, 70, {255, 255, 255, 255});
  auto* clip = create<ClippingNode>(stencil);
  clip->setAlphaThreshold(0.05f);
  clip->setPosition(568, 130);
  auto* picture = createSpriteWithFile("bg_main.png");
  picture->setScale(0.4f);
  clip->addChild(picture);
  scene->addChild(clip);

  // Right third: a scroll view of items, scrolled part of the way.
  auto* list = create<ui::ScrollView>();
  list->setDirection(ui::ScrollView::Direction::Vertical);
  list->setContentSize({300, 400});
  list->setInnerContainerSize({300, 900});
  list->setPosition(800, 120);
  for (int i = 0; i < 9; ++i) {
    auto* item = createSpriteWithFrameName("card_frame_" + std::to_string(i % 8) + ".png");
    item->setScale(0.45f);
    item->setPosition(80 + (i % 2) * 140, 900 - 60 - i * 95);
    list->addChild(item);
  }
  list->jumpToPercentVertical(25);
  scene->addChild(list);

  for (int i = 0; i < 20; ++i) director->mainLoop(1.0f / 60);
  const std::vector<uint8_t> px = view->capture();
  struct Part {
    const char* what;
    int x0, y0, x1, y1, atLeast;
  } parts[] = {
      {"tiled map", 40, 640 - 360 - 24, 120, 640 - 360, 1000},
      {"walking skeleton", 150, 640 - 200, 250, 640 - 60, 2000},
      {"label", 420, 30, 716, 90, 1500},
      {"radial timer", 440, 180, 520, 260, 1000},
      {"button", 490, 310, 646, 370, 5000},
      {"clipped picture", 510, 450, 626, 570, 8000},
      {"scroll view", 800, 120, 1100, 520, 10000},
  };
  for (const Part& p : parts)
    EXPECT_GE(painted(px, 1136, p.x0, p.y0, p.x1, p.y1), p.atLeast) << p.what;
  // Outside the round stencil the picture does not show.
  EXPECT_EQ(painted(px, 1136, 568 - 110, 640 - 130 - 40, 568 - 80, 640 - 130 + 40), 0);
  if (const char* out = std::getenv("STORMCIRCUIT_SHOWCASE_PNG")) {
    EXPECT_TRUE(view->saveScreenshot(out));
  }
  data->retain();
  Director::destroyInstance();
  data->release();
}

}  // namespace
}  // namespace engine
