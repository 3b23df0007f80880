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
// closing the window or SIGINT makes pollEvents() return false.
//
//   WindowDesc desc;
//   desc.title = "Stormcircuit";
//   desc.width = 1136, desc.height = 640;
//   std::string error;
//   auto view = engine::WindowView::create(desc, &error);   // null + error without a display
//   Director::getInstance()->setView(view.get());
//   while (view->pollEvents()) Director::getInstance()->mainLoop();
//
// It initialises SDL's video subsystem itself and shuts it down when destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/view.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowDesc {
  std::string title = "Stormcircuit";
  int width = 1136, height = 640;  // pixels
  bool vsync = true;
  // False: always the software rasteriser.
  bool allowAccelerated = true;
};

// The largest size of the same aspect as (width, height) that fits in (maxWidth, maxHeight);
// the size itself when it fits already or when the bounds are unknown (not positive).
void fitSizeInBounds(int& width, int& height, int maxWidth, int maxHeight);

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

 private:
  WindowView() = default;
  bool makeSoftwareSurface();
  void handle(const SDL_Event& e);
  Vec2 mouseToPixels(int x, int y) const;
  // A controller axis moved: the left stick, or the right trigger as a button.
  void controllerAxis(int axis, int value);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;  // accelerated backend
  SDL_Surface* surface_ = nullptr;       // software backend
  std::unique_ptr<Renderer> renderer_;
  bool quit_ = false;
  bool mouseDown_ = false;
  int stickX_ = 0, stickY_ = 0;  // the left stick's last raw axis values
  uint64_t lastFrame_ = 0;       // performance counter at the start of the previous frame
};

}  // namespace engine
