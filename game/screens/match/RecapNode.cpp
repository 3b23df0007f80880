/*
 * Turns a finished match log into a still picture, built once by init and not updated afterwards.
 * init lays a dark backing, creates parts_ shifted inward by the margin, and then lets the map,
 * the legend and the timeline add their children to it. The landing, kill and death marks come
 * from shared functions, so the legend shows the very shapes used on the map. Map positions go
 * through mapPoint and timeline positions through one time axis, which keeps the marks within each
 * part consistent. parts_ has to exist before any text or drawing is added.
 */
#include "game/screens/match/RecapNode.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/draw_node.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "game/data/DataManager.h"
#include "game/kit/TextFormat.h"
#include "game/screens/match/PlotScale.h"

namespace game {
namespace {

using engine::Color4B;
using engine::DrawNode;
using engine::Vec2;

// Where the parts sit, in the node's own units (y up).
constexpr float kMapBottom = 100;
// 230 + 12 = 242, which leaves 118 of the 360 inner units for the legend's marks and words.
constexpr float kLegendX = RecapNode::kMapSide + 12;
// The timeline has to stay below 97, where the map's plate begins (kMapBottom - 3). From the
// bottom up: axis at 14, bars up to 44, damage text from 47, kill marks around 70, kill text from
// 80.
constexpr float kAxisY = 14;
constexpr float kBarsTop = 44;
constexpr float kKillRowY = 70;

constexpr Color4B kInk{240, 244, 255, 255};
constexpr Color4B kDim{170, 180, 205, 255};
constexpr Color4B kGold{255, 213, 74, 255};
constexpr Color4B kRoute{255, 255, 255, 235};
constexpr Color4B kDeath{255, 86, 86, 255};
constexpr Color4B kRing{130, 205, 255, 210};
constexpr Color4B kBar{255, 140, 110, 255};
constexpr Color4B kOutline{20, 24, 40, 255};
constexpr Color4B kPlate{12, 16, 32, 200};
constexpr Color4B kBacking{10, 12, 24, 185};

// The marks, told apart by their shapes: a ring, a triangle, a cross.
void landingMark(DrawNode* d, Vec2 at) {
  // The dark ring is drawn first and is 4 wide; the light one of 2 on top leaves a dark edge of 1
  // on either side, so the mark shows on bright ground too.
  d->drawCircle(at, 6, kOutline, 20, 4);
  d->drawCircle(at, 6, kRoute, 20, 2);
}
void killMark(DrawNode* d, Vec2 at) {
  const Vec2 a = at + Vec2(0, 8), b = at + Vec2(-7, -5), c = at + Vec2(7, -5);
  const Vec2 points[] = {a, b, c};
  d->drawPolygon(points, 3, kGold, 1.5f, kOutline);
}
void deathMark(DrawNode* d, Vec2 at) {
  const struct {
    Color4B colour;
    float width;
  } strokes[] = {{kOutline, 6}, {kDeath, 3}};
  // Both outline strokes come before both red ones. Drawn stroke by stroke, the second outline
  // would cut through the first red line at the crossing.
  for (const auto& s : strokes) {
    d->drawLine(at + Vec2(-7, -7), at + Vec2(7, 7), s.colour, s.width);
    d->drawLine(at + Vec2(-7, 7), at + Vec2(7, -7), s.colour, s.width);
  }
}

std::string minutesAndSeconds(float seconds) {
  // Rounds to whole seconds before splitting, so 59.6 gives "1:00" and not "0:60"; 125.4 gives
  // "2:05". Negative times become "0:00".
  const int s = std::max(0, int(seconds + 0.5f));
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
  return text;
}

}  // namespace

RecapNode* RecapNode::createRecapNode(const MatchLog& log, engine::Size mapSize,
                                      engine::Texture* ownPicture) {
  return engine::create<RecapNode>(log, mapSize, ownPicture);
}

Vec2 RecapNode::mapPoint(Vec2 at, engine::Size mapSize, Vec2 origin) {
  // One scale serves both axes, taken from the longer side, so distances keep their proportions.
  // On a 4600 x 2300 map k is 230 / 4600 = 0.05, and (2000, 1000) lands 100 right of and 50 above
  // the origin. A map without a size puts each point on the origin instead of dividing by zero.
  const float side = std::max(mapSize.width, mapSize.height);
  const float k = side > 0 ? kMapSide / side : 0;
  return origin + at * k;
}

bool RecapNode::init(const MatchLog& log, engine::Size mapSize, engine::Texture* ownPicture) {
  if (!Node::init()) return false;
  setName("RecapNode");
  setAnchorPoint({0, 0});
  setContentSize({kWidth, kHeight});
  // Readable over whatever part of the battle lies behind the end panel.
  auto* backing = engine::create<DrawNode>();
  // A child of the node itself, not of parts_, because it also has to cover the margin.
  backing->drawSolidRect({0, 0}, {kWidth, kHeight}, kBacking);
  addChild(backing);
  parts_ = engine::create<engine::Node>();
  parts_->setPosition(kMargin, kMargin);
  addChild(parts_);
  addText("ui_recap_title", {0, kInnerHeight}, 18, {0, 1})->setColor({kGold.r, kGold.g, kGold.b});
  drawMap(log, mapSize, ownPicture);
  drawLegend();
  drawTimeline(log);
  return true;
}

engine::Node* RecapNode::addLabel(const std::string& text, Vec2 at, float size, Vec2 anchor,
                                  Color4B color) {
  engine::LabelDesc desc;
  desc.size = size;
  desc.text = text;
  desc.color = color;
  desc.outlineWidth = 1;
  desc.outlineColor = kOutline;
  engine::Label* label = engine::Label::create(desc);
  label->setAnchorPoint(anchor);
  label->setPosition(at);
  // Order 2 keeps words above the marks (1), which in turn lie above the plate and the picture
  // (0).
  parts_->addChild(label, 2);
  return label;
}

engine::Node* RecapNode::addText(const char* key, Vec2 at, float size, Vec2 anchor) {
  return addLabel(DataManager::getInstance()->getStringByName(key), at, size, anchor, kInk);
}

void RecapNode::drawMap(const MatchLog& log, engine::Size mapSize, engine::Texture* ownPicture) {
  const Vec2 origin(0, kMapBottom);
  auto* plate = engine::create<DrawNode>();
  // Three units larger than the picture on each side, so its rim stays visible as a frame.
  plate->drawSolidRect(origin - Vec2(3, 3), origin + Vec2(kMapSide + 3, kMapSide + 3), kPlate);
  parts_->addChild(plate);
  engine::Sprite* picture = ownPicture ? engine::create<engine::Sprite>(ownPicture)
                                       : engine::createSpriteWithFile("little_map.png");
  const engine::Size size = picture->getContentSize();
  // Guards the divisions below. Width and height are scaled separately, so a picture of any size
  // fills the 230 x 230 square exactly.
  if (size.width > 0 && size.height > 0) {
    picture->setAnchorPoint({0, 0});
    picture->setPosition(origin);
    picture->setScale(kMapSide / size.width, kMapSide / size.height);
    parts_->addChild(picture);
  }

  // One node holds all marks of the map, and the order of the calls is the order of layering:
  // circles at the bottom, then the route, the landing, the kills and the death on top.
  auto* marks = engine::create<DrawNode>();
  parts_->addChild(marks, 1);
  auto onMap = [&](Vec2 at) { return mapPoint(at, mapSize, origin); };
  const auto& circles = log.getCircles();
  for (std::size_t i = 0; i < circles.size(); ++i) {
    // The point (1, 0) mapped without an origin yields the map's scale as its x. At a scale of
    // 0.05 a radius of 1000 becomes 50.
    const float r = circles[i].radius * (mapPoint({1, 0}, mapSize, {}).x);
    marks->drawCircle(onMap(circles[i].centre), r, kRing, 64, i + 1 == circles.size() ? 2.5f : 1);
  }
  const auto& route = log.getRoute();
  std::vector<Vec2> line;
  for (const MatchLog::RoutePoint& p : route) line.push_back(onMap(p.at));
  // A line needs two points. A route of a single point still gets its landing mark below, and an
  // empty route gets neither.
  if (line.size() > 1) {
    marks->drawPoly(line, false, kOutline, 4);
    marks->drawPoly(line, false, kRoute, 2);
  }
  if (!line.empty()) landingMark(marks, line.front());
  for (const MatchLog::Kill& k : log.getKills()) killMark(marks, onMap(k.at));
  if (const MatchLog::Death* death = log.getDeath()) deathMark(marks, onMap(death->at));
}

void RecapNode::drawLegend() {
  auto* marks = engine::create<DrawNode>();
  parts_->addChild(marks, 1);
  struct Entry {
    const char* key;
    void (*draw)(DrawNode*, Vec2);
  };
  // The lambdas capture nothing, which is what lets them convert to the plain function pointer in
  // Entry. A new one has to stay that way.
  const Entry entries[] = {
      {"ui_recap_landing", landingMark},
      {"ui_recap_route",
       [](DrawNode* d, Vec2 at) {
         d->drawLine(at - Vec2(8, 0), at + Vec2(8, 0), kOutline, 4);
         d->drawLine(at - Vec2(8, 0), at + Vec2(8, 0), kRoute, 2);
       }},
      {"ui_recap_kill", killMark},
      {"ui_recap_death", deathMark},
      {"ui_recap_circle", [](DrawNode* d, Vec2 at) { d->drawCircle(at, 7, kRing, 24, 2.5f); }},
  };
  // Rows start 12 below the map's top edge, at 318, and go down by 24: 318, 294, 270, 246, 222.
  float y = kMapBottom + kMapSide - 12;
  for (const Entry& e : entries) {
    e.draw(marks, {kLegendX + 9, y});
    addText(e.key, {kLegendX + 22, y}, 13, {0, 0.5f});
    y -= 24;
  }
}

void RecapNode::drawTimeline(const MatchLog& log) {
  // At least one second, so that a log with no time in it still gives an axis with some length.
  const float end = std::max(log.getTime(), 1.0f);
  const PlotAxis time = timeAxis(end, 4);
  // Positions are taken over 352 units and moved 4 to the right, which leaves 4 free at each end
  // of the 360 for line ends and marks.
  auto x = [&](float t) { return plotPosition(t, time, kInnerWidth - 8) + 4; };
  auto* d = engine::create<DrawNode>();
  parts_->addChild(d, 1);

  d->drawLine({x(0), kAxisY}, {x(time.high), kAxisY}, kDim, 1.5f);
  for (float t : time.ticks) {
    d->drawLine({x(t), kAxisY - 3}, {x(t), kAxisY + 3}, kDim, 1.5f);
    // The first label starts at its tick and the last one ends at it, so neither sticks out at the
    // sides; those between are centred.
    const float anchorX = t == time.low ? 0 : t == time.high ? 1 : 0.5f;
    addLabel(minutesAndSeconds(t), {x(t), 0}, 12, {anchorX, 0}, kDim);
  }
  // The end of the match on the axis: the line stops there.
  d->drawLine({x(end), kAxisY - 5}, {x(end), kKillRowY + 8}, kDim, 1);

  // Bars by the largest hit; the row names the whole damage taken.
  int largest = 0, total = 0;
  for (const MatchLog::Hurt& h : log.getHurts()) {
    largest = std::max(largest, h.amount);
    total += h.amount;
  }
  // The upper bound is at least 1, so the scale is not empty when no hit was logged or each was 0.
  const PlotAxis damage{0, float(std::max(largest, 1)), 1, {}};
  for (const MatchLog::Hurt& h : log.getHurts()) {
    // The scale spans 27 units above 17, so the largest hit ends at kBarsTop = 44. Bars begin at
    // 15, which keeps about 2 units visible even for a tiny hit.
    const float top = kAxisY + 3 + plotPosition(float(h.amount), damage, kBarsTop - kAxisY - 3);
    d->drawSolidRect({x(h.time) - 1.5f, kAxisY + 1}, {x(h.time) + 1.5f, top}, kBar);
  }
  DataManager* dm = DataManager::getInstance();
  addLabel(formatText(dm->getStringByName("ui_recap_damage"), total), {0, kBarsTop + 3}, 12, {0, 0},
           kDim);

  for (const MatchLog::Kill& k : log.getKills()) killMark(d, {x(k.time), kKillRowY});
  if (const MatchLog::Death* death = log.getDeath()) deathMark(d, {x(death->time), kKillRowY});
  // Placed at 80, just over the tips of the triangles, which reach 8 above the row, to 78.
  addLabel(dm->getStringByName("ui_recap_kills"), {0, kKillRowY + 10}, 12, {0, 0}, kDim);
}

}  // namespace game
