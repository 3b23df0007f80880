/*
 * Shows the weapons page and writes each weapon's damage into it. initUI walks the weapon records
 * from DataManager, and damageLine turns each weapon id into text from the figures of BaseBullet
 * and WeaponSprite, so the page keeps no damage numbers of its own.
 */
#include "game/screens/meta/GunLayer.h"

#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "game/actors/BaseBullet.h"
#include "game/actors/WeaponSprite.h"
#include "game/data/DataManager.h"
#include "game/data/WeaponKinds.h"
#include "game/kit/AdsUtils.h"
#include "game/kit/SceneManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/UIUtils.h"

namespace game {

GunLayer* GunLayer::createLayer() {
  return createNamedLayer<GunLayer>("GunLayer");
}

bool GunLayer::init() {
  if (!BaseLayer::init()) return false;
  AdsUtils::getInstance()->showIns();
  return true;
}

void GunLayer::initUI() {
  engine::Node* root = UIUtils::loadLayout("GunLayer.csb");
  if (!root) return refuseToOpen();
  addChild(root);
  UIUtils::adjustRootNode(UIUtils::seekNodeByName(root, "panel_gun"));
  DataManager* dm = DataManager::getInstance();
  const std::vector<WeaponInformation> weapons = dm->getWeaponInformations();
  // The layout counts its lines from 1: weapons[0] goes to "text_damage_1". A weapon without a
  // line is skipped.
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    auto* line =
        UIUtils::seekNodeByName<engine::ui::Text>(root, "text_damage_" + std::to_string(i + 1));
    if (line)
      line->setString(damageLine(dm->getStringByName("ui_weapon_damage"), weapons[i].weaponid));
  }
  UIUtils::initButtonClick(root, "btn_back", [this](engine::Ref* s) { dealButtonClick(s); });
}

// The sum is cut to a whole number, not its parts: base 10.6 and spread 5.6 give "10-16", because
// 16.2 is cut after adding.
std::string GunLayer::damageLine(const std::string& label, int weaponId) {
  float base = 0, spread = 0;
  // Bullet kinds are weapon ids moved by kBulletKindOffset. A weapon with no base damage gets a
  // dash.
  if (!BaseBullet::baseDamage(weaponId + kBulletKindOffset, &base, &spread)) return label + "  -";
  std::string line =
      label + "  " + std::to_string(int(base)) + "-" + std::to_string(int(base + spread));
  const int bullets = WeaponSprite::bulletsPerShot(weaponId);
  if (bullets > 1) line += " x" + std::to_string(bullets);
  return line;
}

void GunLayer::dealButtonClick(engine::Ref*) {
  SoundManager::getInstance()->playBtnClickAudio();
  SceneManager::getInstance()->removeLayer(this);
}

}  // namespace game
