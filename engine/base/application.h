// Application: the entry the host calls at start-up and when the app goes to the background and
// comes back. The game derives one; the host makes it, runs it and forwards the two life events.
//
//   class MyGame : public engine::Application {
//     bool applicationDidFinishLaunching() override { ... run the first scene ...; return true; }
//     void applicationDidEnterBackground() override { Director::getInstance()->stopAnimation(); }
//     void applicationWillEnterForeground() override { Director::getInstance()->startAnimation(); }
//   };
//
// Views are made by the host's factory (a window or a headless surface), so the game can ask for
// one by name without knowing which kind it gets.
#pragma once

#include <functional>
#include <string>

namespace engine {

class View;

// What the drawing surface should offer, asked for before the view exists (bits per channel).
struct SurfaceAttributes {
  int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisampling = 0;
};

class Application {
 public:
  Application();
  virtual ~Application();
  // The application being run, or null.
  static Application* getInstance();

  virtual SurfaceAttributes surfaceAttributes() const { return {}; }
  // Start-up: true when the game is ready to run frames.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;

  // How the host makes views. The view is owned by the host; null when none can be made.
  using ViewFactory = std::function<View*(const std::string& name, const SurfaceAttributes&)>;
  static void setViewFactory(ViewFactory factory);
  static View* createView(const std::string& name, const SurfaceAttributes& attributes);
};

}  // namespace engine
