// GunLayer: the weapons page, opened from the lobby: what its layout holds (clip, range, the time
// between shots), and each weapon's damage from the bullets' own table.
#pragma once

#include <string>

#include "game/kit/BaseLayer.h"

namespace game {

class GunLayer : public BaseLayer {
 public:
  static GunLayer* createLayer();
  bool init();
  void initUI() override;
  void dealButtonClick(engine::Ref* sender);
  // "Damage  100-120 x3": the roll's range before the shooter's bonus, and the bullets a shot
  // fires when more than one.
  static std::string damageLine(const std::string& label, int weaponId);
};

}  // namespace game
