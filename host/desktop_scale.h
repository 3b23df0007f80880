// The text DPI the desktop asks for, where the window system does not scale windows itself.
//
//   desc.dotsPerInch = host::desktopTextDpi();   // 192 on a 200 % X11 desktop, 0 when unknown
//
// On X11 desktops set their scaling choice as the X resource Xft.dpi (96 at 100 %); it is read
// once from the display named by $DISPLAY. 0 without X11, without that resource or a display.
#pragma once

namespace host {

float desktopTextDpi();

}  // namespace host
