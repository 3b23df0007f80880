// Value: a small variant (nothing, a number or a string) and the dictionaries made of it.
//
// The tiled-map loader hands every map object and every custom property over as a ValueMap.
// Numbers are kept as doubles (whole numbers up to 2^53 stay exact) and read back as float or int;
// strings that hold a number read back as that number, and numbers read back as their shortest
// decimal text, so a caller may ask for the kind it wants.
//
//   ValueMap object = map->getObjectGroup("collision").front();
//   float x = object.at("x").asFloat();
//   std::string name = valueOr(object, "name").asString();   // "" when the key is absent
//
// Not a general dynamic type: no arrays, no nested maps, no booleans of their own (a boolean
// property is the number 1 or 0).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

class Value {
 public:
  enum class Type { None, Number, String };

  Value() = default;
  Value(double number) : type_(Type::Number), number_(number) {}  // NOLINT: implicit on purpose
  Value(float number) : Value(double(number)) {}                  // NOLINT
  Value(int number) : Value(double(number)) {}                    // NOLINT
  Value(std::string text) : type_(Type::String), text_(std::move(text)) {}  // NOLINT
  Value(const char* text) : Value(std::string(text ? text : "")) {}         // NOLINT

  Type getType() const { return type_; }
  bool isNull() const { return type_ == Type::None; }
  bool isNumber() const { return type_ == Type::Number; }
  bool isString() const { return type_ == Type::String; }

  // A number as it is; a string that is wholly a number as that number; anything else 0.
  double asDouble() const;
  float asFloat() const { return float(asDouble()); }
  // asDouble() truncated towards zero and clamped to the int range.
  int asInt() const;
  // Non-zero numbers, and the strings "true" and "1", are true.
  bool asBool() const;
  // A string as it is; a number in its shortest decimal form ("12", "2.5"); nothing as "".
  std::string asString() const;

  bool operator==(const Value& o) const {
    return type_ == o.type_ && number_ == o.number_ && text_ == o.text_;
  }
  bool operator!=(const Value& o) const { return !(*this == o); }

 private:
  Type type_ = Type::None;
  double number_ = 0;
  std::string text_;
};

using ValueMap = std::map<std::string, Value>;
using ValueMapVector = std::vector<ValueMap>;

// The value under `key`, or an empty Value when there is none.
const Value& valueOr(const ValueMap& map, const std::string& key);

}  // namespace engine
