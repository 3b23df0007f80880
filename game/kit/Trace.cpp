/*
 * Turns each event into one JSON line and hands it to a single process-wide sink, which setSink
 * replaces. The event name, keys and text values pass through escape, while values made by number
 * are written bare, without quotes.
 */
#include "game/kit/Trace.h"

#include <cstdio>

#include "engine/base/director.h"

namespace game::trace {
namespace {
Sink& sink() {
  static Sink s;
  return s;
}
}  // namespace

void setSink(Sink s) {
  sink() = std::move(s);
}
bool enabled() {
  return bool(sink());
}

std::string escape(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and fall under the 0x20
  // test; they are copied unchanged.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += char(c);
        }
    }
  }
  return out;
}

Field number(const char* key, double value) {
  char buffer[32];
  // Ten significant digits drop trailing zeros and keep ordinary counts whole: 0.5 gives 0.5 and
  // 1234567 gives 1234567.
  std::snprintf(buffer, sizeof buffer, "%.10g", value);
  return {key, buffer, true};
}

void emit(const char* event, std::initializer_list<Field> fields) {
  if (!sink()) return;
  char t[32];
  std::snprintf(t, sizeof t, "%.3f", engine::Director::getInstance()->getTotalTime());
  std::string line = std::string("{\"t\": ") + t + ", \"event\": \"" + escape(event) + "\"";
  for (const Field& f : fields) {
    line += ", \"" + escape(f.key) + "\": ";
    line += f.number ? f.value : "\"" + escape(f.value) + "\"";
  }
  line += "}";
  sink()(line);
}

}  // namespace game::trace
