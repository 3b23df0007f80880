// HeadlessView: a View with no window, painting into an RGBA surface in memory.
//
// Every frame lasts exactly 1/60 s and nothing is drawn until a screenshot or capture is asked
// for, so headless runs are fast and reproducible. Tests inject touches in frame pixels, the way
// the mouse would give them.
//
//   auto view = engine::HeadlessView::create({1136, 640});
//   Director::getInstance()->setView(view.get());
//   view->tap({100, 540});                        // pixels, y down: lower-left area of the frame
//   Director::getInstance()->mainLoop();
//   std::vector<uint8_t> px = view->capture();    // paints the running scene now
//   view->saveScreenshot("/tmp/s.png");
//
// No SDL video subsystem is needed; quitting comes only from SIGINT (see device.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/view.h"

struct SDL_Surface;

namespace engine {

class HeadlessView : public View {
 public:
  // Null (and a log line) when the size is not positive or the surface cannot be made.
  static std::unique_ptr<HeadlessView> create(Size frameSize);
  ~HeadlessView() override;

  Size getFrameSize() const override;
  Renderer* getRenderer() override { return renderer_.get(); }
  float nextFrameDelta() override { return 1.0f / 60; }
  bool drawsEveryFrame() const override { return false; }
  void present() override {}
  bool pollEvents() override;
  bool saveScreenshot(const std::string& path) override;

  // Paints the running scene (Director::drawScene) and returns the frame as RGBA, rows from the
  // top, getFrameSize() pixels.
  std::vector<uint8_t> capture();

  // Touch input in frame pixels (y down), converted with Director::convertToGL and handed to
  // the director's event dispatcher.
  void touchBegan(int id, Vec2 pixel);
  void touchMoved(int id, Vec2 pixel);
  void touchEnded(int id, Vec2 pixel);
  // Began then ended at the same point (touch id 0).
  void tap(Vec2 pixel);

 private:
  HeadlessView() = default;
  SDL_Surface* surface_ = nullptr;
  void* pixels_ = nullptr;  // the surface's, owned here
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine
