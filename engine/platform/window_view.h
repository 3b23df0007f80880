// WindowView: a View on a resizable SDL window.
//
// The frame size is the window's size in pixels (it follows resizes; the director letterboxes).
// Drawing goes through the window's accelerated renderer with vsync when there is one and the
// machine has a graphics device, else through the engine's software rasteriser into a surface
// that is copied to the window ($STORMCIRCUIT_SOFTWARE=1 forces the rasteriser, =0 the
// accelerated renderer even without a device). Frame
// times are real (at most 0.1 s, so a stall does not make the game jump) and frames are paced to
// the director's animation interval. The left mouse button is touch id 0; keys, the right mouse
// button and the buttons, trigger and left stick of any game controller go to KeyInput
// (input/key_input.h), and keys no listener there took go on to the key handler by SDL key name;
// closing the window, SIGINT, SIGTERM or SIGHUP makes pollEvents() return false.
//
// A desktop window besides: F11 and Alt+Enter switch borderless fullscreen (never seen by
// KeyInput; the fullscreen handler hears the new state); the window opens at a remembered
// placement when it still shows on a display, else centred; on a high-density display it opens
// at the display's scale (a 200 % display doubles the size; where the system scales windows
// itself, SDL_WINDOW_ALLOW_HIGHDPI gives the frame the output's pixels) and text is rasterised at
// the output's resolution (Label::setRasterScale). Focus changes go to the focus handler.
// Controllers: mappings in SDL's community format are read from `controllerMappings` when that
// file exists; a controller is opened when plugged in and closed when removed.
//
//   WindowDesc desc;
//   desc.title = "Stormcircuit";
//   desc.width = 1136, desc.height = 640;
//   std::string error;
//   auto view = engine::WindowView::create(desc, &error);   // null + error without a display
//   Director::getInstance()->setView(view.get());
//   while (view->pollEvents()) Director::getInstance()->mainLoop();
//   WindowPlacement kept = view->placement();                // to remember for the next run
//
// It initialises SDL's video subsystem itself and shuts it down when destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/view.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

namespace engine {

// A rectangle on the desktop, in the window system's coordinates.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// Where a window is: its windowed rectangle (kept while fullscreen) and whether it is fullscreen.
struct WindowPlacement {
  ScreenRect rect;  // width 0: not known
  bool fullscreen = false;
};

struct WindowDesc {
  std::string title = "Stormcircuit";
  int width = 1136, height = 640;  // pixels at a scale of 100 %
  bool vsync = true;
  // False: always the software rasteriser.
  bool allowAccelerated = true;
  // The placement of an earlier run (rect.width 0: none).
  WindowPlacement placement;
  // A PNG for the window's icon ("" or unreadable: the system's default).
  std::string iconFile;
  // The desktop's text DPI when the host knows it (X11's Xft.dpi); 0: the display's, from SDL.
  float dotsPerInch = 0;
  // A controller mappings file (SDL's gamecontrollerdb.txt format); skipped when absent.
  std::string controllerMappings;
};

// The largest size of the same aspect as (width, height) that fits in (maxWidth, maxHeight);
// the size itself when it fits already or when the bounds are unknown (not positive).
void fitSizeInBounds(int& width, int& height, int maxWidth, int maxHeight);

// The title bar and borders a window manager draws around a window's own area, in pixels.
struct FrameBorders {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// A remembered window rectangle (the window's own area, as SDL reports its place) made safe for
// the displays there are now (their usable areas): kept where it is when a strip of its frame's
// top edge (where the title bar is grabbed) lies on a display, and shrunk and moved so that the
// whole frame fits that display; otherwise moved to the centre of the first display.
// `displays` empty: the rectangle as it is.
ScreenRect keepOnScreen(ScreenRect rect, const std::vector<ScreenRect>& displays,
                        const FrameBorders& frame = {});

// The scale a window should have where the system does not scale windows itself: $GDK_SCALE when
// set to a whole number; else the desktop's text DPI (X11's Xft.dpi, 0: unknown) over 96 in
// quarter steps when that is 1.25 or more; else, for a display of 168 DPI or more by its own
// size, the nearest whole scale; else 1.
float displayScaleFor(float desktopDpi, float physicalDpi);

using FocusHandler = std::function<void(bool focused)>;
using FullscreenHandler = std::function<void(bool fullscreen)>;

class WindowView : public View {
 public:
  // Null with a reason in *error when there is no display or the window cannot be made. A size
  // larger than the display's usable area is shrunk to fit it, keeping its aspect.
  static std::unique_ptr<WindowView> create(const WindowDesc& desc, std::string* error);
  ~WindowView() override;

  Size getFrameSize() const override;
  Renderer* getRenderer() override { return renderer_.get(); }
  float nextFrameDelta() override;
  bool drawsEveryFrame() const override { return true; }
  void present() override;
  bool pollEvents() override;
  // Paints the running scene again and writes the window's pixels.
  bool saveScreenshot(const std::string& path) override;

  bool isAccelerated() const { return sdlRenderer_ != nullptr; }
  // The SDL renderer's name ("opengl", ...) or "software".
  std::string backendName() const;

  // Borderless fullscreen on the window's display, or back to the window it was.
  void setFullscreen(bool on);
  bool isFullscreen() const;
  WindowPlacement placement() const;
  // The scale the window was opened at (1 on a normal display, 2 on a 200 % one).
  float displayScale() const { return scale_; }

  // Told when the window gains (true) or loses (false) the keyboard focus, minimising included.
  void setFocusHandler(FocusHandler handler) { focusHandler_ = std::move(handler); }
  // Told after F11 or Alt+Enter switched fullscreen.
  void setFullscreenHandler(FullscreenHandler handler) { fullscreenHandler_ = std::move(handler); }

 private:
  WindowView() = default;
  bool makeSoftwareSurface();
  void handle(const SDL_Event& e);
  Vec2 mouseToPixels(int x, int y) const;
  // A controller axis moved: the left stick, or the right trigger as a button.
  void controllerAxis(int axis, int value);
  void setIcon(const std::string& file);
  // Text is rasterised at the frame's pixels per design unit.
  void updateTextScale();
  void focusChanged(bool focused);
  // Once the window manager has said how wide its frame is, puts the window's own area back at
  // the remembered place and keeps the whole frame on a display.
  void placeInsideFrame();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;  // accelerated backend
  SDL_Surface* surface_ = nullptr;       // software backend
  std::unique_ptr<Renderer> renderer_;
  bool quit_ = false;
  bool mouseDown_ = false;
  int stickX_ = 0, stickY_ = 0;  // the left stick's last raw axis values
  float scale_ = 1;
  bool focused_ = true;
  ScreenRect windowed_;  // the last windowed rectangle
  // The remembered rectangle, the displays' usable areas when the window opened, whether it is
  // still to be placed, and the frames left to wait for the frame's borders before placing it.
  ScreenRect remembered_;
  std::vector<ScreenRect> displays_;
  bool placePending_ = false;
  int framesToPlace_ = 0;
  FocusHandler focusHandler_;
  FullscreenHandler fullscreenHandler_;
  uint64_t lastFrame_ = 0;  // performance counter at the start of the previous frame
};

}  // namespace engine
