// The content readers of UIUtils: the data files into tables, the dictionaries, the skeletons.
#include <cstdio>

#include "engine/base/log.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/json.h"
#include "engine/skeleton/skeleton_data.h"
#include "game/kit/UIUtils.h"

namespace game {
namespace {

// Reads and parses a data file; null when missing or not JSON, with the content error line and
// one that names the file and the fault (a missing or unreadable file is named by FileUtils).
std::unique_ptr<rapidjson::Document> readDocument(const char* fileName) {
  std::string text;
  auto doc = std::make_unique<rapidjson::Document>();
  if (!engine::FileUtils::getInstance().getContents(fileName, text)) {
    UIUtils::logParseError();
    return nullptr;
  }
  std::string error;
  if (!engine::parseJson(text, *doc, error)) {
    UIUtils::logParseError();
    engine::logMessage(engine::Msg::ParseError, "'%s': %s", fileName, error.c_str());
    return nullptr;
  }
  return doc;
}

// The non-empty array under the table key, or null; a document of another shape is named.
const rapidjson::Value* tableArray(const rapidjson::Document* doc, const char* fileName,
                                   const char* key) {
  if (!doc) return nullptr;  // already reported
  const rapidjson::Value* table = nullptr;
  if (doc->IsObject()) {
    auto it = doc->FindMember(key);
    if (it != doc->MemberEnd()) table = &it->value;
  }
  // A document that is not an object, a missing key and a value that is not an array share this
  // one message, since the first two leave the table pointer null.
  if (!table || !table->IsArray()) {
    engine::logMessage(engine::Msg::FormatError, "'%s': no \"%s\" array at the top", fileName,
                       key);
    return nullptr;
  }
  // An empty array is reported and turned into null, so the loaders need one check for both
  // failures and hand back an empty table.
  if (table->Empty()) {
    engine::logMessage(engine::Msg::FormatError, "'%s': the \"%s\" array is empty", fileName,
                       key);
    return nullptr;
  }
  return table;
}

// Passes 0 as the fallback, like getJsonIntData, so a row that lacks a number can still be loaded.
float floatOf(const rapidjson::Value& o, const char* key) {
  return engine::jsonFloat(o, key, 0);
}

}  // namespace

// The text says that a parsing error occurred. It names no file; readDocument adds that where it
// knows one.
void UIUtils::logParseError() {
  engine::logLine("解析出现错误");
}

int UIUtils::getJsonIntData(const rapidjson::Value& object, const char* key) {
  return engine::jsonInt(object, key, 0);
}

// The fallback is an empty text, so a missing name or description does not stop the loading of its
// row.
std::string UIUtils::getJsonStringData(const rapidjson::Value& object, const char* key) {
  return engine::jsonString(object, key, "");
}

std::vector<SkinInformation> UIUtils::loadSkinInformations() {
  std::vector<SkinInformation> table;
  // The document must stay alive through the loop, because the array pointer points into it. The
  // rows copy what they need, so the table can outlive it.
  auto doc = readDocument("skins.json");
  const rapidjson::Value* array = tableArray(doc.get(), "skins.json", "skins");
  if (!array) return table;
  for (const auto& e : array->GetArray()) {
    SkinInformation s;
    s.skinid = getJsonIntData(e, "skinid");
    s.skintype = getJsonIntData(e, "skintype");
    s.name = getJsonStringData(e, "name");
    s.skinname = getJsonStringData(e, "skinname");
    s.des = getJsonStringData(e, "des");
    s.needcoin = getJsonIntData(e, "needcoin");
    s.needgem = getJsonIntData(e, "needgem");
    s.needpiece = getJsonIntData(e, "needpiece");
    s.att_hpmax = getJsonIntData(e, "att_hpmax");
    s.att_recovery = getJsonIntData(e, "att_recovery");
    s.att_damage = getJsonIntData(e, "att_damage");
    s.att_crit = getJsonIntData(e, "att_crit");
    s.att_speed = getJsonIntData(e, "att_speed");
    s.att_cd = getJsonIntData(e, "att_cd");
    s.att_defense = getJsonIntData(e, "att_defense");
    table.push_back(s);
  }
  return table;
}

std::vector<WeaponInformation> UIUtils::loadWeaponInformations() {
  std::vector<WeaponInformation> table;
  auto doc = readDocument("weapon.json");
  const rapidjson::Value* array = tableArray(doc.get(), "weapon.json", "weapon");
  if (!array) return table;
  for (const auto& e : array->GetArray()) {
    WeaponInformation w;
    w.weaponid = getJsonIntData(e, "weaponid");
    w.name = getJsonStringData(e, "name");
    w.skinname = getJsonStringData(e, "skinname");
    w.clipnum = getJsonIntData(e, "clipnum");
    w.speed = floatOf(e, "speed");
    w.range = floatOf(e, "range");
    w.shootdelay = floatOf(e, "shootdelay");
    w.reloaddelay = floatOf(e, "reloaddelay");
    // A weapon starts with a full clip: the current count is copied from clipnum rather than read
    // from the file.
    w.currclip = w.clipnum;
    table.push_back(w);
  }
  return table;
}

// Rows keep the order of the file, which matters to DataManager: its search takes the first row
// with a matching id and falls back to the last row.
std::vector<ShopItemInformation> UIUtils::loadShopItemInformations() {
  std::vector<ShopItemInformation> table;
  auto doc = readDocument("shopitem.json");
  const rapidjson::Value* array = tableArray(doc.get(), "shopitem.json", "shopitem");
  if (!array) return table;
  for (const auto& e : array->GetArray()) {
    ShopItemInformation s;
    s.id = getJsonIntData(e, "id");
    s.name = getJsonStringData(e, "name");
    s.icon = getJsonStringData(e, "icon");
    s.rewardtype = getJsonIntData(e, "rewardtype");
    s.reward = getJsonIntData(e, "reward");
    table.push_back(s);
  }
  return table;
}

std::vector<std::string> UIUtils::loadPlayerName(const char* fileName) {
  std::vector<std::string> names;
  auto doc = readDocument(fileName);
  const rapidjson::Value* array = tableArray(doc.get(), fileName, "names");
  if (!array) return names;
  // An entry that is not a string becomes an empty name instead of being skipped, because names
  // are found by position. If entry 3 is a number, names[2] is empty and entry 4 still sits at
  // names[3].
  for (const auto& e : array->GetArray())
    names.push_back(e.IsString() ? std::string(e.GetString(), e.GetStringLength()) : std::string());
  return names;
}

// Returns null only when the file can't be read or parsed. A document that is not an object is
// reported but still returned, and lookUpText tests the shape again before searching it.
std::unique_ptr<rapidjson::Document> UIUtils::loadStringJson(const char* fileName) {
  auto doc = readDocument(fileName);
  if (doc && !doc->IsObject())
    engine::logMessage(engine::Msg::FormatError, "'%s': not an object of texts", fileName);
  return doc;
}

engine::SkeletonData* UIUtils::getSkeletonDataByName(const char* name) {
  // snprintf cuts a long name instead of overrunning the buffers: 249 characters still fit before
  // ".atlas" and its closing zero, 250 before ".json".
  char atlas[256], json[256];
  std::snprintf(atlas, sizeof atlas, "%s.atlas", name);
  std::snprintf(json, sizeof json, "%s.json", name);
  // The caller has to test for null and retain what it keeps, as initSkeletonData does.
  return engine::SkeletonData::load(json, atlas, 1.0f);
}

}  // namespace game
