/*
 * Parses JSON text into a RapidJSON document and reads single members out of it by type. Parsing
 * reports syntax errors by line and column, then measures nesting in a separate pass and rejects a
 * document that is too deep. The typed readers share one pattern: a missing member quietly gives
 * the fallback, while a member of the wrong type gives it and raises the caller's flag.
 */
#include "engine/resources/json.h"

#include <rapidjson/error/en.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Line and column (in characters, UTF-8 aware) of a byte offset, for messages people can act on.
std::pair<int, int> lineAndColumn(const std::string& text, std::size_t offset) {
  int line = 1, column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;  // continuation bytes belong to the character before them
    }
  }
  return {line, column};
}

// Levels of arrays and objects inside each other ("1" is 0, "[]" is 1, "[{}]" is 2), counted
// without recursion; stops counting once past the cap.
int depthOf(const rapidjson::Value& root, int cap) {
  std::vector<std::pair<const rapidjson::Value*, int>> stack{{&root, 1}};
  int deepest = 0;
  while (!stack.empty()) {
    // Copied out by value, because pop_back() destroys the stack entry.
    auto [v, depth] = stack.back();
    stack.pop_back();
    if (!v->IsObject() && !v->IsArray()) continue;
    if (depth > deepest) deepest = depth;
    // Past the cap the result only says "too deep"; the real depth may be greater.
    if (deepest > cap) return deepest;
    if (v->IsObject()) {
      for (auto& m : v->GetObject()) stack.push_back({&m.value, depth + 1});
    } else {
      for (auto& e : v->GetArray()) stack.push_back({&e, depth + 1});
    }
  }
  return deepest;
}

// The flag is only ever raised, so one flag can collect the outcome of several reads.
void flag(bool* wrongType) {
  if (wrongType) *wrongType = true;
}

}  // namespace

bool parseJson(const std::string& text, rapidjson::Document& doc, std::string& error,
               int maxDepth) {
  doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
  if (doc.HasParseError()) {
    auto [line, column] = lineAndColumn(text, doc.GetErrorOffset());
    error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
            rapidjson::GetParseError_En(doc.GetParseError());
    doc.SetNull();
    return false;
  }
  // Exactly maxDepth levels are accepted; one more is refused.
  if (depthOf(doc, maxDepth) > maxDepth) {
    error = "nesting deeper than " + std::to_string(maxDepth) + " levels";
    doc.SetNull();
    return false;
  }
  return true;
}

float jsonFloat(const rapidjson::Value& o, const char* key, float fallback, bool* wrongType) {
  if (!o.IsObject()) return fallback;
  auto it = o.FindMember(key);
  if (it == o.MemberEnd()) return fallback;
  if (!it->value.IsNumber()) return flag(wrongType), fallback;
  double d = it->value.GetDouble();
  // Checked before the cast, since converting a double beyond float's range is undefined: 1e39
  // gives the fallback and raises the flag.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    return flag(wrongType), fallback;
  return static_cast<float>(d);
}

int jsonInt(const rapidjson::Value& o, const char* key, int fallback, bool* wrongType) {
  if (!o.IsObject()) return fallback;
  auto it = o.FindMember(key);
  if (it == o.MemberEnd()) return fallback;
  // No rounding or clamping: 3.0 and 3000000000 both count as the wrong type.
  if (!it->value.IsInt()) return flag(wrongType), fallback;
  return it->value.GetInt();
}

bool jsonBool(const rapidjson::Value& o, const char* key, bool fallback, bool* wrongType) {
  if (!o.IsObject()) return fallback;
  auto it = o.FindMember(key);
  if (it == o.MemberEnd()) return fallback;
  if (!it->value.IsBool()) return flag(wrongType), fallback;
  return it->value.GetBool();
}

std::string jsonString(const rapidjson::Value& o, const char* key, const std::string& fallback,
                       bool* wrongType) {
  if (!o.IsObject()) return fallback;
  auto it = o.FindMember(key);
  if (it == o.MemberEnd()) return fallback;
  if (!it->value.IsString()) return flag(wrongType), fallback;
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace engine
