/*
 * Lets engine code call host functions registered under a class name, method name and signature.
 * The callStaticVoidMethod() overloads choose the signature text and call() does the lookup, so a
 * method registered with another signature is not found.
 */
#include "engine/bridge/host_bridge.h"

#include "engine/base/log.h"

namespace engine {

HostBridge& HostBridge::getInstance() {
  static HostBridge instance;
  return instance;
}

void HostBridge::registerStaticMethod(const std::string& className, const std::string& method,
                                      const std::string& signature, HostMethod fn) {
  // Registering the same three names again replaces the earlier function.
  methods_[Key{className, method, signature}] = std::move(fn);
}

void HostBridge::unregisterAll() {
  methods_.clear();
  reported_.clear();
}

bool HostBridge::callStaticVoidMethod(const std::string& className, const std::string& method) {
  return call(className, method, "()V", {});
}

bool HostBridge::callStaticVoidMethod(const std::string& className, const std::string& method,
                                      int value) {
  return call(className, method, "(I)V", {value});
}

bool HostBridge::call(const std::string& className, const std::string& method,
                      const std::string& signature, const HostArgs& args) {
  Key key{className, method, signature};
  auto it = methods_.find(key);
  if (it == methods_.end() || !it->second) {
    // The insert succeeds only for a key not yet reported, so a lookup repeated every frame logs
    // once until unregisterAll() clears the set.
    if (reported_.insert(key).second)
      logMessage(Msg::BridgeMissing, "no host method %s.%s%s", className.c_str(), method.c_str(),
                 signature.c_str());
    return false;
  }
  HostMethod fn = it->second;  // a copy: the method may re-register itself
  fn(args);
  return true;
}

}  // namespace engine
