// View: where frames go. One interface, two backends.
//
// - WindowView: a resizable SDL window (frame size = window size in pixels), an accelerated
//   renderer when there is one, real frame times, the mouse as touch id 0.
// - HeadlessView: no window; an in-memory RGBA surface of the frame size painted by a software
//   renderer only when asked (screenshots, pixel tests); every frame lasts exactly 1/60 s.
//
//   auto view = HeadlessView::create({1136, 640});
//   Director::getInstance()->setView(view.get());
//   ... Director::getInstance()->mainLoop() ...
//   view->saveScreenshot("/tmp/s.png");   // paints the running scene and writes a PNG
//
// Views do not own scenes; the director draws into the renderer a view provides.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/math/geometry.h"

namespace engine {

class Renderer;

// Keyboard keys the host cares about, by SDL key name ("Escape", "W", "Space", ...).
using KeyHandler = std::function<void(const std::string& key, bool down)>;
using LifeHandler = std::function<void(bool foreground)>;

class View {
 public:
  virtual ~View() = default;
  // Pixels.
  virtual Size getFrameSize() const = 0;
  virtual Renderer* getRenderer() = 0;
  // Seconds the coming frame lasts.
  virtual float nextFrameDelta() = 0;
  // Whether the director should draw every frame (false: only when a screenshot is taken).
  virtual bool drawsEveryFrame() const = 0;
  // Shows what was drawn (no-op headless).
  virtual void present() = 0;
  // Handles pending input: touches go to the director's event dispatcher, keys to the handler.
  // Returns false once the user asked to quit.
  virtual bool pollEvents() = 0;
  // Paints the running scene now and writes it as a PNG; false (and a log line) on failure.
  virtual bool saveScreenshot(const std::string& path) = 0;
  void setKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }
  // Told false when the window is minimised (the app goes to the background), true when it is
  // restored.
  void setLifeHandler(LifeHandler handler) { lifeHandler_ = std::move(handler); }

 protected:
  KeyHandler keyHandler_;
  LifeHandler lifeHandler_;
};

}  // namespace engine
