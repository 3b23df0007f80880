#include "engine/platform/window_view.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/base/director.h"
#include "engine/base/log.h"
#include "engine/input/key_input.h"
#include "engine/input/touch.h"
#include "engine/platform/device.h"
#include "engine/render/renderer.h"
#include "engine/scene/label.h"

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
  // Just the first character counts; with any other one the device check decides.
  const char* choice = std::getenv("STORMCIRCUIT_SOFTWARE");
  if (choice && choice[0] == '1') return false;
  if (choice && choice[0] == '0') return true;
  return hasGraphicsDevice();
}

}  // namespace

// Room for the title bar and borders the window manager adds around a window.
constexpr int kFrameWidth = 16, kFrameHeight = 48;
// Where no window manager frames the window there are no borders to wait for.
constexpr int kFramesToWaitForBorders = 60;

ScreenRect keepOnScreen(ScreenRect rect, const std::vector<ScreenRect>& displays,
                        const FrameBorders& frame) {
  if (displays.empty() || rect.width <= 0 || rect.height <= 0) return rect;
  // The strip of the top edge a pointer would grab, as much of it as must lie on a display.
  constexpr int kGrabWidth = 96, kGrabHeight = 24;
  const int frameWidth = frame.left + frame.right, frameHeight = frame.top + frame.bottom;
  const int roomWidth = std::max(kFrameWidth, frameWidth);
  const int roomHeight = std::max(kFrameHeight, frameHeight);
  for (const ScreenRect& d : displays) {
    // The frame's outer corner: the rectangle is the window's own area inside it.
    int x = rect.x - frame.left, y = rect.y - frame.top;
    const int left = std::max(x, d.x), right = std::min(x + rect.width + frameWidth, d.x + d.width);
    const int top = std::max(y, d.y), bottom = std::min(y + kGrabHeight, d.y + d.height);
    if (right - left < std::min(kGrabWidth, rect.width) || bottom - top < kGrabHeight) continue;
    fitSizeInBounds(rect.width, rect.height, d.width - roomWidth, d.height - roomHeight);
    x = std::clamp(x, d.x, d.x + d.width - rect.width - frameWidth);
    y = std::clamp(y, d.y, d.y + d.height - rect.height - frameHeight);
    rect.x = x + frame.left;
    rect.y = y + frame.top;
    return rect;
  }
  const ScreenRect& d = displays.front();
  fitSizeInBounds(rect.width, rect.height, d.width - roomWidth, d.height - roomHeight);
  rect.x = d.x + (d.width - rect.width - frameWidth) / 2 + frame.left;
  rect.y = d.y + (d.height - rect.height - frameHeight) / 2 + frame.top;
  return rect;
}

float displayScaleFor(float desktopDpi, float physicalDpi) {
  if (const char* gdk = std::getenv("GDK_SCALE")) {
    const int whole = std::atoi(gdk);
    if (whole >= 1 && whole <= 4) return float(whole);
  }
  if (desktopDpi > 0) {
    const float steps = std::round(desktopDpi / 96 * 4) / 4;
    return steps >= 1.25f ? std::min(steps, 4.0f) : 1;
  }
  // A monitor's own size says little about the scale its user wants: only a plainly
  // high-density one counts, in whole steps.
  if (physicalDpi >= 168) return std::min(std::round(physicalDpi / 96), 4.0f);
  return 1;
}

void fitSizeInBounds(int& width, int& height, int maxWidth, int maxHeight) {
  if (maxWidth <= 0 || maxHeight <= 0 || width <= 0 || height <= 0) return;
  if (width <= maxWidth && height <= maxHeight) return;
  // The tighter side decides: 1136x640 in 1000x700 gives ratios of 0.880 and 1.094, and the height
  // becomes 640 * 0.880 = 563. Truncating keeps both sides within the bounds, and max() keeps a
  // very thin window from vanishing.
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
  if (!desc.controllerMappings.empty() && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    std::error_code ec;
    if (std::filesystem::exists(desc.controllerMappings, ec) &&
        SDL_GameControllerAddMappingsFromFile(desc.controllerMappings.c_str()) < 0)
      logMessage(Msg::ParseError, "controller mappings '%s': %s", desc.controllerMappings.c_str(),
                 SDL_GetError());
  }
  // Where the system scales windows itself (Wayland, macOS) a window's size is in points and
  // ALLOW_HIGHDPI gives it the output's pixels; on X11 points are pixels, so the window is made
  // larger by the display's scale.
  float scale = 1;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::string(driver) == "x11") {
    float physical = 0;
    if (desc.dotsPerInch <= 0 && SDL_GetDisplayDPI(0, &physical, nullptr, nullptr) != 0)
      physical = 0;
    scale = displayScaleFor(desc.dotsPerInch, physical);
  }
  int width = int(desc.width * scale), height = int(desc.height * scale);
  int x = int(SDL_WINDOWPOS_CENTERED), y = int(SDL_WINDOWPOS_CENTERED);
  std::vector<ScreenRect> displays;
#ifndef __EMSCRIPTEN__
  // In a browser the page is the display, and the window its canvas, sized by the page.
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
  }
#endif
  if (desc.placement.rect.width > 0 && desc.placement.rect.height > 0) {
    const ScreenRect kept = keepOnScreen(desc.placement.rect, displays);
    x = kept.x, y = kept.y, width = kept.width, height = kept.height;
  } else if (!displays.empty()) {
    const int askedWidth = width, askedHeight = height;
    fitSizeInBounds(width, height, displays.front().width - kFrameWidth,
                    displays.front().height - kFrameHeight);
    if (width != askedWidth)
      logMessage(Msg::WindowShrunk, "a %dx%d window does not fit the %dx%d display: %dx%d instead",
                 askedWidth, askedHeight, displays.front().width, displays.front().height, width,
                 height);
  }
  std::unique_ptr<WindowView> view(new WindowView());
  view->scale_ = scale;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
  if (desc.placement.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  view->window_ = SDL_CreateWindow(desc.title.c_str(), x, y, width, height, flags);
  if (!view->window_) {
    std::string why = std::string("cannot open a window: ") + SDL_GetError();
    view.reset();
    return fail(why);
  }
  view->windowed_ = {x, y, width, height};
  if (x == int(SDL_WINDOWPOS_CENTERED) && !desc.placement.fullscreen) {
    SDL_GetWindowPosition(view->window_, &view->windowed_.x, &view->windowed_.y);
  } else if (x != int(SDL_WINDOWPOS_CENTERED)) {
    // A window manager puts its frame's corner where a new window is asked to be, while the place
    // remembered is the window's own area inside the frame; the frame's borders are known only
    // once the manager has framed the window, a few events later (for a window that opens
    // fullscreen: once it leaves fullscreen).
    view->remembered_ = view->windowed_;
    view->displays_ = displays;
    view->placePending_ = true;
    if (!desc.placement.fullscreen) view->framesToPlace_ = kFramesToWaitForBorders;
  }
  view->setIcon(desc.iconFile);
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
  // Tears down in reverse order of creation: the Renderer was built on the SDL renderer or the
  // surface, and the SDL renderer on the window.
  renderer_.reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  // Controller start may have failed, hence the check; a view exists only after video started, so
  // video needs none.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowView::makeSoftwareSurface() {
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  w = std::max(w, 1), h = std::max(h, 1);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  // The renderer must point at the new surface before the old one is freed below. If no surface
  // could be made, the old one and its renderer have stayed in use.
  if (renderer_)
    renderer_->setTargetSurface(s);
  else
    renderer_ = std::make_unique<Renderer>(s);
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = s;
  return true;
}

void WindowView::setIcon(const std::string& file) {
  if (file.empty()) return;
  SDL_Surface* icon = IMG_Load(file.c_str());
  if (!icon) {
    logMessage(Msg::FileUnreadable, "window icon '%s': %s", file.c_str(), IMG_GetError());
    return;
  }
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void WindowView::setFullscreen(bool on) {
  if (on == isFullscreen()) return;
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!on && placePending_) framesToPlace_ = kFramesToWaitForBorders;
}

bool WindowView::isFullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

WindowPlacement WindowView::placement() const {
  return {windowed_, isFullscreen()};
}

void WindowView::updateTextScale() {
  Director* d = Director::peekInstance();
  if (!d) return;
  const Size design = d->getVisibleSize();
  const Size frame = getFrameSize();
  if (design.width <= 0 || design.height <= 0) return;
  // In quarter steps, so resizing the window by a few pixels does not paint every text again.
  const float ratio = std::min(frame.width / design.width, frame.height / design.height);
  Label::setRasterScale(std::max(1.0f, std::round(ratio * 4) / 4));
}

void WindowView::focusChanged(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  if (focusHandler_) focusHandler_(focused);
}

std::string WindowView::backendName() const {
  if (!sdlRenderer_) return "software";
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdlRenderer_, &info);
  return info.name ? info.name : "?";
}

// On the software path this is the surface's size, which matches the pixels drawn even while the
// window already has another size.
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
  // The first call has no earlier frame to measure from, so it reports the nominal interval
  // without waiting.
  if (lastFrame_ == 0) {
    lastFrame_ = now;
    return float(interval);
  }
  // Sleep until the frame is due, less a millisecond that vsync (when on) absorbs.
  const double due = interval - 0.001;
  double elapsed = double(now - lastFrame_) / freq;
  if (elapsed < due) {
    // At 60 frames per second due is 15.67 ms; with 10 ms gone, the 5.67 left become a delay of 5
    // whole milliseconds. The sleep can run over, so the clock is read again afterwards.
    SDL_Delay(Uint32((due - elapsed) * 1000));
    now = SDL_GetPerformanceCounter();
    elapsed = double(now - lastFrame_) / freq;
  }
  // The real time is stored and only the returned value is capped, so the excess of a stall is
  // dropped, not carried into later frames.
  lastFrame_ = now;
  return float(std::min(elapsed, 0.1));
}

void WindowView::present() {
  if (sdlRenderer_) {
    SDL_RenderPresent(sdlRenderer_);
    return;
  }
  // SDL invalidates the window surface on a resize, so it is fetched for each frame and not kept.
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
  // In a 1136 wide window with a 2272 wide frame, x = 100 becomes 200. max() avoids dividing by
  // zero.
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
  if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_ = value;
  if (axis == SDL_CONTROLLER_AXIS_LEFTY) stickY_ = value;
  // SDL's y grows downward.
  keys.setStick(
      Vec2(float(stickX_) / SDL_JOYSTICK_AXIS_MAX, -float(stickY_) / SDL_JOYSTICK_AXIS_MAX));
  // The stick pushed well over to a side is also a press of that side, for moving between
  // buttons; it is let go nearer the centre, so a stick held near the edge does not flicker.
  const int along = axis == SDL_CONTROLLER_AXIS_LEFTX ? stickX_ : stickY_;
  const char* low = axis == SDL_CONTROLLER_AXIS_LEFTX ? "Pad stickleft" : "Pad stickup";
  const char* high = axis == SDL_CONTROLLER_AXIS_LEFTX ? "Pad stickright" : "Pad stickdown";
  constexpr int kPress = SDL_JOYSTICK_AXIS_MAX / 2, kLetGo = SDL_JOYSTICK_AXIS_MAX / 4;
  if (along < -kPress) keys.keyChanged(low, true);
  if (along > -kLetGo) keys.keyChanged(low, false);
  if (along > kPress) keys.keyChanged(high, true);
  if (along < kLetGo) keys.keyChanged(high, false);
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
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
          e.window.event == SDL_WINDOWEVENT_MINIMIZED)
        focusChanged(false);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focusChanged(true);
      if ((e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_RESIZED) &&
          !(SDL_GetWindowFlags(window_) &
            (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
        mouseDown_ = false;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        touches->touchCancelled(0, d->convertToGL(mouseToPixels(x, y)));
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      KeyInput::getInstance().setLastDevice(InputDevice::Mouse);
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
      const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      if (key == "F11" || (alt && (key == "Return" || key == "Keypad Enter"))) {
        if (!down) break;
        setFullscreen(!isFullscreen());
        if (fullscreenHandler_) fullscreenHandler_(isFullscreen());
        break;
      }
      if (down) KeyInput::getInstance().setLastDevice(InputDevice::Keyboard);
      if (!KeyInput::getInstance().keyChanged(key, down) && keyHandler_) keyHandler_(key, down);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Opened until it is removed (or SDL closes it at shutdown).
      SDL_GameControllerOpen(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which))
        SDL_GameControllerClose(pad);
      // Nothing it held stays held.
      KeyInput::getInstance().releaseAll();
      stickX_ = stickY_ = 0;
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.type == SDL_CONTROLLERBUTTONDOWN)
        KeyInput::getInstance().setLastDevice(InputDevice::Pad);
      if (const char* name =
              SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button))) {
        // Like a key: what no listener takes goes to the handler (a replay's window steers with it).
        const std::string button = std::string("Pad ") + name;
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        if (!KeyInput::getInstance().keyChanged(button, down) && keyHandler_)
          keyHandler_(button, down);
      }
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
  if (framesToPlace_ > 0) placeInsideFrame();
  updateTextScale();
  if (interruptRequested()) quit_ = true;
  return !quit_;
}

void WindowView::placeInsideFrame() {
  --framesToPlace_;
  FrameBorders b;
  if (SDL_GetWindowBordersSize(window_, &b.top, &b.left, &b.bottom, &b.right) != 0) {
    framesToPlace_ = 0;
    return;
  }
  if (b.top == 0 && b.left == 0 && b.bottom == 0 && b.right == 0) return;
  framesToPlace_ = 0;
  placePending_ = false;
  // Left where the manager put it, every run would open the window lower and further right by
  // the frame's borders.
  const ScreenRect kept = keepOnScreen(remembered_, displays_, b);
  if (kept.width != remembered_.width || kept.height != remembered_.height)
    SDL_SetWindowSize(window_, kept.width, kept.height);
  SDL_SetWindowPosition(window_, kept.x, kept.y);
  windowed_ = kept;
}

bool WindowView::saveScreenshot(const std::string& path) {
  Director* d = Director::getInstance();
  // The director does the drawing, so this view has to be its current one; it stays set
  // afterwards.
  if (d->getView() != this) d->setView(this);
  d->drawScene();
  std::vector<uint8_t> pixels = renderer_->readPixels();
  Size s = getFrameSize();
  return writePng(path, int(s.width), int(s.height), pixels);
}

}  // namespace engine
