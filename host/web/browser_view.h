// BrowserView: the page's view, a WindowView on the page's canvas with what a phone adds.
//
// - Every finger is a touch: SDL turns the first finger into the mouse, which the window view
//   already dispatches as touch id 0; each further finger gets its own id (1, 2, ...), so one
//   thumb can hold the stick while the other fires.
// - With a fixed step (autoplay) every frame lasts exactly 1/60 s and the view does not draw by
//   itself: the host steps several frames per browser frame and draws the last, as headless
//   autoplay runs as fast as the machine allows.
//
//   auto view = host::BrowserView::create(1136, 640, fixedStep, &error);
//   Director::getInstance()->setView(view.get());
//   // once per browser frame: view->pollEvents(); director->mainLoop();
//
// Key and life handlers go to window() (it reads the keyboard).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/platform/view.h"
#include "engine/platform/window_view.h"

union SDL_Event;

namespace host {

class BrowserView : public engine::View {
 public:
  static std::unique_ptr<BrowserView> create(int width, int height, bool fixedStep,
                                             std::string* error);

  engine::Size getFrameSize() const override { return window_->getFrameSize(); }
  engine::Renderer* getRenderer() override { return window_->getRenderer(); }
  float nextFrameDelta() override;
  bool drawsEveryFrame() const override { return !fixedStep_; }
  void present() override { window_->present(); }
  bool pollEvents() override;
  bool saveScreenshot(const std::string& path) override { return window_->saveScreenshot(path); }

  engine::WindowView& window() { return *window_; }

 private:
  explicit BrowserView(std::unique_ptr<engine::WindowView> window, bool fixedStep)
      : window_(std::move(window)), fixedStep_(fixedStep) {}
  void finger(const SDL_Event& e);

  std::unique_ptr<engine::WindowView> window_;
  bool fixedStep_;
  long long mouseFinger_ = -1;      // the finger SDL shows as the mouse, or -1
  std::map<long long, int> touchIds_;  // every other finger down -> its touch id
};

}  // namespace host
