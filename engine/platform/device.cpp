/*
 * Keeps the language code, resource root and interrupt flag as process-wide state behind plain
 * accessors. The two strings are created on first use; the flag is raised by a signal handler and
 * stays up until it is cleared, so the run loop has to poll it.
 */
#include "engine/platform/device.h"

#include <cctype>
#include <csignal>
#include <cstdlib>

namespace engine {
namespace {
std::string& languageSlot() {
  // $LANG is read once, on first use; later changes to the environment go unnoticed.
  static std::string code = languageCodeFromEnvironment();
  return code;
}
std::string& resourceRootSlot() {
  static std::string root = "res";
  return root;
}
// A signal handler may only safely write an object of this type, so it does nothing else.
volatile std::sig_atomic_t interrupted = 0;
extern "C" void onInterrupt(int) {
  interrupted = 1;
}
}  // namespace

std::string languageCodeFromEnvironment() {
  const char* lang = std::getenv("LANG");
  // The tests run left to right, so an empty or one-letter value stops at its terminator before
  // lang[2] is read.
  if (lang && std::isalpha(static_cast<unsigned char>(lang[0])) &&
      std::isalpha(static_cast<unsigned char>(lang[1]))) {
    std::string code{char(std::tolower(static_cast<unsigned char>(lang[0]))),
                     char(std::tolower(static_cast<unsigned char>(lang[1])))};
    // "C" and "POSIX" are not languages; only the two-letter form counts.
    if (lang[2] == '\0' || lang[2] == '_' || lang[2] == '.' || lang[2] == '-' || lang[2] == '@')
      return code;
  }
  return "en";
}

const std::string& getLanguageCode() {
  return languageSlot();
}
void setLanguageCode(const std::string& code) {
  languageSlot() = code;
}

const std::string& getResourceRoot() {
  return resourceRootSlot();
}
void setResourceRoot(const std::string& path) {
  resourceRootSlot() = path;
}

void installInterruptHandler() {
  std::signal(SIGINT, onInterrupt);
  std::signal(SIGTERM, onInterrupt);
  // The terminal it ran in closed, or the session ended: the same clean end.
  std::signal(SIGHUP, onInterrupt);
}
bool interruptRequested() {
  return interrupted != 0;
}
void clearInterruptRequest() {
  interrupted = 0;
}

}  // namespace engine
