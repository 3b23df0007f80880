// Safe JSON parsing for every file reader: a cap on nesting depth, and no recursion that hostile
// nesting could overflow the stack with. RapidJSON's faster recursive parser reads a text while it
// nests within the cap; a text it refuses is read again by its iterative parser, whose outcome
// and message are the answer.
//
//   rapidjson::Document doc;
//   std::string error;
//   if (!parseJson(text, doc, error)) logMessage(Msg::ParseError, "'%s': %s", file, error.c_str());
//
// Also small typed readers that tolerate missing keys and report wrong types.
#pragma once

#include <rapidjson/document.h>

#include <string>

namespace engine {

constexpr int kMaxJsonDepth = 64;

// Parses text into doc. False with a message ("line 3, column 7: Missing a comma...", "nesting
// deeper than 64 levels") when the text is not JSON or nests arrays and objects more than
// maxDepth levels deep ("[[1]]" is 2 levels). On failure doc is left null.
bool parseJson(const std::string& text, rapidjson::Document& doc, std::string& error,
               int maxDepth = kMaxJsonDepth);

// Typed member reads: the member's value when present and of the right type; `fallback` when
// absent. A present member of the wrong type also yields the fallback and sets *wrongType.
float jsonFloat(const rapidjson::Value& object, const char* key, float fallback,
                bool* wrongType = nullptr);
int jsonInt(const rapidjson::Value& object, const char* key, int fallback,
            bool* wrongType = nullptr);
bool jsonBool(const rapidjson::Value& object, const char* key, bool fallback,
              bool* wrongType = nullptr);
std::string jsonString(const rapidjson::Value& object, const char* key, const std::string& fallback,
                       bool* wrongType = nullptr);

}  // namespace engine
