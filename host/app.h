// The desktop host's run: applies the options to the engine, opens the view (window or
// headless), starts the first scene and runs the frame loop until the window closes, SIGINT, or
// the --frames / --seconds budget is spent; then writes the --screenshot. While the director's
// frame loop is stopped the scene is still drawn and `still` is called instead of a frame.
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
// Asked after every pass of the loop, run or still; true ends the run (e.g. the player confirmed
// quitting).
using QuitFunction = std::function<bool()>;
// Called for each pass while the frame loop stands still, with its length in seconds (1/60
// headless, the time that passed in a window): what runs on its own clock (a video's countdown).
using StillFunction = std::function<void(float seconds)>;

// Runs one pass of the loop in place of the director's frame or still pass (a replay feeds its
// own input and frame times).
using PassFunction = std::function<void()>;

class DesktopWindow;

// `desktop`: where a window's placement is remembered and its focus followed (null: neither).
int runHost(const HostOptions& options, const StartFunction& start,
            const QuitFunction& shouldQuit = nullptr, const StillFunction& still = nullptr,
            DesktopWindow* desktop = nullptr, const PassFunction& pass = nullptr);

// Sets the device language, the resource root and the clock from the options (no view needed).
void applyEnvironmentOptions(const HostOptions& options);

// The resource root when --res is not given, found from the executable's own folder: res/ beside
// it (a build folder links the checkout's), else the installed ../share/stormcircuit/res.
std::string defaultResourceRoot();

}  // namespace host
