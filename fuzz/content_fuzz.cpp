// The content tables, the name list and the two dictionaries from one JSON text (each reader
// takes the members it knows), then every dictionary text through the formatter.
#include "engine/resources/json.h"
#include "fuzz/fuzz_support.h"
#include "game/kit/TextFormat.h"
#include "game/kit/UIUtils.h"

// Both objects outlive the loops: the substitution ends first, then the round drains the pool.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Round round;
  const std::string text = fuzz::bytes(data, size);
  fuzz::Substitute input({{"skins.json", text},
                          {"weapon.json", text},
                          {"shopitem.json", text},
                          {"PlayerName.json", text},
                          {"strings.json", text},
                          {"tipsStrings.json", text}});
  // A running total that reads something from each parsed record, so the loads have a used result.
  // The final comparison turns it into a return value, which is 0 unless the sum equals the
  // largest size_t.
  size_t seen = 0;
  for (const auto& s : game::UIUtils::loadSkinInformations()) seen += s.name.size() + s.skinid;
  for (const auto& w : game::UIUtils::loadWeaponInformations()) seen += w.weaponid;
  for (const auto& s : game::UIUtils::loadShopItemInformations()) seen += s.icon.size();
  for (const auto& n : game::UIUtils::loadPlayerName()) seen += n.size();
  for (const char* dictionary : {"strings.json", "tipsStrings.json"}) {
    auto doc = game::UIUtils::loadStringJson(dictionary);
    if (!doc || !doc->IsObject()) continue;
    for (rapidjson::SizeType i = 0; i < doc->MemberCount(); ++i) {
      const rapidjson::Value& value = (doc->MemberBegin() + i)->value;
      if (!value.IsString()) continue;
      const std::string format(value.GetString(), value.GetStringLength());
      // The smallest int, written as a subtraction because 2147483648 does not fit an int.
      seen += game::formatText(format, -2147483647 - 1).size();
      // Two arguments look like conversions themselves.
      seen += game::formatText(format, {"Ann", "%d", "%s"}).size();
    }
  }
  return seen == size_t(-1);
}
