// Render targets for pixel tests and benchmarks. Header-only so that the benchmarks, which do not
// link the test support library, can use it too.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/base/ref.h"
#include "engine/platform/view.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace testing_support {

// A view whose frames are a fixed 1/60 s and drawn only when a test asks; nothing to present,
// poll or save. Subclasses give the frame size and the renderer.
class TestView : public engine::View {
 public:
  float nextFrameDelta() override { return 1.0f / 60; }
  bool drawsEveryFrame() const override { return false; }
  void present() override {}
  bool pollEvents() override { return true; }
  bool saveScreenshot(const std::string&) override { return false; }
};

// A view on an RGBA surface drawn through SDL's own software renderer: the window backend's code
// path, without a window.
class SdlSurfaceView : public TestView {
 public:
  explicit SdlSurfaceView(engine::Size size) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, int(size.width), int(size.height), 32,
                                              SDL_PIXELFORMAT_RGBA32);
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    renderer_ = std::make_unique<engine::Renderer>(sdl_);
  }
  ~SdlSurfaceView() override {
    using engine::Director;
    if (Director::peekInstance() && Director::getInstance()->getView() == this)
      Director::getInstance()->setView(nullptr);
    renderer_.reset();
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
  }
  SdlSurfaceView(const SdlSurfaceView&) = delete;
  SdlSurfaceView& operator=(const SdlSurfaceView&) = delete;

  engine::Size getFrameSize() const override {
    return engine::Size(float(surface_->w), float(surface_->h));
  }
  engine::Renderer* getRenderer() override { return renderer_.get(); }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* sdl_;
  std::unique_ptr<engine::Renderer> renderer_;
};

// A w x h texture of one colour (autoreleased).
inline engine::Texture* solidTexture(int w, int h, engine::Color4B c) {
  std::vector<uint8_t> px(std::size_t(w) * h * 4);
  for (std::size_t i = 0; i < px.size(); i += 4)
    px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
  return engine::create<engine::Texture>(w, h, px.data());
}

}  // namespace testing_support
