#include "game/kit/AnchorGrowth.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/widget.h"

namespace game {
namespace {

// How far a group gives way per round when it meets another or the window's edge.
constexpr float kGiveWayStep = 0.01f;
// Rounding slack for "inside the window".
constexpr float kSlack = 0.01f;
// A box this much of the area's width and height is the backdrop.
constexpr float kBackdropShare = 0.9f;

AnchorSide sideOf(float middle, float length) {
  if (middle < length / 3) return AnchorSide::Low;
  if (middle > length * 2 / 3) return AnchorSide::High;
  return AnchorSide::Middle;
}

float coordinateOf(AnchorSide side, float length) {
  switch (side) {
    case AnchorSide::Low:
      return 0;
    case AnchorSide::Middle:
      return length / 2;
    case AnchorSide::High:
      return length;
  }
  return 0;
}

int groupOf(Anchor a) {
  return static_cast<int>(a.x) * 3 + static_cast<int>(a.y);
}

// The area two boxes share (0 when they share no more than an edge).
float sharedArea(const engine::Rect& a, const engine::Rect& b) {
  const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
  const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
  return w > 0 && h > 0 ? w * h : 0;
}

// True when the grown box keeps inside the area on each side the box was inside at its own size
// (a picture hung partly off an edge may keep hanging off it).
bool keepsInside(const engine::Rect& grown, const engine::Rect& box, engine::Size area) {
  auto side = [](float was, float now, bool low, float edge) {
    if (low ? was < edge : was > edge) return true;
    return low ? now >= edge - kSlack : now <= edge + kSlack;
  };
  return side(box.getMinX(), grown.getMinX(), true, 0) &&
         side(box.getMaxX(), grown.getMaxX(), false, area.width) &&
         side(box.getMinY(), grown.getMinY(), true, 0) &&
         side(box.getMaxY(), grown.getMaxY(), false, area.height);
}

// A list cut to its own box: it keeps the size the window gives it, as the backdrop does.
bool isScrolling(const engine::Node* child) {
  auto* widget = dynamic_cast<const engine::ui::Widget*>(child);
  return widget && widget->isClippingChildren();
}

// A child's own box with its visible children's (a button's cap, a panel's rows); a list shows
// nothing outside its own box.
engine::Rect coveredBox(const engine::Node* child) {
  engine::Rect box = child->getBoundingBox();
  if (isScrolling(child)) return box;
  const engine::AffineTransform& toParent = child->getNodeToParentTransform();
  for (const engine::Node* grandchild : child->getChildren())
    if (grandchild->isVisible())
      box = box.unionWithRect(toParent.apply(grandchild->getBoundingBox()));
  return box;
}

// The screen's background pictures and the map keep the window's size whatever the scale.
bool isBackgroundName(const std::string& name) {
  return name == "img_bg" || name == "img_allBg" || name == "img_map";
}

}  // namespace

Anchor anchorOf(const engine::Rect& box, engine::Size area) {
  return {sideOf(box.getMidX(), area.width), sideOf(box.getMidY(), area.height)};
}

engine::Vec2 anchorPoint(Anchor anchor, engine::Size area) {
  return {coordinateOf(anchor.x, area.width), coordinateOf(anchor.y, area.height)};
}

engine::Rect grownBox(const engine::Rect& box, engine::Vec2 about, float k) {
  const engine::Vec2 origin = about + (box.origin - about) * k;
  return {origin, {box.size.width * k, box.size.height * k}};
}

bool isBackdrop(const engine::Rect& box, engine::Size area) {
  return box.size.width >= area.width * kBackdropShare &&
         box.size.height >= area.height * kBackdropShare;
}

std::vector<float> growthFactors(const std::vector<engine::Rect>& boxes, engine::Size area,
                                 float scale, const std::vector<bool>& stays) {
  const std::size_t n = boxes.size();
  std::vector<float> factors(n, 1);
  if (!(scale > 1) || area.width <= 0 || area.height <= 0) return factors;
  constexpr int kNoGroup = -1;
  std::vector<int> group(n, kNoGroup);
  std::vector<engine::Vec2> about(n);
  constexpr int kStays = 9;  // a group of its own that never grows
  for (std::size_t i = 0; i < n; ++i) {
    if (isBackdrop(boxes[i], area)) continue;
    if (i < stays.size() && stays[i]) {
      group[i] = kStays;
      about[i] = boxes[i].origin;
      continue;
    }
    const Anchor anchor = anchorOf(boxes[i], area);
    group[i] = groupOf(anchor);
    about[i] = anchorPoint(anchor, area);
  }
  std::vector<float> k(10, scale);
  k[kStays] = 1;
  const int rounds = int(std::ceil((scale - 1) / kGiveWayStep)) + 1;
  std::vector<engine::Rect> grown(n);
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < n; ++i)
      if (group[i] != kNoGroup) grown[i] = grownBox(boxes[i], about[i], k[group[i]]);
    std::vector<bool> meets(10, false);
    for (std::size_t i = 0; i < n; ++i) {
      if (group[i] == kNoGroup) continue;
      if (!keepsInside(grown[i], boxes[i], area)) meets[group[i]] = true;
      for (std::size_t j = i + 1; j < n; ++j) {
        // Controls of one group keep their places relative to each other. Controls of two
        // groups that overlapped at their own size (a glow under a button, a hidden panel over
        // a row) are left to each other; a piece that stays holds back whatever would cover
        // more of it.
        if (group[j] == kNoGroup || group[j] == group[i]) continue;
        const float before = sharedArea(boxes[i], boxes[j]);
        const bool holds = group[i] == kStays || group[j] == kStays || before == 0;
        if (holds && sharedArea(grown[i], grown[j]) > before + kSlack)
          meets[group[i]] = meets[group[j]] = true;
      }
    }
    if (std::none_of(meets.begin(), meets.end(), [](bool m) { return m; })) break;
    for (int g = 0; g < kStays; ++g)
      if (meets[g]) k[g] = std::max(1.0f, k[g] - kGiveWayStep);
  }
  for (std::size_t i = 0; i < n; ++i)
    if (group[i] != kNoGroup) factors[i] = k[group[i]];
  return factors;
}

void AnchorLayout::collect(engine::Node* root, engine::Size area) {
  children_.clear();
  area_ = area;
  if (!root) return;
  for (engine::Node* child : root->getChildren())
    children_.push_back(
        {child, child->getPosition(), engine::Vec2(child->getScaleX(), child->getScaleY())});
}

void AnchorLayout::restore() {
  for (const Base& b : children_) {
    b.node->setPosition(b.position);
    b.node->setScale(b.scale.x, b.scale.y);
  }
}

void AnchorLayout::apply(float scale) {
  restore();
  if (!(scale > 1)) return;
  std::vector<engine::Rect> boxes;
  std::vector<bool> stays;
  std::vector<const Base*> growing;
  for (const Base& b : children_) {
    if (isBackgroundName(b.node->getName())) continue;
    boxes.push_back(coveredBox(b.node.get()));
    stays.push_back(isScrolling(b.node.get()));
    growing.push_back(&b);
  }
  const std::vector<float> k = growthFactors(boxes, area_, scale, stays);
  for (std::size_t i = 0; i < growing.size(); ++i) {
    if (!(k[i] > 1)) continue;
    engine::Node* node = growing[i]->node.get();
    const engine::Vec2 about = anchorPoint(anchorOf(boxes[i], area_), area_);
    node->setScale(growing[i]->scale.x * k[i], growing[i]->scale.y * k[i]);
    node->setPosition(about + (growing[i]->position - about) * k[i]);
  }
}

}  // namespace game
