#include "engine/resources/json.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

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

// Passes a parser's events on to a document, refusing to open a level past the cap: the parser
// then stops at once, before it goes deeper.
class DepthCap {
 public:
  DepthCap(rapidjson::Document& doc, int maxDepth) : doc_(doc), maxDepth_(maxDepth) {}
  bool Null() { return doc_.Null(); }
  bool Bool(bool b) { return doc_.Bool(b); }
  bool Int(int i) { return doc_.Int(i); }
  bool Uint(unsigned i) { return doc_.Uint(i); }
  bool Int64(int64_t i) { return doc_.Int64(i); }
  bool Uint64(uint64_t i) { return doc_.Uint64(i); }
  bool Double(double d) { return doc_.Double(d); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
    return doc_.RawNumber(s, n, copy);
  }
  bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc_.String(s, n, copy); }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc_.Key(s, n, copy); }
  bool StartObject() { return ++depth_ <= maxDepth_ && doc_.StartObject(); }
  bool EndObject(rapidjson::SizeType members) {
    --depth_;
    return doc_.EndObject(members);
  }
  bool StartArray() { return ++depth_ <= maxDepth_ && doc_.StartArray(); }
  bool EndArray(rapidjson::SizeType elements) {
    --depth_;
    return doc_.EndArray(elements);
  }

 private:
  rapidjson::Document& doc_;
  int maxDepth_;
  int depth_ = 0;
};

// The recursive parser, faster than the iterative one, with its depth capped; false when it
// stops (the text is not JSON or nests too deep), leaving doc as it was.
bool parseRecursively(const std::string& text, rapidjson::Document& doc, int maxDepth) {
  bool parsed = false;
  auto generate = [&](rapidjson::Document& into) {
    rapidjson::MemoryStream bytes(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
    DepthCap capped(into, maxDepth);
    rapidjson::Reader reader;
    parsed = !reader.Parse<rapidjson::kParseNoFlags>(in, capped).IsError();
    return parsed;
  };
  doc.Populate(generate);
  return parsed;
}

// The flag is only ever raised, so one flag can collect the outcome of several reads.
void flag(bool* wrongType) {
  if (wrongType) *wrongType = true;
}

}  // namespace

bool parseJson(const std::string& text, rapidjson::Document& doc, std::string& error,
               int maxDepth) {
  // Most texts are sound: the fast parser reads those. The iterative one reads what it refuses,
  // for the reference outcome: which fault a text has first, and the message saying so.
  if (parseRecursively(text, doc, maxDepth)) return true;
  doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
  if (doc.HasParseError()) {
    auto [line, column] = lineAndColumn(text, doc.GetErrorOffset());
    error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
            rapidjson::GetParseError_En(doc.GetParseError());
    doc.SetNull();
    return false;
  }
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
