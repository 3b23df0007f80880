#include "host/app.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/base/clock.h"
#include "engine/base/director.h"
#include "engine/platform/device.h"
#include "engine/platform/headless_view.h"
#include "engine/platform/window_view.h"
#include "host/desktop_scale.h"
#include "host/desktop_window.h"

#ifdef STORMCIRCUIT_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace host {

std::string defaultResourceRoot() {
  char* base = SDL_GetBasePath();
  if (!base) return "res";
  const std::filesystem::path dir(base);
  SDL_free(base);
  std::error_code ec;
  if (std::filesystem::is_directory(dir / "res", ec)) return (dir / "res").string();
  return (dir / STORMCIRCUIT_RES_FROM_BIN).lexically_normal().string();
}

void applyEnvironmentOptions(const HostOptions& o) {
  engine::setLanguageCode(o.lang.empty() ? engine::languageCodeFromEnvironment() : o.lang);
  engine::setResourceRoot(o.resDir.empty() ? defaultResourceRoot() : o.resDir);
  // Clearing in the other case drops an override left by an earlier call.
  if (o.hasClock)
    engine::setClockOverride(o.clock);
  else
    engine::clearClockOverride();
}

namespace {

#ifdef STORMCIRCUIT_HAVE_ALSA
extern "C" void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

// Without a sound card ALSA writes its own lines for every device it tries while SDL looks for
// one; the audio engine says in one line that sounds are silent, which is all a player needs.
void quietSoundLibrary() {
#ifdef STORMCIRCUIT_HAVE_ALSA
  snd_lib_error_set_handler(ignoreAlsaError);
#endif
}

bool hasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable set to an empty string counts as unset.
  return (x && *x) || (wayland && *wayland);
}

void explainHeadless(const std::string& why) {
  std::fprintf(stderr,
               "stormcircuit: cannot open a window: %s.\n"
               "To run without a display, use headless mode, for example:\n"
               "  ./run --headless --seconds 3 --screenshot out.png\n",
               why.c_str());
}

}  // namespace

int runHost(const HostOptions& o, const StartFunction& start, const QuitFunction& shouldQuit,
            const StillFunction& still, DesktopWindow* desktop, const PassFunction& pass) {
  applyEnvironmentOptions(o);
  // Without its resources no screen can be built, and nothing could say so on screen.
  if (!std::filesystem::is_directory(engine::getResourceRoot())) {
    std::fprintf(stderr, "stormcircuit: resource folder '%s' does not exist\n",
                 engine::getResourceRoot().c_str());
    return 1;
  }
  engine::installInterruptHandler();
  quietSoundLibrary();

  std::unique_ptr<engine::View> view;
  if (o.headless) {
    view = engine::HeadlessView::create(engine::Size(float(o.frameWidth), float(o.frameHeight)));
    if (!view) {
      std::fprintf(stderr, "stormcircuit: cannot make a %dx%d headless frame\n", o.frameWidth,
                   o.frameHeight);
      return 1;
    }
  } else {
    if (!hasDisplay()) {
      explainHeadless("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
      return 1;
    }
    engine::WindowDesc desc;
    desc.title = o.replay.empty() ? "Stormcircuit" : "Stormcircuit - replay";
    desc.width = o.frameWidth;
    desc.height = o.frameHeight;
    desc.iconFile = engine::getResourceRoot() + "/icons/stormcircuit-128.png";
    desc.dotsPerInch = desktopTextDpi();
    if (desktop) {
      desc.placement = desktop->loadPlacement();
      desc.controllerMappings = desktop->controllerMappingsFile();
    }
    std::string error;
    auto window = engine::WindowView::create(desc, &error);
    if (!window) {
      explainHeadless(error);
      return 1;
    }
    if (desktop) desktop->attach(window.get());
    const engine::Size frame = window->getFrameSize();
    std::fprintf(stderr, "stormcircuit: %dx%d window, %s renderer\n", int(frame.width),
                 int(frame.height), window->backendName().c_str());
    view = std::move(window);
  }

  engine::Director* director = engine::Director::getInstance();
  director->setView(view.get());
  if (start) start();

  const unsigned long firstFrame = director->getTotalFrames();
  const double firstTime = director->getTotalTime();
  // Passes while the frame loop stands still still spend the --frames / --seconds budget, so a
  // run always ends, even on a question nobody answers.
  unsigned long stillFrames = 0;
  double stillSeconds = 0;
  Uint64 lastTicks = SDL_GetTicks64();
  while (view->pollEvents()) {
    const Uint64 ticks = SDL_GetTicks64();
    const float realSeconds = float(ticks - lastTicks) / 1000.0f;
    lastTicks = ticks;
    if (pass) {
      pass();
    } else if (!director->isAnimating()) {
      // The frame loop is stopped (in the background, or a question or an overlay waits for its
      // answer): the window keeps showing the scene as it stands, so it can be seen and answered.
      if (view->drawsEveryFrame()) {
        director->drawScene();
        view->present();
      }
      const float seconds = o.headless ? 1.0f / 60 : realSeconds;
      if (still) still(seconds);
      ++stillFrames;
      stillSeconds += seconds;
      if (!o.headless) SDL_Delay(15);
    } else {
      director->mainLoop();
    }
    const unsigned long frames = director->getTotalFrames() - firstFrame + stillFrames;
    const double seconds = director->getTotalTime() - firstTime + stillSeconds;
    if (o.frames > 0 && frames >= static_cast<unsigned long>(o.frames)) break;
    if (o.seconds > 0 && seconds >= o.seconds - 1e-6) break;
    if (shouldQuit && shouldQuit()) break;
  }

  int status = 0;
  if (!o.screenshot.empty()) {
    if (view->saveScreenshot(o.screenshot))
      std::fprintf(stderr, "stormcircuit: wrote %s\n", o.screenshot.c_str());
    else
      status = 1;  // the renderer logged why
  }
  if (desktop) desktop->detach();
  engine::Director::destroyInstance();
  view.reset();
  return status;
}

}  // namespace host
