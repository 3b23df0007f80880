#include "host/web/browser_view.h"

#include <SDL.h>

#include <algorithm>

#include "engine/base/director.h"
#include "engine/input/touch.h"

namespace host {

std::unique_ptr<BrowserView> BrowserView::create(int width, int height, bool fixedStep,
                                                 std::string* error) {
  engine::WindowDesc desc;
  desc.width = width;
  desc.height = height;
  // The browser paces frames itself (requestAnimationFrame).
  desc.vsync = false;
  auto window = engine::WindowView::create(desc, error);
  if (!window) return nullptr;
  return std::unique_ptr<BrowserView>(new BrowserView(std::move(window), fixedStep));
}

float BrowserView::nextFrameDelta() {
  return fixedStep_ ? 1.0f / 60 : window_->nextFrameDelta();
}

bool BrowserView::pollEvents() {
  // The fingers first: the window view reads the rest (mouse, keys, resizes) and would drop them.
  SDL_PumpEvents();
  SDL_Event events[32];
  int n = 0;
  while ((n = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_FINGERDOWN, SDL_FINGERMOTION)) > 0)
    for (int i = 0; i < n; ++i) finger(events[i]);
  return window_->pollEvents();
}

void BrowserView::finger(const SDL_Event& e) {
  const long long id = e.tfinger.fingerId;
  // SDL shows the first finger that goes down while none is shown as the mouse.
  if (e.type == SDL_FINGERDOWN && mouseFinger_ < 0) {
    mouseFinger_ = id;
    return;
  }
  if (id == mouseFinger_) {
    if (e.type == SDL_FINGERUP) mouseFinger_ = -1;
    return;
  }
  engine::Director* d = engine::Director::getInstance();
  engine::EventDispatcher* touches = d->getEventDispatcher();
  const engine::Size frame = getFrameSize();
  const engine::Vec2 at = d->convertToGL(engine::Vec2(e.tfinger.x * frame.width,
                                                      e.tfinger.y * frame.height));
  if (e.type == SDL_FINGERDOWN) {
    int touch = 1;  // the lowest id no finger holds
    while (std::any_of(touchIds_.begin(), touchIds_.end(),
                       [touch](const auto& held) { return held.second == touch; }))
      ++touch;
    touchIds_[id] = touch;
    touches->touchBegan(touch, at);
    return;
  }
  auto held = touchIds_.find(id);
  if (held == touchIds_.end()) return;
  if (e.type == SDL_FINGERMOTION) {
    touches->touchMoved(held->second, at);
    return;
  }
  touches->touchEnded(held->second, at);
  touchIds_.erase(held);
}

}  // namespace host
