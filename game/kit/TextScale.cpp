#include "game/kit/TextScale.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/text_atlas.h"
#include "engine/ui/text_bmfont.h"

namespace game {
namespace {

constexpr float kRoundFace = 0.9f;  // a round button's face within its rim, of its radius

}  // namespace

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
  // A count on a button (the treat's seconds, the teleport's) grows only as far as it stays on
  // the button's face: a square button is a round plate, whose rim is kept clear too. One already
  // leaving the face at its own size does not grow.
  auto onButton = [this](std::size_t i, float f) {
    engine::Node* n = texts_[i].first.get();
    n->setScale(texts_[i].second.x * f, texts_[i].second.y * f);
    const engine::Rect box = n->getBoundingBox();
    const engine::Size plate = n->getParent()->getContentSize();
    if (std::fabs(plate.width - plate.height) > 0.5f)
      return box.getMinX() >= 0 && box.getMinY() >= 0 && box.getMaxX() <= plate.width &&
             box.getMaxY() <= plate.height;
    const float face = plate.width / 2 * kRoundFace;
    const float dx = std::max(std::fabs(box.getMinX() - plate.width / 2),
                              std::fabs(box.getMaxX() - plate.width / 2));
    const float dy = std::max(std::fabs(box.getMinY() - plate.height / 2),
                              std::fabs(box.getMaxY() - plate.height / 2));
    return dx * dx + dy * dy <= face * face;
  };
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    if (!dynamic_cast<engine::ui::Button*>(texts_[i].first->getParent()) || onButton(i, k))
      continue;
    float low = 1, high = k;
    if (!onButton(i, low)) high = low;
    for (int step = 0; step < 12 && high - low > 0.005f; ++step) {
      const float mid = (low + high) / 2;
      (onButton(i, mid) ? low : high) = mid;
    }
    fit[i] = low;
  }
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
