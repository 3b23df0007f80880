/*
 * Draws a whole career chart while the node is being made, from the history passed in. The ranks
 * or kills become a list of values, whose highest sets the axis. Grid lines and data points then
 * go through that same axis, box and flip, which keeps a point level with its tick. Ranks show as
 * a dotted line, kills as bars.
 */
#include "game/screens/match/CareerPlot.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/scene/draw_node.h"
#include "engine/scene/label.h"
#include "game/kit/TextFormat.h"
#include "game/screens/match/PlotScale.h"

namespace game {
namespace {

using engine::Color4B;
using engine::Vec2;

constexpr Color4B kPlate{58, 62, 86, 255};
constexpr Color4B kRim{34, 37, 56, 255};
constexpr Color4B kInk{221, 227, 245, 255};
constexpr Color4B kGrid{110, 116, 145, 255};
constexpr Color4B kGold{255, 213, 74, 255};

// The plate's margins around the values: tick labels at the left, the oldest/newest line below,
// the title above.
constexpr float kLeft = 44, kRight = 14, kBottom = 26, kTop = 34;

engine::Label* makeLabel(const std::string& text, float size, Color4B color) {
  engine::LabelDesc desc;
  desc.size = size;
  desc.text = text;
  desc.color = color;
  return engine::Label::create(desc);
}

}  // namespace

CareerPlot* CareerPlot::createCareerPlot(Kind kind, const std::vector<MatchSummary>& history) {
  return engine::create<CareerPlot>(kind, history);
}

engine::Rect CareerPlot::plotBox() {
  // The box starts at (44, 26) and is 58 narrower and 60 lower than the plate.
  return {kLeft, kBottom, kWidth - kLeft - kRight, kHeight - kBottom - kTop};
}

bool CareerPlot::init(Kind kind, const std::vector<MatchSummary>& history) {
  if (!Node::init()) return false;
  setName(kind == Rank ? "CareerPlot_rank" : "CareerPlot_kills");
  setAnchorPoint({0, 0});
  setContentSize({kWidth, kHeight});
  auto* d = engine::create<engine::DrawNode>();
  d->drawSolidRect({0, 0}, {kWidth, kHeight}, kPlate);
  d->drawRect({0, 0}, {kWidth, kHeight}, kRim, 2);
  addChild(d);
  // The anchor says which part of the label sits at the point: {0, 1} hangs it from its top left
  // corner, {1, 0.5f} ends it there, centred in height. Order 1 keeps labels above the drawing.
  auto put = [&](engine::Label* label, Vec2 at, Vec2 anchor) {
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    addChild(label, 1);
  };
  DataManager* dm = DataManager::getInstance();
  const int n = int(history.size());
  const char* title = kind == Rank ? "ui_plot_rank" : "ui_plot_kills";
  put(makeLabel(dm->getCountedString(title, n), 17, kInk), {12, kHeight - 8}, {0, 1});
  // An empty history stops here, with the plate and a title counting 0 already in place.
  if (n == 0) return true;

  std::vector<float> values;
  float highest = 0;
  for (const MatchSummary& m : history) {
    values.push_back(float(kind == Rank ? m.rank : m.kills));
    highest = std::max(highest, values.back());
  }
  const bool flipped = kind == Rank;  // the best rank, 1, at the top
  // Ranks start at 1, the best there is; kills start at 0, so that a bar's height is in proportion
  // to its count.
  const PlotAxis axis = kind == Rank ? plotAxis(1, highest, 3) : plotAxis(0, highest, 4);
  const engine::Rect box = plotBox();

  for (float tick : axis.ticks) {
    const float y = box.origin.y + plotPosition(tick, axis, box.size.height, flipped);
    d->drawLine({box.getMinX(), y}, {box.getMaxX(), y}, kGrid, 1);
    char text[16];
    std::snprintf(text, sizeof text, kind == Rank ? "#%d" : "%d", int(tick));
    put(makeLabel(text, 13, kInk), {box.getMinX() - 6, y}, {1, 0.5f});
  }
  d->drawLine(box.origin, {box.getMinX(), box.getMaxY()}, kInk, 1.5f);
  put(makeLabel(dm->getStringByName("ui_plot_oldest"), 12, kInk), {box.getMinX(), 6}, {0, 0});
  put(makeLabel(dm->getStringByName("ui_plot_newest"), 12, kInk), {box.getMaxX(), 6}, {1, 0});

  // Bars and dots keep inside the box: their middles are inset by half a bar.
  const float slot = box.size.width / float(std::max(n, 1));
  // A slot 10 wide gives 3.5, a bar of 7; from a slot of 20 on, the bar stays 14 wide.
  const float half = std::min(7.0f, slot * 0.35f);
  const engine::Rect inner(box.origin.x + half, box.origin.y, box.size.width - 2 * half,
                           box.size.height);
  const std::vector<Vec2> points = plotPoints(values, axis, inner, flipped);
  // The line goes in before the dots so that they cover its corners, and a single match gets a dot
  // alone. Each dot is a dark circle under a smaller gold one, leaving a rim of 1.5.
  if (kind == Rank) {
    if (points.size() > 1) d->drawPoly(points, false, kGold, 2);
    for (const Vec2& p : points) {
      d->drawSolidCircle(p, 4.5f, kRim, 16);
      d->drawSolidCircle(p, 3, kGold, 16);
    }
  } else {
    // A match without a kill still shows as a sliver on the axis.
    for (const Vec2& p : points)
      d->drawSolidRect({p.x - half, box.origin.y}, {p.x + half, std::max(p.y, box.origin.y + 2)},
                       kGold);
  }
  return true;
}

}  // namespace game
