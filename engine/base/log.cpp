/*
 * Formats fault reports, remembers how many there were and the latest text, and hands each line to
 * the installed sink or else to stderr. Plain lines from logLine() share that last step but leave
 * the fault record untouched.
 */
#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {
namespace {

constexpr const char* kNames[] = {
    "raw",
    "file-not-found",
    "file-unreadable",
    "file-write",
    "parse-error",
    "format-error",
    "frame-missing",
    "texture-load",
    "font-load",
    "audio-no-device",
    "audio-load",
    "store-open",
    "store-moved-aside",
    "store-write",
    "skeleton-unknown",
    "bridge-missing",
    "backend-feature",
    "window-shrunk",
    "usage",
};
// Checks only the number of names; their order must be kept in step with Msg by hand.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<int>(Msg::Count));

LogSink& sink() {
  static LogSink s;
  return s;
}

std::size_t gFaults = 0;
std::string& latestFault() {
  static std::string text;
  return text;
}

void emit(Msg id, const std::string& text) {
  if (sink()) {
    sink()(id, text);
    return;
  }
  if (id == Msg::Raw)
    std::fprintf(stderr, "%s\n", text.c_str());
  else
    std::fprintf(stderr, "[%s] %s\n", msgName(id), text.c_str());
}

}  // namespace

const char* msgName(Msg id) {
  int i = static_cast<int>(id);
  return i >= 0 && i < static_cast<int>(Msg::Count) ? kNames[i] : "?";
}

void logMessage(Msg id, const char* format, ...) {
  // Longer text is cut to 2047 characters, in the sink and in lastFault() alike.
  char buffer[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // Recorded before emit(), so a sink that asks for faultCount() or lastFault() finds this fault
  // included.
  ++gFaults;
  latestFault() = buffer;
  emit(id, buffer);
}

std::size_t faultCount() {
  return gFaults;
}

const std::string& lastFault() {
  return latestFault();
}

void logLine(const std::string& text) {
  emit(Msg::Raw, text);
}

void setLogSink(LogSink s) {
  sink() = std::move(s);
}

}  // namespace engine
