/*
 * Paints the director's scene into a memory surface on request and feeds it touches given in
 * pixels. create() builds the surface first and the renderer on top of it, and the destructor
 * undoes this in reverse.
 */
#include "engine/platform/headless_view.h"

#include <SDL.h>

#include "engine/base/director.h"
#include "engine/base/log.h"
#include "engine/input/touch.h"
#include "engine/platform/device.h"
#include "engine/render/renderer.h"

namespace engine {

std::unique_ptr<HeadlessView> HeadlessView::create(Size frameSize) {
  // Fractions are cut off before the check, so a width of 0.5 becomes 0 and is refused.
  const int w = int(frameSize.width), h = int(frameSize.height);
  if (w <= 0 || h <= 0) {
    logMessage(Msg::BackendFeature, "headless frame size %dx%d is not positive", w, h);
    return nullptr;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    logMessage(Msg::BackendFeature, "cannot make a %dx%d headless surface: %s", w, h,
               SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<HeadlessView> view(new HeadlessView());
  view->surface_ = surface;
  view->renderer_ = std::make_unique<Renderer>(surface);
  return view;
}

HeadlessView::~HeadlessView() {
  // Detached first, so the director is not left pointing at a destroyed view.
  if (Director* d = Director::peekInstance(); d && d->getView() == this) d->setView(nullptr);
  // Must go before the surface it paints on; left to the member's own destructor, it would outlive
  // it.
  renderer_.reset();
  SDL_FreeSurface(surface_);
}

Size HeadlessView::getFrameSize() const {
  return Size(float(surface_->w), float(surface_->h));
}

bool HeadlessView::pollEvents() {
  return !interruptRequested();
}

std::vector<uint8_t> HeadlessView::capture() {
  Director* d = Director::getInstance();
  View* previous = d->getView();
  // The director draws into its current view, so this one is swapped in for a single frame and the
  // former one put back afterwards.
  if (previous != this) d->setView(this);
  d->drawScene();
  std::vector<uint8_t> pixels = renderer_->readPixels();
  if (previous != this) d->setView(previous);
  return pixels;
}

bool HeadlessView::saveScreenshot(const std::string& path) {
  return writePng(path, surface_->w, surface_->h, capture());
}

void HeadlessView::touchBegan(int id, Vec2 pixel) {
  Director* d = Director::getInstance();
  d->getEventDispatcher()->touchBegan(id, d->convertToGL(pixel));
}

void HeadlessView::touchMoved(int id, Vec2 pixel) {
  Director* d = Director::getInstance();
  d->getEventDispatcher()->touchMoved(id, d->convertToGL(pixel));
}

void HeadlessView::touchEnded(int id, Vec2 pixel) {
  Director* d = Director::getInstance();
  d->getEventDispatcher()->touchEnded(id, d->convertToGL(pixel));
}

// No frame runs between the two calls. If touch 0 is already down, the began is ignored and the
// ended finishes that earlier touch.
void HeadlessView::tap(Vec2 pixel) {
  touchBegan(0, pixel);
  touchEnded(0, pixel);
}

}  // namespace engine
