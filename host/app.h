// The desktop host's run: applies the options to the engine, opens the view (window or
// headless), starts the first scene and runs the frame loop until the window closes, SIGINT, or
// the --frames / --seconds budget is spent; then writes the --screenshot.
//
//   host::HostOptions opts;  ... parseHostOptions ...
//   return host::runHost(opts, [] { director->runWithScene(host::createDemoScene()); });
//
// Returns the process exit status: 0, or 1 when there is no display, the view cannot be made or
// the screenshot cannot be written (each with a message on stderr).
#pragma once

#include <functional>
#include <string>

#include "host/options.h"

namespace host {

// What starts the game once the view and the director are set up (runs the first scene).
using StartFunction = std::function<void()>;
// Asked after every frame; true ends the run (e.g. the player confirmed quitting).
using QuitFunction = std::function<bool()>;

int runHost(const HostOptions& options, const StartFunction& start,
            const QuitFunction& shouldQuit = nullptr);

// Sets the device language, the resource root and the clock from the options (no view needed).
void applyEnvironmentOptions(const HostOptions& options);

// The resource root when --res is not given: the build's res/ folder if it exists, else res/
// next to the executable.
std::string defaultResourceRoot();

}  // namespace host
