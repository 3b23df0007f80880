// Fills the placeholders of a dictionary text without handing the text to printf: texts come
// from data files, and a stray conversion there must not read arguments that are not there.
//
//   formatText("Kills: %d", {"7"})            -> "Kills: 7"
//   formatText("%s shot %s", {"Ann", "Bo"})   -> "Ann shot Bo"
//
// "%s" and "%d" take the next value in order, "%%" is a percent sign; any other "%" stays as it
// is, and a placeholder without a value left becomes empty.
#pragma once

#include <initializer_list>
#include <string>

namespace game {

std::string formatText(const std::string& format, std::initializer_list<std::string> values);
inline std::string formatText(const std::string& format, int value) {
  return formatText(format, {std::to_string(value)});
}

}  // namespace game
