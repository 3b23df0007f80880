// Engine diagnostics: one table of message ids, one sink.
//
// Every line the engine writes about a fault goes through logMessage() with an id from the Msg
// table, so tests can check which fault was reported without matching its wording.
//
//   engine::setLogSink([](engine::Msg id, const std::string& text) { seen.push_back(id); });
//   engine::logMessage(engine::Msg::FileNotFound, "'%s' (tried: %s)", name, paths);
//   engine::setLogSink(nullptr);  // back to stderr
//
// Not a general logging framework: no levels, no files, no formatting beyond printf.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace engine {

// Ids of every engine diagnostic. Keep in step with the text table in log.cpp.
enum class Msg {
  Raw,              // a line handed over as it is (logLine)
  FileNotFound,     // a resource name found under no search path
  FileUnreadable,   // a file exists but cannot be read
  FileWrite,        // a file cannot be written
  ParseError,       // a data file is malformed (JSON, XML, plist, TMX, layout, skeleton)
  FormatError,      // a file parses but breaks its format's rules
  FrameMissing,     // a sprite frame name not in the frame cache
  TextureLoad,      // an image could not be decoded
  FontLoad,         // a font could not be opened
  AudioNoDevice,    // no audio device: the silent backend takes over
  AudioLoad,        // a sound could not be decoded
  StoreOpen,        // the settings store could not be opened
  StoreMovedAside,  // a broken settings file was renamed aside
  StoreWrite,       // a settings write failed
  SkeletonUnknown,  // an unknown animation or skin name
  BridgeMissing,    // a host method lookup failed
  BackendFeature,   // the running backend lacks a feature
  WindowShrunk,     // the asked window size did not fit the display
  Usage,            // a bad command-line option
  Count
};

// Short stable name of an id, e.g. "file-not-found".
const char* msgName(Msg id);

// Formats the detail with printf rules and writes "[id-name] detail" to the sink.
void logMessage(Msg id, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes a line as it is (id Msg::Raw).
void logLine(const std::string& text);

// How many logMessage() lines were written so far, and the detail of the latest: lets a caller
// name the fault that made an operation fail (note the count before, compare after).
std::size_t faultCount();
const std::string& lastFault();

// Replaces where log lines go; null restores the default (stderr).
using LogSink = std::function<void(Msg id, const std::string& text)>;
void setLogSink(LogSink sink);

}  // namespace engine
