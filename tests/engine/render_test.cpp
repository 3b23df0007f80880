// Pixel checks of the renderer through the scene graph, on both backends: the built-in software
// rasteriser (HeadlessView) and an SDL renderer (SDL's software renderer on a surface).
#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/director.h"
#include "engine/base/ref.h"
#include "engine/input/touch.h"
#include "engine/platform/headless_view.h"
#include "engine/render/texture.h"
#include "engine/resources/texture_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/support/render_target.h"
#include "tests/support/test_env.h"

namespace {

using namespace engine;
using testing_support::SdlSurfaceView;
using testing_support::solidTexture;

enum class Backend { Software, Sdl };

class RenderTest : public ::testing::TestWithParam<Backend> {
 protected:
  void TearDown() override {
    Director::destroyInstance();
    view_.reset();
  }

  // A fresh director on a view of the frame size, running an empty scene.
  Scene* start(Size frame, Size design = {1136, 640},
               ResolutionPolicy policy = ResolutionPolicy::FixedHeight) {
    Director::destroyInstance();
    view_.reset();
    if (GetParam() == Backend::Software)
      view_ = HeadlessView::create(frame);
    else
      view_ = std::make_unique<SdlSurfaceView>(frame);
    frame_ = frame;
    Director* d = Director::getInstance();
    d->setView(view_.get());
    d->setDesignResolutionSize(design.width, design.height, policy);
    Scene* scene = create<Scene>();
    d->runWithScene(scene);
    return scene;
  }

  std::vector<uint8_t> paint() {
    Director* d = Director::getInstance();
    d->drawScene();
    return d->getRenderer()->readPixels();
  }

  Color4B at(const std::vector<uint8_t>& px, int x, int y) const {
    const uint8_t* p = &px[(std::size_t(y) * int(frame_.width) + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  std::unique_ptr<View> view_;
  Size frame_;
};

#define EXPECT_COLOR_NEAR(actual, r_, g_, b_, tol)                         \
  do {                                                                     \
    Color4B c_ = (actual);                                                 \
    EXPECT_NEAR(c_.r, r_, tol) << "g=" << int(c_.g) << " b=" << int(c_.b); \
    EXPECT_NEAR(c_.g, g_, tol) << "r=" << int(c_.r) << " b=" << int(c_.b); \
    EXPECT_NEAR(c_.b, b_, tol) << "r=" << int(c_.r) << " g=" << int(c_.g); \
  } while (0)

// A 20x20 green sprite centred at (100, 100) of the design over a red layer lands where the
// policy puts it.
TEST_P(RenderTest, LayerAndSpriteLandWhereThePolicyPutsThem) {
  struct Case {
    const char* name;
    Size frame;
    ResolutionPolicy policy;
    float scale;  // pixels per design unit
  };
  const Case cases[] = {
      {"same size", {1136, 640}, ResolutionPolicy::FixedHeight, 1},
      {"half size, fixed height", {568, 320}, ResolutionPolicy::FixedHeight, 0.5f},
      {"taller frame, fixed width", {1136, 800}, ResolutionPolicy::FixedWidth, 1},
      {"wider frame, fixed height", {1280, 640}, ResolutionPolicy::FixedHeight, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene* scene = start(c.frame, {1136, 640}, c.policy);
    scene->addChild(create<LayerColor>(Color4B{255, 0, 0, 255}));
    auto* sprite = create<Sprite>(solidTexture(20, 20, {0, 255, 0, 255}));
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    std::vector<uint8_t> px = paint();
    const float s = c.scale;
    const int cx = int(100 * s), cy = int(c.frame.height - 100 * s);
    EXPECT_COLOR_NEAR(at(px, cx, cy), 0, 255, 0, 0);
    EXPECT_COLOR_NEAR(at(px, int(cx - 9 * s), int(cy - 9 * s)), 0, 255, 0, 0);
    EXPECT_COLOR_NEAR(at(px, int(cx - 12 * s), cy), 255, 0, 0, 0);
    EXPECT_COLOR_NEAR(at(px, cx, int(cy + 12 * s)), 255, 0, 0, 0);
    // The layer fills the visible area: the frame's corners.
    EXPECT_COLOR_NEAR(at(px, 0, 0), 255, 0, 0, 0);
    EXPECT_COLOR_NEAR(at(px, int(c.frame.width) - 1, int(c.frame.height) - 1), 255, 0, 0, 0);
  }
}

// Frames whose aspect is a hair off the design's fill edge to edge: no black row or column.
TEST_P(RenderTest, NearlyMatchingFramesLeaveNoBlackEdge) {
  const Size frames[] = {{2048, 1536}, {2160, 1080}, {1334, 750}, {2436, 1125}};
  for (Size frame : frames) {
    for (ResolutionPolicy policy : {ResolutionPolicy::FixedHeight, ResolutionPolicy::FixedWidth}) {
      SCOPED_TRACE(std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height)));
      Scene* scene = start(frame, {1136, 640}, policy);
      scene->addChild(create<LayerColor>(Color4B{255, 0, 0, 255}));
      std::vector<uint8_t> px = paint();
      const int w = int(frame.width), h = int(frame.height);
      for (auto [x, y] : {std::pair{w / 2, 0}, {w / 2, h - 1}, {0, h / 2}, {w - 1, h / 2}})
        EXPECT_COLOR_NEAR(at(px, x, y), 255, 0, 0, 0);
    }
  }
}

// After the window grows wider than the picture, the bars stay black even under a node that
// lies outside the visible area.
TEST_P(RenderTest, NothingDrawsIntoTheLetterboxBars) {
  if (GetParam() == Backend::Sdl) GTEST_SKIP() << "SDL software renderer: no clipped geometry";
  Scene* scene = start({1136, 640});
  SDL_Surface* wider = SDL_CreateRGBSurfaceWithFormat(0, 1400, 640, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(wider, nullptr);
  Director::getInstance()->getRenderer()->setTargetSurface(wider);
  frame_ = {1400, 640};
  scene->addChild(create<LayerColor>(Color4B{255, 0, 0, 255}));
  auto* outside = create<Sprite>(solidTexture(100, 100, {0, 255, 0, 255}));
  outside->setPosition(-40, 320);  // half in the left bar
  scene->addChild(outside);
  std::vector<uint8_t> px = paint();
  EXPECT_COLOR_NEAR(at(px, 132 - 20, 320), 0, 0, 0, 0);   // bar
  EXPECT_COLOR_NEAR(at(px, 132 + 5, 320), 0, 255, 0, 0);  // the visible half
  EXPECT_COLOR_NEAR(at(px, 1400 - 132 + 20, 320), 0, 0, 0, 0);
  Director::destroyInstance();
  view_.reset();
  SDL_FreeSurface(wider);
}

// A picture from a file is kept once: a GPU-style backend holds the copy, ours is read back on
// demand. A generated picture has no file to come back from and keeps its pixels.
TEST_P(RenderTest, FilePicturesAreKeptOnceByABackendThatCopiesThem) {
  Scene* scene = start({64, 64});
  Texture* file =
      TextureCache::getInstance().addImage(testing_support::testData("resources/page.png"));
  ASSERT_NE(file, nullptr);
  const std::vector<uint8_t> original = file->getPixels();
  Texture* made = solidTexture(8, 8, {0, 0, 255, 255});
  for (Texture* t : {file, made}) {
    auto* sprite = create<Sprite>(t);
    sprite->setPosition(32, 32);
    scene->addChild(sprite);
  }
  paint();
  EXPECT_EQ(file->hasPixelsInMemory(), GetParam() == Backend::Software);
  EXPECT_TRUE(made->hasPixelsInMemory());
  EXPECT_EQ(file->getPixels(), original);  // read back from the file
  EXPECT_EQ(file->pixelAt(1, 1), (Color4B{255, 255, 0, 255}));
  TextureCache::getInstance().removeAll();
}

// A picture decoded when first drawn is decoded once, on the game thread, even when the frame
// is big enough for the software backend to paint it on several threads.
TEST_P(RenderTest, APictureDecodedOnFirstUseIsDecodedOnceOnTheGameThread) {
  Scene* scene = start({1136, 640});
  std::atomic<int> decodes{0};
  std::atomic<bool> offThread{false};
  const std::thread::id game = std::this_thread::get_id();
  auto* lazy = create<Texture>(64, 64, [&](std::vector<uint8_t>& rgba) {
    if (std::this_thread::get_id() != game) offThread = true;
    ++decodes;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // as slow as a real decode
    rgba.assign(64 * 64 * 4, 255);
    return true;
  });
  auto* sprite = create<Sprite>(lazy);
  sprite->setPosition(568, 320);
  sprite->setScale(18);  // the whole frame: painted on every thread there is
  scene->addChild(sprite);
  std::vector<uint8_t> px = paint();
  EXPECT_EQ(decodes, 1);
  EXPECT_FALSE(offThread);
  EXPECT_COLOR_NEAR(at(px, 10, 10), 255, 255, 255, 0);
  EXPECT_COLOR_NEAR(at(px, 1125, 630), 255, 255, 255, 0);
}

TEST_P(RenderTest, RotationTurnsClockwise) {
  Scene* scene = start({200, 200}, {200, 200});
  // A 60x10 bar whose right half is blue and left half white, turned 90 degrees clockwise: the
  // blue half ends up below the centre.
  std::vector<uint8_t> texels(60 * 10 * 4, 255);
  for (int y = 0; y < 10; ++y)
    for (int x = 30; x < 60; ++x) texels[(y * 60 + x) * 4] = texels[(y * 60 + x) * 4 + 1] = 0;
  auto* bar = create<Sprite>(create<Texture>(60, 10, texels.data()));
  bar->setPosition(100, 100);
  bar->setRotation(90);
  scene->addChild(bar);
  std::vector<uint8_t> px = paint();
  EXPECT_COLOR_NEAR(at(px, 100, 100 + 20), 0, 0, 255, 0);      // below (pixels grow down)
  EXPECT_COLOR_NEAR(at(px, 100, 100 - 20), 255, 255, 255, 0);  // above
  EXPECT_COLOR_NEAR(at(px, 100 + 20, 100), 0, 0, 0, 0);        // nothing to the right
  EXPECT_COLOR_NEAR(at(px, 100 - 20, 100), 0, 0, 0, 0);
}

TEST_P(RenderTest, StraightAlphaBlending) {
  Scene* scene = start({100, 100}, {100, 100});
  scene->addChild(create<LayerColor>(Color4B{0, 0, 255, 255}));
  // Node opacity, texel alpha and a tint: each a straight-alpha factor.
  auto* faded = create<Sprite>(solidTexture(20, 20, {255, 255, 255, 255}));
  faded->setPosition(20, 50);
  faded->setOpacity(128);
  auto* translucent = create<Sprite>(solidTexture(20, 20, {255, 0, 0, 128}));
  translucent->setPosition(50, 50);
  auto* tinted = create<Sprite>(solidTexture(20, 20, {255, 255, 255, 255}));
  tinted->setPosition(80, 50);
  tinted->setColor({0, 255, 0});
  tinted->setOpacity(64);
  for (Node* n :
       {static_cast<Node*>(faded), static_cast<Node*>(translucent), static_cast<Node*>(tinted)})
    scene->addChild(n);
  std::vector<uint8_t> px = paint();
  EXPECT_COLOR_NEAR(at(px, 20, 50), 128, 128, 255, 3);
  EXPECT_COLOR_NEAR(at(px, 50, 50), 128, 0, 127, 3);
  EXPECT_COLOR_NEAR(at(px, 80, 50), 0, 64, 191, 3);
  if (GetParam() == Backend::Software) {
    EXPECT_EQ(at(px, 50, 50).a, 255);  // an opaque target stays opaque
  }
}

// The two triangles of a quad cover every pixel exactly once, also rotated: a half-transparent
// square blended over black has one value everywhere inside, the diagonal included.
TEST_P(RenderTest, QuadTrianglesNeitherOverlapNorLeaveGaps) {
  Scene* scene = start({120, 120}, {120, 120});
  auto* square = create<Sprite>(solidTexture(64, 64, {255, 255, 255, 255}));
  square->setPosition(60, 60);
  square->setRotation(30);
  square->setOpacity(100);
  scene->addChild(square);
  std::vector<uint8_t> px = paint();
  const uint8_t inside = at(px, 60, 60).r;
  EXPECT_NEAR(inside, 100, 2);
  for (int d = -18; d <= 18; ++d) {
    EXPECT_EQ(at(px, 60 + d, 60 + d).r, inside) << d;
    EXPECT_EQ(at(px, 60 + d, 60 - d).r, inside) << d;
  }
}

TEST_P(RenderTest, ClipRectRestrictsDrawing) {
  // SDL's own software renderer drops clipped geometry altogether; windows use a GPU renderer
  // (clip rects work there) or the built-in rasteriser.
  if (GetParam() == Backend::Sdl) GTEST_SKIP() << "SDL software renderer: no clipped geometry";
  start({100, 100}, {100, 100});
  Director* d = Director::getInstance();
  Renderer* r = d->getRenderer();
  d->drawScene();
  r->setProjection({1, 0, 0, -1, 0, 100});
  r->beginFrame({0, 0, 0, 255});
  r->pushClipRect(Rect(10, 10, 30, 30));  // world: pixels x 10..40, y 60..90
  Color4B white{255, 255, 255, 255};
  Vertex quad[4] = {{{0, 0}, {0, 1}, white},
                    {{100, 0}, {1, 1}, white},
                    {{0, 100}, {0, 0}, white},
                    {{100, 100}, {1, 0}, white}};
  r->drawQuad(nullptr, quad, BlendMode::Normal);
  r->popClipRect();
  r->endFrame();
  std::vector<uint8_t> px = r->readPixels();
  EXPECT_COLOR_NEAR(at(px, 10, 60), 255, 255, 255, 0);
  EXPECT_COLOR_NEAR(at(px, 39, 89), 255, 255, 255, 0);
  EXPECT_COLOR_NEAR(at(px, 40, 70), 0, 0, 0, 0);
  EXPECT_COLOR_NEAR(at(px, 20, 59), 0, 0, 0, 0);
  EXPECT_COLOR_NEAR(at(px, 9, 70), 0, 0, 0, 0);
}

// What stencil clipping is built on: draw into a layer, read it (straight alpha), mask it, put
// it back.
TEST_P(RenderTest, OffscreenLayerRoundTrip) {
  start({100, 100}, {100, 100});
  Director* d = Director::getInstance();
  Renderer* r = d->getRenderer();
  d->drawScene();
  r->setProjection({1, 0, 0, -1, 0, 100});
  r->beginFrame({0, 0, 255, 255});
  Color4B red{255, 0, 0, 128};
  Vertex quad[4] = {{{0, 0}, {0, 1}, red},
                    {{100, 0}, {1, 1}, red},
                    {{0, 100}, {0, 0}, red},
                    {{100, 100}, {1, 0}, red}};

  // As drawn: the same as drawing straight onto the target.
  r->beginLayer();
  EXPECT_EQ(r->layerDepth(), 1);
  r->drawQuad(nullptr, quad, BlendMode::Normal);
  std::vector<uint8_t> layer = r->readLayer();
  ASSERT_EQ(layer.size(), 100u * 100 * 4);
  EXPECT_COLOR_NEAR(at(layer, 50, 50), 255, 0, 0, 3);
  EXPECT_NEAR(at(layer, 50, 50).a, 128, 2);
  r->endLayer(nullptr);
  EXPECT_EQ(r->layerDepth(), 0);
  std::vector<uint8_t> px = r->readPixels();
  EXPECT_COLOR_NEAR(at(px, 50, 50), 128, 0, 127, 4);

  // Masked: the left half of the layer is cleared before it goes back.
  r->beginFrame({0, 0, 255, 255});
  r->beginLayer();
  r->drawQuad(nullptr, quad, BlendMode::Normal);
  layer = r->readLayer();
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 50; ++x) layer[(y * 100 + x) * 4 + 3] = 0;
  r->endLayer(&layer);
  r->endFrame();
  px = r->readPixels();
  EXPECT_COLOR_NEAR(at(px, 25, 50), 0, 0, 255, 0);
  EXPECT_COLOR_NEAR(at(px, 75, 50), 128, 0, 127, 4);

  // A replacement of the wrong size is refused with a message, and the layer goes back as drawn.
  testing_support::CapturedLog log;
  r->beginFrame({0, 0, 255, 255});
  r->beginLayer();
  r->drawQuad(nullptr, quad, BlendMode::Normal);
  std::vector<uint8_t> wrong(16, 0);
  r->endLayer(&wrong);
  EXPECT_EQ(log.count(Msg::BackendFeature), 1);
  EXPECT_COLOR_NEAR(at(r->readPixels(), 25, 50), 128, 0, 127, 4);
}

INSTANTIATE_TEST_SUITE_P(Backends, RenderTest, ::testing::Values(Backend::Software, Backend::Sdl),
                         [](const auto& info) {
                           return info.param == Backend::Software ? "Software" : "SdlRenderer";
                         });

// The headless view: screenshots are PNG files of the running scene; taps arrive as touches.
TEST(HeadlessViewTest, ScreenshotIsAPngOfTheRunningScene) {
  testing_support::TempDir dir;
  auto view = HeadlessView::create({320, 180});
  ASSERT_TRUE(view);
  Director* d = Director::getInstance();
  d->setView(view.get());
  d->setDesignResolutionSize(320, 180, ResolutionPolicy::FixedHeight);
  Scene* scene = create<Scene>();
  scene->addChild(create<LayerColor>(Color4B{10, 200, 30, 255}));
  d->runWithScene(scene);
  d->mainLoop();
  const std::string path = dir.file("shot.png");
  ASSERT_TRUE(view->saveScreenshot(path));

  std::ifstream in(path, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  EXPECT_EQ(std::string(magic, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  EXPECT_EQ(rgba->w, 320);
  EXPECT_EQ(rgba->h, 180);
  const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + 90 * rgba->pitch + 160 * 4;
  EXPECT_EQ(p[0], 10);
  EXPECT_EQ(p[1], 200);
  EXPECT_EQ(p[2], 30);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(loaded);

  testing_support::CapturedLog log;
  EXPECT_FALSE(view->saveScreenshot(dir.file("missing-folder/shot.png")));
  EXPECT_EQ(log.count(Msg::FileWrite), 1);
  Director::destroyInstance();
}

TEST(HeadlessViewTest, InjectedTouchesArriveInDesignUnits) {
  auto view = HeadlessView::create({568, 320});  // half the design size
  Director* d = Director::getInstance();
  d->setView(view.get());
  d->setDesignResolutionSize(1136, 640, ResolutionPolicy::FixedHeight);
  Scene* scene = create<Scene>();
  d->runWithScene(scene);
  std::vector<Vec2> began, ended;
  auto* l = create<EventListenerTouchOneByOne>();
  l->onTouchBegan = [&](Touch* t, Event*) {
    began.push_back(t->getLocation());
    return true;
  };
  l->onTouchEnded = [&](Touch* t, Event*) { ended.push_back(t->getLocation()); };
  d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
  view->tap({50, 300});  // pixels, y down
  ASSERT_EQ(began.size(), 1u);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_TRUE(began[0].equals({100, 40})) << began[0].x << "," << began[0].y;
  EXPECT_EQ(view->nextFrameDelta(), 1.0f / 60);
  EXPECT_FALSE(view->drawsEveryFrame());
  Director::destroyInstance();
}

TEST(HeadlessViewTest, RefusesAnEmptyFrame) {
  testing_support::CapturedLog log;
  EXPECT_EQ(HeadlessView::create({0, 640}), nullptr);
  EXPECT_EQ(log.count(Msg::BackendFeature), 1);
}

}  // namespace
