// Painting cost of the software backend: 2,000 textured sprites (32x32 to 64x64, a quarter of
// them rotated, a quarter scaled, some tinted or translucent) into a 1136x640 frame, through the
// scene graph (Director::drawScene), as a headless screenshot or the window's software fallback
// paints them. The same scene through SDL's own software geometry path, for comparison. And a
// haze of soft pictures magnified many times over the whole frame, through a low-resolution layer
// of 1/N of the frame's size per axis (N = 1: painted straight onto the frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/base/director.h"
#include "engine/base/ref.h"
#include "engine/platform/headless_view.h"
#include "engine/platform/view.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/low_resolution_node.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/support/render_target.h"

namespace {

using namespace engine;

Texture* discTexture(int size, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px(std::size_t(size) * size * 4);
  const float radius = size / 2.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - radius, y + 0.5f - radius);
      float cover = std::fmin(1.0f, std::fmax(0.0f, radius - d));
      uint8_t* p = &px[(std::size_t(y) * size + x) * 4];
      p[0] = r, p[1] = g, p[2] = b, p[3] = uint8_t(255 * cover);
    }
  auto* t = create<Texture>(size, size, px.data());
  t->retain();
  return t;
}

Scene* spriteScene(int count) {
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> x(0, 1136), y(0, 640), unit(0, 1);
  static std::vector<Texture*> textures = {
      discTexture(32, 230, 80, 80), discTexture(40, 80, 200, 90), discTexture(48, 90, 140, 240),
      discTexture(56, 240, 200, 60), discTexture(64, 200, 120, 220)};
  auto* scene = create<Scene>();
  scene->addChild(create<LayerColor>(Color4B{30, 40, 60, 255}));
  for (int i = 0; i < count; ++i) {
    auto* s = create<Sprite>(textures[rng() % textures.size()]);
    s->setPosition(x(rng), y(rng));
    const float kind = unit(rng);
    if (kind < 0.25f)
      s->setRotation(unit(rng) * 360);
    else if (kind < 0.5f)
      s->setScale(0.5f + unit(rng));
    else if (kind < 0.65f)
      s->setColor({200, 255, 160});
    else if (kind < 0.8f)
      s->setOpacity(140);
    scene->addChild(s);
  }
  return scene;
}

void paint(benchmark::State& state, View& view) {
  Director* d = Director::getInstance();
  d->setView(&view);
  d->setDesignResolutionSize(1136, 640, ResolutionPolicy::FixedHeight);
  d->runWithScene(spriteScene(int(state.range(0))));
  d->mainLoop();
  for (auto _ : state) {
    d->drawScene();
    benchmark::ClobberMemory();
  }
  state.counters["sprites"] = double(state.range(0));
  Director::destroyInstance();
}

void BM_PaintSpritesSoftware(benchmark::State& state) {
  auto view = HeadlessView::create({1136, 640});
  paint(state, *view);
}
BENCHMARK(BM_PaintSpritesSoftware)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintSpritesSdlGeometry(benchmark::State& state) {
  // SDL's software renderer painting through SDL_RenderGeometry.
  testing_support::SdlSurfaceView view({1136, 640});
  paint(state, view);
}
BENCHMARK(BM_PaintSpritesSdlGeometry)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintHaze(benchmark::State& state) {
  auto view = HeadlessView::create({1136, 640});
  Director* d = Director::getInstance();
  d->setView(view.get());
  d->setDesignResolutionSize(1136, 640, ResolutionPolicy::FixedHeight);
  auto* scene = create<Scene>();
  scene->addChild(create<LayerColor>(Color4B{60, 150, 70, 255}));
  auto* haze = create<LowResolutionNode>();
  haze->setResolutionScale(1.0f / float(state.range(0)));
  haze->setOpacity(60);
  static Texture* puff = discTexture(64, 255, 255, 255);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(0, 1136), y(0, 640);
  for (int i = 0; i < 60; ++i) {
    auto* s = create<Sprite>(puff);
    s->setPosition(x(rng), y(rng));
    s->setScale(12);
    s->setColor({255, 0, 255});
    haze->addChild(s);
  }
  scene->addChild(haze);
  d->runWithScene(scene);
  d->mainLoop();
  for (auto _ : state) {
    d->drawScene();
    benchmark::ClobberMemory();
  }
  Director::destroyInstance();
}
BENCHMARK(BM_PaintHaze)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
