#include "game/kit/AnchorGrowth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/ui/layout.h"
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

// 2 for a corner, 1 for an edge's middle, 0 for the window's middle.
int edgesOf(Anchor a) {
  return (a.x != AnchorSide::Middle) + (a.y != AnchorSide::Middle);
}

int groupOf(Anchor a) {
  return static_cast<int>(a.x) * 3 + static_cast<int>(a.y);
}

// Two boxes that do not overlap but stand no further apart than this are one piece.
constexpr float kBesides = 16;

// Two boxes side by side: apart by less than kBesides, or alike in size on one line (a row or
// a column of like buttons) and apart by less than their own width (height).
bool besides(const engine::Rect& a, const engine::Rect& b) {
  const float gapX = std::max(a.getMinX(), b.getMinX()) - std::min(a.getMaxX(), b.getMaxX());
  const float gapY = std::max(a.getMinY(), b.getMinY()) - std::min(a.getMaxY(), b.getMaxY());
  const float gap = std::max(gapX, gapY);
  if (gap < 0) return false;  // overlapping
  if (gap < kBesides) return true;
  auto same = [](float p, float q) { return std::fabs(p - q) < 1; };
  const bool alike = same(a.size.width, b.size.width) && same(a.size.height, b.size.height);
  if (!alike) return false;
  if (same(a.getMidY(), b.getMidY())) return gapX < a.size.width;
  if (same(a.getMidX(), b.getMidX())) return gapY < a.size.height;
  return false;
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

std::vector<Growth> growAboutAnchors(const std::vector<engine::Rect>& boxes, engine::Size area,
                                     float scale, const std::vector<bool>& stays) {
  const std::size_t n = boxes.size();
  std::vector<Growth> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i].about = boxes[i].origin;
  if (!(scale > 1) || area.width <= 0 || area.height <= 0) return out;
  constexpr int kNoGroup = -1;
  constexpr int kStays = 9;  // a group of its own that never grows
  auto takesPart = [&](std::size_t i) {
    return !isBackdrop(boxes[i], area) && !(i < stays.size() && stays[i]);
  };
  // Controls placed side by side form one piece (a row of icons, a cluster of buttons): the
  // piece is anchored where the middle of the whole lies.
  std::vector<std::size_t> piece(n);
  for (std::size_t i = 0; i < n; ++i) piece[i] = i;
  std::function<std::size_t(std::size_t)> pieceOf = [&](std::size_t i) {
    return piece[i] == i ? i : piece[i] = pieceOf(piece[i]);
  };
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if (takesPart(i) && takesPart(j) && besides(boxes[i], boxes[j]))
        piece[pieceOf(j)] = pieceOf(i);
  // A piece is placed against the corner or edge its most outlying member is placed against
  // (a plate beside the corner's buttons goes with them); members against different ones leave
  // it to where the whole piece lies.
  std::vector<engine::Rect> whole(n);
  std::vector<Anchor> outlying(n);
  std::vector<bool> seen(n, false), torn(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t p = pieceOf(i);
    const Anchor own = anchorOf(boxes[i], area);
    if (!seen[p]) {
      whole[p] = boxes[i];
      outlying[p] = own;
    } else {
      whole[p] = whole[p].unionWithRect(boxes[i]);
      if (edgesOf(own) > edgesOf(outlying[p])) {
        outlying[p] = own;
        torn[p] = false;
      } else if (edgesOf(own) == edgesOf(outlying[p]) && !(own == outlying[p])) {
        torn[p] = true;
      }
    }
    seen[p] = true;
  }
  std::vector<int> group(n, kNoGroup);
  for (std::size_t i = 0; i < n; ++i) {
    if (isBackdrop(boxes[i], area)) continue;
    if (!takesPart(i)) {
      group[i] = kStays;
      continue;
    }
    const std::size_t p = pieceOf(i);
    const Anchor anchor = torn[p] ? anchorOf(whole[p], area) : outlying[p];
    group[i] = groupOf(anchor);
    out[i].about = anchorPoint(anchor, area);
  }
  std::vector<float> k(kStays + 1, scale);
  k[kStays] = 1;
  const int rounds = int(std::ceil((scale - 1) / kGiveWayStep)) + 1;
  std::vector<engine::Rect> grown(n);
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < n; ++i)
      if (group[i] != kNoGroup) grown[i] = grownBox(boxes[i], out[i].about, k[group[i]]);
    std::vector<bool> meets(kStays + 1, false);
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
    if (group[i] != kNoGroup) out[i].factor = k[group[i]];
  return out;
}

std::vector<Growth> growTogether(const std::vector<engine::Rect>& boxes, engine::Size area,
                                 float scale) {
  std::vector<Growth> out(boxes.size());
  engine::Rect whole;
  bool any = false;
  for (const engine::Rect& box : boxes) {
    if (isBackdrop(box, area)) continue;
    whole = any ? whole.unionWithRect(box) : box;
    any = true;
  }
  if (!any || !(scale > 1) || whole.size.width <= 0 || whole.size.height <= 0) return out;
  const float k =
      std::min({scale, area.width / whole.size.width, area.height / whole.size.height});
  if (!(k > 1)) return out;
  // About the middle of the whole, moved back in where the grown whole would stand out.
  const engine::Vec2 middle(whole.getMidX(), whole.getMidY());
  const float halfW = whole.size.width * k / 2, halfH = whole.size.height * k / 2;
  const engine::Vec2 shift(std::clamp(middle.x, halfW, area.width - halfW) - middle.x,
                           std::clamp(middle.y, halfH, area.height - halfH) - middle.y);
  const engine::Vec2 about = middle + shift * (1 / (1 - k));
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if (!isBackdrop(boxes[i], area)) out[i] = {k, about};
  return out;
}

bool isDimmingPanel(const engine::Node* root) {
  auto* panel = dynamic_cast<const engine::ui::Layout*>(root);
  return panel && panel->getBackGroundColorOpacity() > 0 &&
         panel->getBackGroundColorOpacity() < 255;
}

void AnchorLayout::collect(engine::Node* root, engine::Size area) {
  children_.clear();
  area_ = area;
  together_ = isDimmingPanel(root);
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

void AnchorLayout::reserve(engine::Node* child, engine::Size size) {
  for (auto& [node, room] : reserved_)
    if (node.get() == child) {
      room = size;
      return;
    }
  reserved_.emplace_back(child, size);
}

void AnchorLayout::apply(float scale) {
  restore();
  if (!(scale > 1)) return;
  std::vector<engine::Rect> boxes;
  std::vector<bool> stays;
  std::vector<const Base*> growing;
  for (const Base& b : children_) {
    if (isBackgroundName(b.node->getName())) continue;
    engine::Rect box = coveredBox(b.node.get());
    for (const auto& [node, room] : reserved_)
      if (node.get() == b.node.get())
        box = {b.position - engine::Vec2(room.width, room.height) * 0.5f, room};
    boxes.push_back(box);
    stays.push_back(isScrolling(b.node.get()));
    growing.push_back(&b);
  }
  const std::vector<Growth> growth = together_ ? growTogether(boxes, area_, scale)
                                               : growAboutAnchors(boxes, area_, scale, stays);
  for (std::size_t i = 0; i < growing.size(); ++i) {
    const float k = growth[i].factor;
    if (!(k > 1)) continue;
    engine::Node* node = growing[i]->node.get();
    const engine::Vec2 about = growth[i].about;
    node->setScale(growing[i]->scale.x * k, growing[i]->scale.y * k);
    node->setPosition(about + (growing[i]->position - about) * k);
  }
}

}  // namespace game
