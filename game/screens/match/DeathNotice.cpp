/*
 * Words the player's death and shows such words on a banner. The wording function picks a
 * dictionary sentence from the cause, the killer and the weapon; the node takes any finished
 * string, builds a plate and a label round its own origin and pops them in. The two share no
 * state, so one string can serve the banner and other places.
 */
#include "game/screens/match/DeathNotice.h"

#include "engine/actions/composite.h"
#include "engine/actions/ease.h"
#include "engine/actions/interval.h"
#include "engine/scene/draw_node.h"
#include "engine/scene/label.h"
#include "game/data/DataManager.h"
#include "game/kit/TextFormat.h"

namespace game {
namespace {

constexpr float kFontSize = 28;
constexpr float kPaddingX = 28, kPaddingY = 14;
constexpr engine::Color4B kPlate{20, 8, 12, 215};
constexpr engine::Color4B kRim{230, 70, 70, 255};
constexpr engine::Color4B kText{255, 225, 225, 255};

}  // namespace

std::string deathNoticeText(const PlayerDeath& death) {
  DataManager* dm = DataManager::getInstance();
  switch (death.cause) {
    case DeathCause::Gas:
      return dm->getStringByName("ui_death_gas");
    case DeathCause::Strike:
      return dm->getStringByName("ui_death_strike");
    case DeathCause::Bullet:
      break;
  }
  // A weapon id of 0 stands for no known weapon and gives an empty name, which the tests below
  // treat like an unknown killer.
  const std::string weapon =
      death.weaponId ? dm->getWeaponInformationByWeaponId(death.weaponId).name : "";
  // The case with both names missing goes first, so the next two tests can rely on the other name
  // being there.
  if (death.killer.empty() && weapon.empty()) return dm->getStringByName("ui_death_shot");
  if (death.killer.empty()) return formatText(dm->getStringByName("ui_death_by_weapon"), {weapon});
  if (weapon.empty()) return formatText(dm->getStringByName("ui_death_by_role"), {death.killer});
  return formatText(dm->getStringByName("ui_death_by"), {death.killer, weapon});
}

DeathNotice* DeathNotice::createDeathNotice(const std::string& text) {
  return engine::create<DeathNotice>(text);
}

bool DeathNotice::init(const std::string& text) {
  if (!Node::init()) return false;
  setName("DeathNotice");
  text_ = text;
  engine::LabelDesc desc;
  desc.size = kFontSize;
  desc.color = kText;
  desc.outlineWidth = 2;
  desc.text = text;
  engine::Label* label = engine::Label::create(desc);
  if (!label) return false;
  const engine::Size size = label->getContentSize();
  // Half extents, as the plate is drawn about the origin: a 300 x 34 label gives 178 x 31, a plate
  // of 356 x 62.
  const float hw = size.width / 2 + kPaddingX, hh = size.height / 2 + kPaddingY;
  auto* plate = engine::create<engine::DrawNode>();
  plate->drawSolidRect({-hw, -hh}, {hw, hh}, kPlate);
  plate->drawRect({-hw, -hh}, {hw, hh}, kRim, 3);
  // The pop scales an inner node, leaving the notice's own scale to the screen's fitting.
  auto* banner = engine::create<engine::Node>();
  banner->addChild(plate);
  banner->addChild(label, 1);
  banner->setScale(0.6f);
  banner->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.25f, 1)));
  addChild(banner);
  return true;
}

}  // namespace game
