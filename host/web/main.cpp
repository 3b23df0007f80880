// stormcircuit in the browser: the host the page (web/index.html, web/shell.js) starts.
//
// The page turns its address's query into the desktop options (?autoplay=1&clock=1000 is
// "--autoplay --clock 1000"), fills the profile folder from IndexedDB and holds the profile's
// lock (a second tab is refused there) before main() runs. Then the game runs as on the desktop,
// one frame per browser frame (emscripten_set_main_loop), on the one thread: the engine paints,
// decodes pictures and feeds the sound device on the game thread here (one painting thread, no
// preloading workers, the sound device opened in place).
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/base/director.h"
#include "engine/storage/settings_store.h"
#include "host/app.h"
#include "host/autoplay.h"
#include "host/game_start.h"
#include "host/options.h"
#include "host/web/browser_view.h"
#include "host/web/profile_sync.h"

namespace {

constexpr const char* kProfileFolder = "/profile";
// Autoplay steps frames for this long per browser frame, then draws the last one.
constexpr double kAutoplayBudgetMs = 12;

// What the frames of an autoplay run cost (the figures the page's speed is judged by). Fast
// autoplay steps many frames per browser frame and draws one: the update and the draw are timed
// apart. The demo plays one frame per browser frame: the whole frame is timed.
struct FrameCosts {
  long frames = 0, draws = 0;
  double updateMs = 0, drawMs = 0;
  std::vector<double> frameMs;  // the demo's frames
  double firstFrame = 0, lastFrame = 0;

  void print() const {
    if (draws > 0)
      std::printf("stormcircuit: frame costs: update %.2f ms per frame, draw %.2f ms per drawn "
                  "frame, over %ld frames, %ld drawn\n",
                  updateMs / std::max(frames, 1L), drawMs / draws, frames, draws);
    if (frameMs.size() < 2) return;
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double ms : sorted) sum += ms;
    std::printf("stormcircuit: frame costs: %.2f ms per frame on average, 95th percentile "
                "%.2f ms, slowest %.2f ms, %zu frames at %.1f frames per second\n",
                sum / sorted.size(), sorted[sorted.size() * 95 / 100], sorted.back(),
                sorted.size(), 1000.0 * (sorted.size() - 1) / (lastFrame - firstFrame));
  }
};

struct Page {
  host::HostOptions options;
  std::unique_ptr<host::BrowserView> view;
  std::unique_ptr<host::GameStart> game;
  std::unique_ptr<host::Autoplay> pilot;
  std::unique_ptr<host::ProfileSync> sync;
  bool demo = false;  // autoplay at normal speed, one frame per browser frame
  double lastStep = 0;  // emscripten_get_now() at the previous browser frame
  FrameCosts costs;
};
Page* page = nullptr;

void end(int status) {
  emscripten_cancel_main_loop();
  page->costs.print();
  if (page->sync) page->sync->now();
  EM_ASM({ if (Module.stormcircuitEnded) Module.stormcircuitEnded($0); }, status);
}

void step() {
  engine::Director* director = engine::Director::getInstance();
  page->view->pollEvents();
  const double now = emscripten_get_now();
  const float seconds = float(std::min(now - page->lastStep, 100.0) / 1000);
  page->lastStep = now;
  if (!director->isAnimating()) {
    // The frame loop stands still (an overlay or a question waits for its answer): keep showing
    // the scene and let the overlay count down.
    director->drawScene();
    page->view->present();
    page->game->services().tick(page->view->drawsEveryFrame() ? seconds : 1.0f / 60);
    return;
  }
  FrameCosts& costs = page->costs;
  if (page->pilot && page->demo) {
    const double start = emscripten_get_now();
    director->mainLoop();
    page->game->afterFrame();
    page->pilot->afterFrame();
    costs.lastFrame = emscripten_get_now();
    if (costs.frameMs.empty()) costs.firstFrame = start;
    costs.frameMs.push_back(costs.lastFrame - start);
  } else if (page->pilot) {
    const double start = emscripten_get_now();
    do {
      director->mainLoop();
      page->game->afterFrame();
      page->pilot->afterFrame();
      ++costs.frames;
    } while (!page->pilot->finished() && director->isAnimating() &&
             emscripten_get_now() - start < kAutoplayBudgetMs);
    costs.updateMs += emscripten_get_now() - start;
    const double drawStart = emscripten_get_now();
    director->drawScene();
    page->view->present();
    ++costs.draws;
    costs.drawMs += emscripten_get_now() - drawStart;
  } else {
    director->mainLoop();
    page->game->afterFrame();
  }
  if (page->sync) page->sync->afterFrame();
  if (page->pilot && page->pilot->finished()) return end(page->pilot->failed() ? 1 : 0);
  if (page->game->services().quitRequested()) end(0);
}

}  // namespace

// For the page's console and the browser test: a value of the profile (web/shell.js,
// Module.profileInteger).
extern "C" EMSCRIPTEN_KEEPALIVE int stormcircuit_profile_integer(const char* key) {
  return engine::SettingsStore::getInstance().getIntegerForKey(key, 0);
}

int main(int argc, char** argv) {
  page = new Page();
  // The page's own option: --demo (?demo=1) plays autoplay at normal speed, as in a desktop
  // window; the rest are the desktop's.
  std::vector<const char*> args(argv, argv + argc);
  auto demo = std::find_if(args.begin(), args.end(),
                           [](const char* arg) { return std::string(arg) == "--demo"; });
  if (demo != args.end()) {
    page->demo = true;
    args.erase(demo);
  }
  host::HostOptions& options = page->options;
  std::string error;
  if (!host::parseHostOptions(int(args.size()), args.data(), options, error)) {
    std::fprintf(stderr, "stormcircuit: %s\n%s", error.c_str(), host::hostUsage().c_str());
    return 2;
  }
  if (!host::isKnownScreen(options.screen)) {
    std::fprintf(stderr, "stormcircuit: unknown screen '%s'; the screens are: %s\n",
                 options.screen.c_str(), host::knownScreens().c_str());
    return 2;
  }
  // The engine's painting threads: one, the game thread (the page has no threads).
  setenv("STORMCIRCUIT_RENDER_THREADS", "1", 1);
  // Autoplay without a profile folder plays on a throw-away profile, as on the desktop.
  std::string folder;
  if (!options.autoplay || !options.profileDir.empty()) {
    folder = options.profileDir.empty() ? kProfileFolder : options.profileDir;
    page->sync = std::make_unique<host::ProfileSync>(folder);
  }
  host::applyEnvironmentOptions(options);
  page->view = host::BrowserView::create(options.frameWidth, options.frameHeight,
                                         options.autoplay && !page->demo, &error);
  if (!page->view) {
    std::fprintf(stderr, "stormcircuit: cannot draw into the page: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "stormcircuit: %dx%d canvas, %s renderer\n",
               int(page->view->getFrameSize().width), int(page->view->getFrameSize().height),
               page->view->window().backendName().c_str());
  page->game = std::make_unique<host::GameStart>(options, folder);
  engine::Director* director = engine::Director::getInstance();
  director->setView(page->view.get());
  // Autoplay steps many frames per browser frame: their sounds would pile up faster than the
  // device plays them.
  if (options.autoplay && !page->demo) engine::AudioEngine::useSilentBackend();
  page->game->start();
  host::GameStart* game = page->game.get();
  page->view->window().setKeyHandler(
      [game](const std::string& key, bool down) { game->services().onKey(key, down); });
  page->view->window().setLifeHandler([game](bool foreground) { game->onLifeEvent(foreground); });
  if (options.autoplay)
    page->pilot = std::make_unique<host::Autoplay>(options.matches, stdout, options.pilot);
  emscripten_set_main_loop(step, 0, 1);
  return 0;
}
