/*
 * Reads the desktop's text DPI over a short-lived X connection, with 0 for unknown.
 */
#include "host/desktop_scale.h"

#include <cstdlib>

#ifdef STORMCIRCUIT_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace host {

float desktopTextDpi() {
#ifdef STORMCIRCUIT_HAVE_X11
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return 0;
  ::Display* display = XOpenDisplay(name);
  if (!display) return 0;
  const char* value = XGetDefault(display, "Xft", "dpi");
  // Parsed before the display is closed, since the string belongs to Xlib.
  const float dpi = value ? std::strtof(value, nullptr) : 0;
  XCloseDisplay(display);
  return dpi > 0 && dpi < 1000 ? dpi : 0;
#else
  return 0;
#endif
}

}  // namespace host
