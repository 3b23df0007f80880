// AnchorGrowth: a screen's controls grown by the interface scale, each about the edge it is
// placed against.
//
// Every control belongs to the part of the window its box's middle lies in (thirds across and
// up): a button at the top left is anchored to the window's top-left corner, the gas notice at
// the top middle to the top edge's middle, a dialog in the middle to the window's middle. All
// controls of one anchor grow together about that point (so they keep their places relative to
// each other and never come to overlap), towards the middle of the window. Controls placed side
// by side (no more than a few units apart: a row of icons, a cluster of buttons, a plate beside
// them) are one piece, placed against the corner or edge its most outlying member is placed
// against. Each group grows by
// the scale asked for, less where that would make one of its controls overlap a control of
// another group it was clear of at its own size, or stand out of the window: the groups of such
// a meeting give way together, a step at a time, until nothing meets. Controls of two groups that
// overlapped at their own size (a glow under a button, a hidden panel over a row) are left to
// each other. Boxes that cover (nearly) the whole window are its backdrop and do not grow; lists
// (scrolling views) keep their size too, and nothing may come to cover more of them.
//
//   std::vector<Growth> g = growAboutAnchors(boxes, {1136, 640}, 1.5f);  // one per box
//   Rect grown = grownBox(boxes[i], g[i].about, g[i].factor);
//
// A dialog spread over a panel that dims the screen (the end of a match, a question) is one
// picture: its children grow together about its middle as far as the whole fits (growTogether).
//
// AnchorLayout applies the rule to the direct children of a screen's panel and can do it again
// (the scale changed mid-match, a child was added): collect() remembers each child's position and
// scale as the base, apply(scale) grows from that base. Units are the panel's own (the window's
// points once the panel is fitted).
#pragma once

#include <utility>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/geometry.h"
#include "engine/scene/node.h"

namespace game {

enum class AnchorSide { Low, Middle, High };  // left/bottom, middle, right/top

struct Anchor {
  AnchorSide x = AnchorSide::Middle, y = AnchorSide::Middle;
  bool operator==(const Anchor& o) const { return x == o.x && y == o.y; }
};

// The part of the area the box's middle lies in.
Anchor anchorOf(const engine::Rect& box, engine::Size area);
// The area's corner, edge middle or middle that anchor names.
engine::Vec2 anchorPoint(Anchor anchor, engine::Size area);
// The box grown by k about the point.
engine::Rect grownBox(const engine::Rect& box, engine::Vec2 about, float k);
// True when the box covers the area's width and height almost whole (a backdrop).
bool isBackdrop(const engine::Rect& box, engine::Size area);
// How one box grows: by `factor` (1 to the scale) about the point `about`.
struct Growth {
  float factor = 1;
  engine::Vec2 about;
};
// Each box's growth; backdrops and the boxes marked in `stays` (lists) keep factor 1, and no box
// may come to cover more of those.
std::vector<Growth> growAboutAnchors(const std::vector<engine::Rect>& boxes, engine::Size area,
                                     float scale, const std::vector<bool>& stays = {});
// A dialog's growth: all boxes but backdrops grow together as one picture, as far as the whole
// fits the area, about a point that keeps it inside (its middle where there is room).
std::vector<Growth> growTogether(const std::vector<engine::Rect>& boxes, engine::Size area,
                                 float scale);
// True for a panel that dims what lies under it (a dialog's backing): its children are one
// dialog and grow together.
bool isDimmingPanel(const engine::Node* root);

class AnchorLayout {
 public:
  // Remembers every direct child of root as it stands now (its base), and root's rectangle.
  void collect(engine::Node* root, engine::Size area);
  // Puts every child back to its base, then grows them by the scale (1: the base itself).
  void apply(float scale);
  // Puts every child back to its base.
  void restore();
  // The child takes room of this size, centred on its place, whatever it shows at the time (a
  // notice banner that is empty between notices). In the base's units, kept across collect().
  void reserve(engine::Node* child, engine::Size size);
  std::size_t size() const { return children_.size(); }

 private:
  struct Base {
    engine::RefPtr<engine::Node> node;
    engine::Vec2 position, scale;
  };
  std::vector<Base> children_;
  std::vector<std::pair<engine::RefPtr<engine::Node>, engine::Size>> reserved_;
  engine::Size area_;
  bool together_ = false;  // the root dims the screen: its children are one dialog
};

}  // namespace game
