#include "engine/platform/window_view.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/base/director.h"
#include "engine/base/log.h"
#include "engine/input/key_input.h"
#include "engine/input/touch.h"
#include "engine/platform/device.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// Whether the machine has a graphics device a GL driver could drive. Without one (a virtual
// machine, a virtual display) GL is drawn in software by the driver, which costs a hundred MB
// and a tenth of a second at start more than the engine's own rasteriser for no faster frames.
bool hasGraphicsDevice() {
#ifdef __linux__
  std::error_code ec;
  return std::filesystem::exists("/dev/dri", ec) || std::filesystem::exists("/dev/nvidia0", ec);
#else
  return true;
#endif
}

// $STORMCIRCUIT_SOFTWARE: "1" always our rasteriser, "0" the accelerated renderer whenever there
// is one, unset: the accelerated one when there is a graphics device.
bool wantsAccelerated() {
  const char* choice = std::getenv("STORMCIRCUIT_SOFTWARE");
  if (choice && choice[0] == '1') return false;
  if (choice && choice[0] == '0') return true;
  return hasGraphicsDevice();
}

}  // namespace

void fitSizeInBounds(int& width, int& height, int maxWidth, int maxHeight) {
  if (maxWidth <= 0 || maxHeight <= 0 || width <= 0 || height <= 0) return;
  if (width <= maxWidth && height <= maxHeight) return;
  const double scale = std::min(double(maxWidth) / width, double(maxHeight) / height);
  width = std::max(1, int(width * scale));
  height = std::max(1, int(height * scale));
}

std::unique_ptr<WindowView> WindowView::create(const WindowDesc& desc, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return nullptr;
  };
  if (desc.width <= 0 || desc.height <= 0) return fail("the window size is not positive");
  // Our rasteriser paints into the window's own framebuffer; without this hint SDL may emulate
  // that framebuffer with an OpenGL renderer, loading a GL driver (tens of MB) for nothing.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("no display (SDL video: ") + SDL_GetError() + ")");
  // Without controller support the keyboard and mouse still work.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    logMessage(Msg::BackendFeature, "no game controllers: %s", SDL_GetError());
  int width = desc.width, height = desc.height;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    // Leave room for the title bar and borders the window manager adds.
    fitSizeInBounds(width, height, usable.w - 16, usable.h - 48);
    if (width != desc.width)
      logMessage(Msg::WindowShrunk, "a %dx%d window does not fit the %dx%d display: %dx%d instead",
                 desc.width, desc.height, usable.w, usable.h, width, height);
  }
  std::unique_ptr<WindowView> view(new WindowView());
  view->window_ =
      SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                       height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!view->window_) {
    std::string why = std::string("cannot open a window: ") + SDL_GetError();
    view.reset();
    return fail(why);
  }
  if (desc.allowAccelerated && wantsAccelerated()) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | (desc.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(view->window_, -1, flags);
    if (!r && desc.vsync) r = SDL_CreateRenderer(view->window_, -1, SDL_RENDERER_ACCELERATED);
    SDL_RendererInfo info{};
    if (r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
      // SDL's own software renderer is slower than ours: use ours instead.
      SDL_DestroyRenderer(r);
      r = nullptr;
    }
    if (r) {
      view->sdlRenderer_ = r;
      view->renderer_ = std::make_unique<Renderer>(r);
    }
  }
  if (!view->renderer_ && !view->makeSoftwareSurface()) {
    std::string why = std::string("cannot draw into the window: ") + SDL_GetError();
    view.reset();
    return fail(why);
  }
  return view;
}

WindowView::~WindowView() {
  if (Director* d = Director::peekInstance(); d && d->getView() == this) d->setView(nullptr);
  renderer_.reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowView::makeSoftwareSurface() {
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  w = std::max(w, 1), h = std::max(h, 1);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  if (renderer_)
    renderer_->setTargetSurface(s);
  else
    renderer_ = std::make_unique<Renderer>(s);
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = s;
  return true;
}

std::string WindowView::backendName() const {
  if (!sdlRenderer_) return "software";
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdlRenderer_, &info);
  return info.name ? info.name : "?";
}

Size WindowView::getFrameSize() const {
  int w = 0, h = 0;
  if (sdlRenderer_)
    SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
  else if (surface_)
    w = surface_->w, h = surface_->h;
  return Size(float(w), float(h));
}

float WindowView::nextFrameDelta() {
  const double freq = double(SDL_GetPerformanceFrequency());
  Director* d = Director::peekInstance();
  const double interval = d ? d->getAnimationInterval() : 1.0 / 60;
  uint64_t now = SDL_GetPerformanceCounter();
  if (lastFrame_ == 0) {
    lastFrame_ = now;
    return float(interval);
  }
  // Sleep until the frame is due, less a millisecond that vsync (when on) absorbs.
  const double due = interval - 0.001;
  double elapsed = double(now - lastFrame_) / freq;
  if (elapsed < due) {
    SDL_Delay(Uint32((due - elapsed) * 1000));
    now = SDL_GetPerformanceCounter();
    elapsed = double(now - lastFrame_) / freq;
  }
  lastFrame_ = now;
  return float(std::min(elapsed, 0.1));
}

void WindowView::present() {
  if (sdlRenderer_) {
    SDL_RenderPresent(sdlRenderer_);
    return;
  }
  SDL_Surface* windowSurface = SDL_GetWindowSurface(window_);
  if (!windowSurface || !surface_) return;
  SDL_BlitSurface(surface_, nullptr, windowSurface, nullptr);
  SDL_UpdateWindowSurface(window_);
}

Vec2 WindowView::mouseToPixels(int x, int y) const {
  // Mouse events come in window coordinates; the frame may have more pixels (high DPI).
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  Size frame = getFrameSize();
  return Vec2(x * frame.width / std::max(ww, 1), y * frame.height / std::max(wh, 1));
}

void WindowView::controllerAxis(int axis, int value) {
  KeyInput& keys = KeyInput::getInstance();
  // A resting stick drifts a little; only a deliberate push says the controller is in use.
  if (std::abs(value) > SDL_JOYSTICK_AXIS_MAX / 3) keys.setLastDevice(InputDevice::Pad);
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
    keys.keyChanged("Pad righttrigger", value > SDL_JOYSTICK_AXIS_MAX / 2);
    return;
  }
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_ = value;
  if (axis == SDL_CONTROLLER_AXIS_LEFTY) stickY_ = value;
  // SDL's y grows downward.
  keys.setStick(
      Vec2(float(stickX_) / SDL_JOYSTICK_AXIS_MAX, -float(stickY_) / SDL_JOYSTICK_AXIS_MAX));
}

void WindowView::handle(const SDL_Event& e) {
  Director* d = Director::getInstance();
  EventDispatcher* touches = d->getEventDispatcher();
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && lifeHandler_) lifeHandler_(false);
      if (e.window.event == SDL_WINDOWEVENT_RESTORED && lifeHandler_) lifeHandler_(true);
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !sdlRenderer_) makeSoftwareSurface();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) KeyInput::getInstance().releaseAll();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
        mouseDown_ = false;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        touches->touchCancelled(0, d->convertToGL(mouseToPixels(x, y)));
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      KeyInput::getInstance().setLastDevice(InputDevice::Keyboard);
      if (e.button.button == SDL_BUTTON_RIGHT)
        KeyInput::getInstance().keyChanged("Mouse Right", true);
      if (e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
      mouseDown_ = true;
      touches->touchBegan(0, d->convertToGL(mouseToPixels(e.button.x, e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (mouseDown_) touches->touchMoved(0, d->convertToGL(mouseToPixels(e.motion.x, e.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_RIGHT)
        KeyInput::getInstance().keyChanged("Mouse Right", false);
      if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      touches->touchEnded(0, d->convertToGL(mouseToPixels(e.button.x, e.button.y)));
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;
      const std::string key = SDL_GetKeyName(e.key.keysym.sym);
      const bool down = e.type == SDL_KEYDOWN;
      if (down) KeyInput::getInstance().setLastDevice(InputDevice::Keyboard);
      if (!KeyInput::getInstance().keyChanged(key, down) && keyHandler_) keyHandler_(key, down);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Opened for the whole run; SDL closes it at shutdown.
      SDL_GameControllerOpen(e.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.type == SDL_CONTROLLERBUTTONDOWN)
        KeyInput::getInstance().setLastDevice(InputDevice::Pad);
      if (const char* name =
              SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button)))
        KeyInput::getInstance().keyChanged(std::string("Pad ") + name,
                                           e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      controllerAxis(e.caxis.axis, e.caxis.value);
      break;
    default:
      break;
  }
}

bool WindowView::pollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  if (interruptRequested()) quit_ = true;
  return !quit_;
}

bool WindowView::saveScreenshot(const std::string& path) {
  Director* d = Director::getInstance();
  if (d->getView() != this) d->setView(this);
  d->drawScene();
  std::vector<uint8_t> pixels = renderer_->readPixels();
  Size s = getFrameSize();
  return writePng(path, int(s.width), int(s.height), pixels);
}

}  // namespace engine
