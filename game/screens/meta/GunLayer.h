// GunLayer: the weapons page, opened from the lobby; it shows what its layout holds.
#pragma once

#include "game/kit/BaseLayer.h"

namespace game {

class GunLayer : public BaseLayer {
 public:
  static GunLayer* createLayer();
  bool init();
  void initUI() override;
  void dealButtonClick(engine::Ref* sender);
};

}  // namespace game
