// TopNode: the currency bar over the lobby and its dialogs: coin and gem balances and the two
// buttons that ask for a video gift.
#pragma once

#include "engine/scene/node.h"

namespace engine {
class Ref;
namespace ui {
class TextAtlas;
}
}  // namespace engine

namespace game {

class TopNode : public engine::Node {
 public:
  static TopNode* createTopNode();
  bool initUI();
  void updateTop();
  void dealButtonClick(engine::Ref* sender);

 private:
  engine::ui::TextAtlas* coinLabel_ = nullptr;
  engine::ui::TextAtlas* gemLabel_ = nullptr;
};

}  // namespace game
