// Low-resolution offscreen layers: what is drawn through one comes back at its place, colour and
// alpha, softened only at its edges; the clip and the frame's edges hold; layers nest. On the
// built-in rasteriser, on SDL's software renderer (which reads layers back) where it can run the
// case, and on an OpenGL renderer (layers stay on the GPU) where one can be made without a
// display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/base/ref.h"
#include "engine/platform/headless_view.h"
#include "engine/render/renderer.h"
#include "engine/scene/low_resolution_node.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/support/count_allocations.h"
#include "tests/support/render_target.h"
#include "tests/support/test_env.h"

namespace {

using namespace engine;
using testing_support::solidTexture;

enum class Backend { Software, Sdl, Gpu };

// Mesa's software OpenGL keeps allocations until the process ends, which the leak checker of
// sanitizer builds reports as leaks: those builds leave the OpenGL case out.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif
#else
constexpr bool kLeakChecked = false;
#endif

// A hidden window of SDL's offscreen video driver with an accelerated renderer, or null.
class GpuView : public testing_support::TestView {
 public:
  static std::unique_ptr<GpuView> create(Size size) {
    if (kLeakChecked || SDL_VideoInit("offscreen") != 0) return nullptr;
    auto view = std::unique_ptr<GpuView>(new GpuView());
    view->window_ =
        SDL_CreateWindow("layers", 0, 0, int(size.width), int(size.height), SDL_WINDOW_HIDDEN);
    if (view->window_)
      view->sdl_ = SDL_CreateRenderer(view->window_, -1,
                                      SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    SDL_RendererInfo info{};
    if (!view->sdl_ || SDL_GetRendererInfo(view->sdl_, &info) != 0 ||
        (info.flags & SDL_RENDERER_SOFTWARE))
      return nullptr;
    view->renderer_ = std::make_unique<Renderer>(view->sdl_);
    return view;
  }
  ~GpuView() override {
    if (Director::peekInstance() && Director::getInstance()->getView() == this)
      Director::getInstance()->setView(nullptr);
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_VideoQuit();
  }
  Size getFrameSize() const override {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    return Size(float(w), float(h));
  }
  Renderer* getRenderer() override { return renderer_.get(); }

 private:
  GpuView() = default;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
};

constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kHalfRed{255, 0, 0, 128};
constexpr Color4B kGreen{0, 255, 0, 255};

class RenderLayersTest : public ::testing::TestWithParam<Backend> {
 protected:
  void TearDown() override {
    Director::destroyInstance();
    view_.reset();
  }

  // A renderer on a w x h target whose world units are its pixels (y up), a frame begun.
  Renderer* start(int w, int h, Color4B clear = kBlue) {
    Director::destroyInstance();
    view_.reset();
    const Size frame{static_cast<float>(w), static_cast<float>(h)};
    if (GetParam() == Backend::Software)
      view_ = HeadlessView::create(frame);
    else if (GetParam() == Backend::Sdl)
      view_ = std::make_unique<testing_support::SdlSurfaceView>(frame);
    else
      view_ = GpuView::create(frame);
    if (!view_) return nullptr;
    w_ = w, h_ = h;
    Director* d = Director::getInstance();
    d->setView(view_.get());
    d->setDesignResolutionSize(frame.width, frame.height, ResolutionPolicy::FixedHeight);
    Renderer* r = d->getRenderer();
    r->setProjection({1, 0, 0, -1, 0, float(h)});
    r->beginFrame(clear);
    return r;
  }

  // An untextured quad over world x0..x1, y0..y1.
  static void fill(Renderer* r, float x0, float y0, float x1, float y1, Color4B c) {
    const Vertex quad[4] = {
        {{x0, y0}, {0, 1}, c}, {{x1, y0}, {1, 1}, c}, {{x0, y1}, {0, 0}, c}, {{x1, y1}, {1, 0}, c}};
    r->drawQuad(nullptr, quad, BlendMode::Normal);
  }

  // Pixel (x, y), rows from the top.
  Color4B at(const std::vector<uint8_t>& px, int x, int y) const {
    const uint8_t* p = &px[(std::size_t(y) * w_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  std::unique_ptr<View> view_;
  int w_ = 0, h_ = 0;
};

std::string describe(Color4B c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
         ", " + std::to_string(c.a) + ")";
}

bool near(Color4B a, Color4B b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// A half-transparent square drawn through the layer, over every pixel of the frame: the same
// colour as drawn directly inside, the background untouched outside, and in between only a band
// as wide as one layer pixel (plus one for rounding) of mixes of the two: soft, and no darker or
// brighter (as straight colours filtered next to transparent ones would come out).
TEST_P(RenderLayersTest, ASquareComesBackAtItsPlaceColourAndAlpha) {
  struct Case {
    int w, h;
    float scale;
  };
  for (const Case& c : {Case{100, 100, 0.5f}, Case{101, 67, 1.0f / 3}, Case{64, 48, 0.25f}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " +
                 std::to_string(c.scale));
    Renderer* r = start(c.w, c.h);
    if (!r) GTEST_SKIP() << "no OpenGL renderer without a display";
    r->beginLayer(c.scale);
    EXPECT_EQ(r->layerDepth(), 1);
    EXPECT_EQ(r->layerWidth(), int(std::ceil(c.w * c.scale)));
    EXPECT_EQ(r->layerHeight(), int(std::ceil(c.h * c.scale)));
    const float x0 = c.w / 4.0f, x1 = c.w * 3 / 4.0f, y0 = c.h / 4.0f, y1 = c.h * 3 / 4.0f;
    fill(r, x0, y0, x1, y1, kHalfRed);
    r->endLayer(nullptr);
    EXPECT_EQ(r->layerDepth(), 0);
    r->endFrame();
    const std::vector<uint8_t> px = r->readPixels();
    const Color4B inside{128, 0, 127, 255};
    // SDL's software renderer rounds triangle edges its own way (an edge may move by a layer
    // pixel), and its blitter, which puts the read-back layer on the target, is off by a level
    // or two even where the layer is transparent.
    const bool sdl = GetParam() == Backend::Sdl;
    const float band = (sdl ? 2 : 1) / c.scale + 1;
    const int slack = sdl ? 3 : 0;
    int failures = 0, mixed = 0;
    for (int y = 0; y < c.h && failures < 5; ++y) {
      for (int x = 0; x < c.w && failures < 5; ++x) {
        // Signed distance of the pixel centre from the square's edge, positive inside (world y
        // up: pixel row y has its centre at world h - y - 0.5).
        const float wx = x + 0.5f, wy = c.h - y - 0.5f;
        const float d = std::min(std::min(wx - x0, x1 - wx), std::min(wy - y0, y1 - wy));
        const Color4B got = at(px, x, y);
        bool ok;
        if (d >= band)
          ok = near(got, inside, 3);
        else if (d <= -band)
          ok = near(got, kBlue, slack);
        else
          ok = got.r <= 131 && got.g == 0 && std::abs(got.r + got.b - 255) <= 3 &&
               got.a >= 255 - slack;
        if (!ok) {
          ++failures;
          ADD_FAILURE() << "pixel " << x << "," << y << " (" << d << " inside): " << describe(got);
        }
        mixed += got.r > 8 && got.r < 120;
      }
    }
    EXPECT_GT(mixed, c.w / 4) << "hard edges: the layer was not filtered";
  }
}

// Layers nest both ways, and a layer's pixels can be replaced before they go back: a full-size
// layer inside a low-resolution one is that layer's size; a low-resolution layer can be masked.
TEST_P(RenderLayersTest, LayersNestAndCanBeMasked) {
  Renderer* r = start(100, 100);
  if (!r) GTEST_SKIP() << "no OpenGL renderer without a display";
  // A normal layer in a half-resolution one: the inner layer's left half is masked away.
  r->beginLayer(0.5f);
  r->beginLayer();
  EXPECT_EQ(r->layerDepth(), 2);
  EXPECT_EQ(r->layerWidth(), 50);
  fill(r, 0, 0, 100, 100, kHalfRed);
  std::vector<uint8_t> inner = r->readLayer();
  ASSERT_EQ(inner.size(), 50u * 50 * 4);
  EXPECT_NEAR(inner[(25 * 50 + 25) * 4 + 3], 128, 2);  // straight alpha
  EXPECT_NEAR(inner[(25 * 50 + 25) * 4], 255, 2);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 25; ++x) inner[(y * 50 + x) * 4 + 3] = 0;
  r->endLayer(&inner);
  r->endLayer(nullptr);
  std::vector<uint8_t> px = r->readPixels();
  EXPECT_EQ(at(px, 20, 50), kBlue);
  EXPECT_TRUE(near(at(px, 80, 50), {128, 0, 127, 255}, 3)) << describe(at(px, 80, 50));

  // A half-resolution layer in a normal one, its top half masked.
  r->beginFrame(kBlue);
  r->beginLayer();
  r->beginLayer(0.5f);
  fill(r, 0, 0, 100, 100, kHalfRed);
  std::vector<uint8_t> low = r->readLayer();
  ASSERT_EQ(low.size(), 50u * 50 * 4);
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 50; ++x) low[(y * 50 + x) * 4 + 3] = 0;
  r->endLayer(&low);
  r->endLayer(nullptr);
  EXPECT_EQ(r->layerDepth(), 0);
  px = r->readPixels();
  EXPECT_EQ(at(px, 50, 20), kBlue);
  EXPECT_TRUE(near(at(px, 50, 80), {128, 0, 127, 255}, 3)) << describe(at(px, 50, 80));
  // The frame's own edges get the full colour: no fade where the layer runs out.
  for (auto [x, y] : {std::pair{0, 99}, {99, 99}, {0, 60}, {99, 60}})
    EXPECT_TRUE(near(at(px, x, y), {128, 0, 127, 255}, 3)) << x << "," << y;
}

// The composite stays inside the clip rectangle, and reaches right up to it: the pixels on the
// clip's edges are as opaque as the middle (the view's edges show no seam).
TEST_P(RenderLayersTest, TheClipHoldsAndItsEdgesShowNoSeam) {
  if (GetParam() == Backend::Sdl) GTEST_SKIP() << "SDL software renderer: no clipped geometry";
  for (float scale : {0.5f, 1.0f / 3}) {
    SCOPED_TRACE(scale);
    Renderer* r = start(100, 100);
    if (!r) GTEST_SKIP() << "no OpenGL renderer without a display";
    r->pushClipRect(Rect(10.3f, 10, 30, 30.6f));  // pixels x 10..40, y 59..90
    r->beginLayer(scale);
    fill(r, -50, -50, 150, 150, kGreen);
    r->endLayer(nullptr);
    r->popClipRect();
    r->endFrame();
    const std::vector<uint8_t> px = r->readPixels();
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) {
        const bool inside = x >= 10 && x < 40 && y >= 59 && y < 90;
        ASSERT_EQ(at(px, x, y), inside ? kGreen : kBlue) << x << "," << y;
      }
    }
  }
}

// Through the scene graph: after the window grows wider than the picture, a low-resolution node
// paints its children in the picture, right up to its edges, and never in the bars.
TEST_P(RenderLayersTest, ALowResolutionNodeKeepsOutOfTheLetterboxBars) {
  if (GetParam() != Backend::Software)
    GTEST_SKIP() << "a window resize, as the software target has";
  start(1136, 640);
  Director* d = Director::getInstance();
  Scene* scene = create<Scene>();
  d->runWithScene(scene);
  SDL_Surface* wider = SDL_CreateRGBSurfaceWithFormat(0, 1400, 640, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(wider, nullptr);
  d->getRenderer()->setTargetSurface(wider);  // bars of 132 pixels on each side
  w_ = 1400;
  auto* haze = create<LowResolutionNode>();
  auto* big = create<Sprite>(solidTexture(4, 4, kGreen));
  big->setScale(600);  // far beyond the visible area on every side
  big->setPosition(568, 320);
  haze->addChild(big);
  scene->addChild(haze);
  d->drawScene();
  const std::vector<uint8_t> px = d->getRenderer()->readPixels();
  for (int y : {0, 320, 639}) {
    EXPECT_EQ(at(px, 131, y), (Color4B{0, 0, 0, 255})) << y;
    EXPECT_EQ(at(px, 132, y), kGreen) << y;
    EXPECT_EQ(at(px, 1267, y), kGreen) << y;
    EXPECT_EQ(at(px, 1268, y), (Color4B{0, 0, 0, 255})) << y;
  }
  Director::destroyInstance();
  view_.reset();
  SDL_FreeSurface(wider);
}

// Frames like the one before reuse the layer's memory: drawing allocates nothing.
TEST_P(RenderLayersTest, RedrawingThroughALowResolutionNodeAllocatesNothing) {
  if (GetParam() != Backend::Software) GTEST_SKIP() << "the built-in rasteriser's memory";
  start(200, 120);
  Scene* scene = create<Scene>();
  Director* d = Director::getInstance();
  d->runWithScene(scene);
  auto* haze = create<LowResolutionNode>();
  for (int i = 0; i < 3; ++i) {
    auto* puff = create<Sprite>(solidTexture(16, 16, kHalfRed));
    puff->setPosition(50.0f + 40 * i, 60);
    puff->setScale(4);
    haze->addChild(puff);
  }
  scene->addChild(haze);
  d->drawScene();  // the first frames may size scratch space
  d->drawScene();
  const long before = testing_support::allocationCount();
  for (int i = 0; i < 5; ++i) d->drawScene();
  EXPECT_EQ(testing_support::allocationCount() - before, 0);
}

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
  switch (info.param) {
    case Backend::Software:
      return "Software";
    case Backend::Sdl:
      return "SdlRenderer";
    case Backend::Gpu:
      break;
  }
  return "OpenGL";
}

INSTANTIATE_TEST_SUITE_P(Backends, RenderLayersTest,
                         ::testing::Values(Backend::Software, Backend::Sdl, Backend::Gpu),
                         backendName);

}  // namespace
