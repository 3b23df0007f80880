// The game's event trace: one JSON object per line for every scene the director runs, every layer
// the navigation hub opens or removes, every notice shown and every match event.
//
//   trace::setSink([&](const std::string& line) { file << line << '\n'; });
//   trace::emit("open", {{"layer", "MainLayer"}});
//   // -> {"t": 2.017, "event": "open", "layer": "MainLayer"}
//
// "t" is the seconds of frame time since start. Nothing is formatted while no sink is set.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace game::trace {

using Sink = std::function<void(const std::string& line)>;
void setSink(Sink sink);
bool enabled();

// A field's value is written as a JSON string, unless it is marked as a number.
struct Field {
  const char* key;
  std::string value;
  bool number = false;
};
void emit(const char* event, std::initializer_list<Field> fields = {});
Field number(const char* key, double value);

// Escapes text for a JSON string (without the quotes).
std::string escape(const std::string& text);

}  // namespace game::trace
