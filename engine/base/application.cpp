/*
 * Keeps the pointer to the one running application and the host's view factory, through which
 * views are created by name.
 */
#include "engine/base/application.h"

#include <cassert>

namespace engine {
namespace {
Application* g_application = nullptr;
// A function-local static is built on first use, so a factory can be set even during static
// initialisation.
Application::ViewFactory& factory() {
  static Application::ViewFactory f;
  return f;
}
}  // namespace

Application::Application() {
  assert(!g_application && "one application at a time");
  g_application = this;
}

Application::~Application() {
  if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() {
  return g_application;
}

void Application::setViewFactory(ViewFactory f) {
  factory() = std::move(f);
}

View* Application::createView(const std::string& name, const SurfaceAttributes& attributes) {
  return factory() ? factory()(name, attributes) : nullptr;
}

}  // namespace engine
