/*
 * Fills one table of SDL2_mixer function pointers, by taking addresses in the browser build and
 * through dlopen and dlsym elsewhere. The outcome, good or bad, is worked out once and kept on the
 * heap. openMixerLibrary() sets that work off, while loadedMixerLibrary() only reads the pointer
 * it published.
 */
#include "engine/audio/mixer_library.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <atomic>

namespace engine {
namespace {

struct Opened {
  MixerLibrary table;
  bool ok = false;
  std::string why;
};

Opened open() {
  Opened o;
#ifdef __EMSCRIPTEN__
#define STORMCIRCUIT_MIXER_LINKED(field, function) o.table.field = &::function;
  STORMCIRCUIT_MIXER_FUNCTIONS(STORMCIRCUIT_MIXER_LINKED)
#undef STORMCIRCUIT_MIXER_LINKED
  o.ok = true;
#else
  const char* const kName = "libSDL2_mixer-2.0.so.0";
  void* library = dlopen(kName, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    o.why = std::string(kName) + " cannot be loaded (" + (error ? error : "not found") + ")";
    return o;
  }
// The first name dlsym cannot find ends open() with ok still false, so callers get null, not a
// partly filled table.
#define STORMCIRCUIT_MIXER_FOUND(field, function)                                             \
  o.table.field = reinterpret_cast<decltype(o.table.field)>(dlsym(library, #function));       \
  if (!o.table.field) {                                                                       \
    o.why = std::string(kName) + " has no " #function " (SDL2_mixer 2.6 or later is needed)"; \
    return o;                                                                                 \
  }
  STORMCIRCUIT_MIXER_FUNCTIONS(STORMCIRCUIT_MIXER_FOUND)
#undef STORMCIRCUIT_MIXER_FOUND
  o.ok = true;
#endif
  return o;
}

// Published once the library is open (or known missing); the device may open on its own thread.
std::atomic<const Opened*> gOpened{nullptr};

}  // namespace

const MixerLibrary* openMixerLibrary(std::string* why) {
  // Threads that arrive together wait for one initialiser. A failure is kept as well, so later
  // calls repeat the same reason without another dlopen.
  static const Opened* const once = [] {
    const Opened* o = new Opened(open());  // kept to the end: see the header
    // Pairs with the acquire load: a thread that sees the pointer also sees the finished table.
    gOpened.store(o, std::memory_order_release);
    return o;
  }();
  if (!once->ok) {
    if (why) *why = once->why;
    return nullptr;
  }
  return &once->table;
}

const MixerLibrary* loadedMixerLibrary() {
  const Opened* o = gOpened.load(std::memory_order_acquire);
  return o && o->ok ? &o->table : nullptr;
}

}  // namespace engine
