// TextScale: a screen's texts grown by the player's text size, and back.
//
// collect() remembers every text under a node (plain, bitmap-font and digit-atlas texts) with the
// scale it has then; apply(k) gives each that scale times k, so the size can change any number of
// times while the screen shows. Each text grows about its own anchor, and two texts of one
// parent (or of one name, as the labels of a row of icons) grow only as far as they stay apart
// (as their strings stand: a screen whose texts change calls apply() again), and a text on a
// button grows only as far as it stays on the button. The texts stay
// retained until the next collect().
//
//   hudTexts_.collect(uiPanel_);
//   hudTexts_.apply(1.3f);
#pragma once

#include <utility>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/geometry.h"
#include "engine/scene/node.h"

namespace game {

class TextScale {
 public:
  void collect(engine::Node* root);
  void apply(float k);
  std::size_t size() const { return texts_.size(); }

 private:
  std::vector<std::pair<engine::RefPtr<engine::Node>, engine::Vec2>> texts_;
};

}  // namespace game
