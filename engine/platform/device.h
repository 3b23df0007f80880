// What the host tells the engine about the device: language, resource root, quit requests.
//
//   engine::setLanguageCode("zh");             // from --lang; default from $LANG, else "en"
//   engine::setResourceRoot("/opt/stormcircuit/res");
//   engine::installInterruptHandler();         // Ctrl-C, kill or a closed terminal end the run
//   while (!engine::interruptRequested()) ...
//
// Plain process-wide values; it does not look up files (the resources module does).
#pragma once

#include <string>

namespace engine {

// Two-letter lower-case code of the device language ("en", "zh", ...).
const std::string& getLanguageCode();
void setLanguageCode(const std::string& code);
// The default: the first two letters of $LANG when they are letters ("de_DE.UTF-8" -> "de"),
// else "en".
std::string languageCodeFromEnvironment();

// The folder every resource path is relative to (the `res/` folder of the build by default).
const std::string& getResourceRoot();
void setResourceRoot(const std::string& path);

// Installs a SIGINT/SIGTERM/SIGHUP handler that only raises a flag (the views' pollEvents() read it).
void installInterruptHandler();
bool interruptRequested();
void clearInterruptRequest();

}  // namespace engine
