#include "game/kit/TextScale.h"

#include <algorithm>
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
  if (!(k > 1)) return;
  // Two texts side by side (a name and its count, a notice and its seconds, the like-named
  // labels of a row of icons) grow only as far as they stay apart; texts that touch at their own
  // size do not grow.
  auto boxAt = [this](std::size_t i, float f) {
    engine::Node* n = texts_[i].first.get();
    n->setScale(texts_[i].second.x * f, texts_[i].second.y * f);
    return n->getParent()->getNodeToWorldTransform().apply(n->getBoundingBox());
  };
  auto neighbours = [this](std::size_t i, std::size_t j) {
    const engine::Node* a = texts_[i].first.get();
    const engine::Node* b = texts_[j].first.get();
    return a->getParent() == b->getParent() ||
           (!a->getName().empty() && a->getName() == b->getName());
  };
  auto apart = [&](std::size_t i, std::size_t j, float f) {
    const engine::Rect a = boxAt(i, f), b = boxAt(j, f);
    return a.size.width <= 0 || b.size.width <= 0 || !a.intersectsRect(b);
  };
  std::vector<float> fit(texts_.size(), k);
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    for (std::size_t j = i + 1; j < texts_.size(); ++j) {
      if (!neighbours(i, j) || apart(i, j, k)) continue;
      float low = 1, high = k;
      if (!apart(i, j, low)) high = low;
      for (int step = 0; step < 12 && high - low > 0.005f; ++step) {
        const float mid = (low + high) / 2;
        (apart(i, j, mid) ? low : high) = mid;
      }
      fit[i] = std::min(fit[i], low);
      fit[j] = std::min(fit[j], low);
    }
  }
  for (std::size_t i = 0; i < texts_.size(); ++i) boxAt(i, fit[i]);
}

}  // namespace game
