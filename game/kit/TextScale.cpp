#include "game/kit/TextScale.h"

#include <functional>

#include "engine/ui/text.h"
#include "engine/ui/text_atlas.h"
#include "engine/ui/text_bmfont.h"

namespace game {

void TextScale::collect(engine::Node* root) {
  texts_.clear();
  if (!root) return;
  std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
    if (dynamic_cast<engine::ui::Text*>(n) || dynamic_cast<engine::ui::TextBMFont*>(n) ||
        dynamic_cast<engine::ui::TextAtlas*>(n))
      texts_.emplace_back(n, engine::Vec2(n->getScaleX(), n->getScaleY()));
    for (engine::Node* child : n->getChildren()) walk(child);
  };
  walk(root);
}

void TextScale::apply(float k) {
  for (auto& [text, scale] : texts_) text->setScale(scale.x * k, scale.y * k);
}

}  // namespace game
