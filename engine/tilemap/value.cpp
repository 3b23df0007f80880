/*
 * Converts a stored Value to the kind asked for: asInt goes through asDouble, but asBool compares
 * the text itself, so the string "2" is 2 as an int yet false as a bool.
 */
#include "engine/tilemap/value.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

double Value::asDouble() const {
  if (type_ == Type::Number) return number_;
  if (type_ != Type::String || text_.empty()) return 0;
  const char* begin = text_.c_str();
  char* end = nullptr;
  double d = std::strtod(begin, &end);
  // strtod stops at the first character it cannot use, so "12px" ends early and gives 0, not 12.
  return end == begin + text_.size() ? d : 0;
}

int Value::asInt() const {
  double d = asDouble();
  // NaN would fail both range checks below and reach the cast, which is undefined for it.
  if (!(d == d)) return 0;  // NaN
  if (d >= double(INT_MAX)) return INT_MAX;
  if (d <= double(INT_MIN)) return INT_MIN;
  return int(d);
}

bool Value::asBool() const {
  if (type_ == Type::String) return text_ == "true" || text_ == "1";
  return type_ == Type::Number && number_ != 0;
}

std::string Value::asString() const {
  if (type_ == Type::String) return text_;
  if (type_ == Type::None) return "";
  char buffer[32];
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
  // libc++ before 17 (the browser build's) has no to_chars for floating point: the shortest
  // %g that reads back as the same number.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, number_);
    if (std::strtod(buffer, nullptr) == number_) break;
  }
  return buffer;
#else
  auto result = std::to_chars(buffer, buffer + sizeof buffer, number_);
  // to_chars writes no terminating null, so the end pointer sets the length.
  return std::string(buffer, result.ptr);
#endif
}

const Value& valueOr(const ValueMap& map, const std::string& key) {
  // Static, so the reference returned for an absent key outlives the call.
  static const Value kNone;
  auto it = map.find(key);
  return it == map.end() ? kNone : it->second;
}

}  // namespace engine
