/*
 * Reads the format once, left to right, and appends to a separate string, so a '%' inside an
 * inserted value is not taken as a placeholder.
 */
#include "game/kit/TextFormat.h"

#include <vector>

namespace game {

std::string formatText(const std::string& format, std::initializer_list<std::string> values) {
  std::vector<std::string> args(values);
  std::size_t next = 0;
  std::string out;
  out.reserve(format.size() + 16);
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A final '%' has no letter after it and is copied here, which keeps format[i + 1] below in
    // range.
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    const char c = format[i + 1];
    if (c == '%') {
      out += '%';
      ++i;
    } else if (c == 's' || c == 'd') {
      if (next < args.size()) out += args[next];
      ++next;
      ++i;
    } else {
      out += '%';
    }
  }
  return out;
}

}  // namespace game
