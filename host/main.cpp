// stormcircuit: the desktop host. See host/options.h for the command line.
#include <cstdio>
#include <string>

#include "engine/base/director.h"
#include "host/app.h"
#include "host/demo_scene.h"
#include "host/options.h"

int main(int argc, char** argv) {
  host::HostOptions options;
  std::string error;
  if (!host::parseHostOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "stormcircuit: %s\n%s", error.c_str(), host::hostUsage().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(host::hostUsage().c_str(), stdout);
    return 0;
  }
  return host::runHost(
      options, [] { engine::Director::getInstance()->runWithScene(host::createDemoScene()); });
}
