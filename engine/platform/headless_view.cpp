/*
 * Backs a view with a block of memory that an SDL surface wraps and a Renderer paints into.
 * Painting happens only in capture(), which has the director draw the scene and then reads the
 * pixels back; screenshots go through it too. Injected touches skip the event queue and reach the
 * dispatcher at once.
 */
#include "engine/platform/headless_view.h"

#include <SDL.h>

#include <climits>
#include <cstdlib>

#include "engine/base/director.h"
#include "engine/base/log.h"
#include "engine/input/touch.h"
#include "engine/platform/device.h"
#include "engine/render/renderer.h"

namespace engine {

std::unique_ptr<HeadlessView> HeadlessView::create(Size frameSize) {
  const int w = int(frameSize.width), h = int(frameSize.height);
  if (w <= 0 || h <= 0) {
    logMessage(Msg::BackendFeature, "headless frame size %dx%d is not positive", w, h);
    return nullptr;
  }
  // Pixels from calloc: a block this size comes as fresh zero pages that take no memory until
  // drawn into, and most headless runs never draw (SDL's own surface would clear every byte).
  void* pixels = w <= INT_MAX / 4 ? std::calloc(std::size_t(w) * std::size_t(h), 4) : nullptr;
  // The surface only borrows the block, so SDL_FreeSurface leaves it alone and it must be freed
  // separately. The width limit above keeps the row length w * 4 within int.
  SDL_Surface* surface =
      pixels ? SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32)
             : nullptr;
  if (!surface) {
    logMessage(Msg::BackendFeature, "cannot make a %dx%d headless surface: %s", w, h,
               pixels ? SDL_GetError() : "out of memory");
    std::free(pixels);
    return nullptr;
  }
  std::unique_ptr<HeadlessView> view(new HeadlessView());
  view->surface_ = surface;
  view->pixels_ = pixels;
  view->renderer_ = std::make_unique<Renderer>(surface);
  return view;
}

HeadlessView::~HeadlessView() {
  if (Director* d = Director::peekInstance(); d && d->getView() == this) d->setView(nullptr);
  // The order matters: the renderer targets the surface, and the surface points into the pixels,
  // so each goes before what it uses.
  renderer_.reset();
  SDL_FreeSurface(surface_);
  std::free(pixels_);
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
  // The director draws into its current view, so this one stands in for the draw and the previous
  // one, possibly null, is put back afterwards.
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

// Both events are dispatched before this returns, with no frame run in between.
void HeadlessView::tap(Vec2 pixel) {
  touchBegan(0, pixel);
  touchEnded(0, pixel);
}

}  // namespace engine
