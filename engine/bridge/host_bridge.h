// The bridge to the host application: static methods looked up by class, name and signature.
//
// The host registers its implementations at start-up; the game calls them by name. A lookup that
// finds nothing does nothing (logged once per method). Only the two shapes the game uses exist:
// no arguments ("()V") and one int ("(I)V").
//
//   HostBridge& b = HostBridge::getInstance();
//   b.registerStaticMethod("app/Host", "showVideoStatic", "()V", [](const HostArgs&) { ... });
//   b.callStaticVoidMethod("app/Host", "setIsShowExitDialog", 1);
//
// Calls run on the caller's thread (the game thread). Answers from the host come back through
// the game's own exported callbacks, not through this class.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace engine {

using HostArgs = std::vector<int>;
using HostMethod = std::function<void(const HostArgs&)>;

class HostBridge {
 public:
  static HostBridge& getInstance();

  // Registers (or replaces) an implementation for a class, method name and signature.
  void registerStaticMethod(const std::string& className, const std::string& method,
                            const std::string& signature, HostMethod fn);
  void unregisterAll();

  // Calls a "()V" method; false when no such method is registered.
  bool callStaticVoidMethod(const std::string& className, const std::string& method);
  // Calls a "(I)V" method with one int; false when no such method is registered.
  bool callStaticVoidMethod(const std::string& className, const std::string& method, int value);

 private:
  bool call(const std::string& className, const std::string& method, const std::string& signature,
            const HostArgs& args);

  using Key = std::tuple<std::string, std::string, std::string>;
  std::map<Key, HostMethod> methods_;
  std::set<Key> reported_;
};

}  // namespace engine
