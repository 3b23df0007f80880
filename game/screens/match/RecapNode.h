// RecapNode: the player's match at a glance, beside the end panel's figures.
//
// Above, the battle map (the minimap's picture) with the player's route as a line, the landing
// as a ring, each kill as a triangle where the victim fell, the death as a cross and every safe
// circle as it was announced as a thin ring (the last one bolder); a legend names each mark.
// Below, a timeline of the match from the descent to the end: kills as triangles on the upper
// row, the damage taken as bars (heights by the largest hit, which the row names) on the lower,
// and a time axis in minutes and seconds. Marks differ by shape, not by colour alone. Texts come
// from the general dictionary ("ui_recap_*"), in the profile's language.
//
//   RecapNode* recap = RecapNode::createRecapNode(layer->getMatchLog(), map->getMapSize(),
//                                                 map->getMinimapPicture(MiniMap::kPictureSide));
//   endPanel->addChild(recap);   // its lower left corner at the node's position
//
// Design units: kWidth x kHeight from the node's position up and to the right, on a dark backing.
// It draws only; the log is read once, at creation. `ownPicture` is a player's map's picture, or
// null for the game's own ("little_map.png").
#pragma once

#include "engine/math/geometry.h"
#include "engine/scene/node.h"
#include "game/world/MatchLog.h"

namespace engine {
class DrawNode;
class Texture;
}  // namespace engine

namespace game {

class RecapNode : public engine::Node {
 public:
  // The whole node, its backing included; the parts lie kMargin inside it.
  static constexpr float kWidth = 372;
  static constexpr float kHeight = 362;
  static constexpr float kMargin = 6;
  static constexpr float kInnerWidth = kWidth - 2 * kMargin;
  static constexpr float kInnerHeight = kHeight - 2 * kMargin;
  static constexpr int kMapSide = 230;

  static RecapNode* createRecapNode(const MatchLog& log, engine::Size mapSize,
                                    engine::Texture* ownPicture);
  bool init(const MatchLog& log, engine::Size mapSize, engine::Texture* ownPicture);

  // A map position on the recap's map, whose lower left corner is at `origin`.
  static engine::Vec2 mapPoint(engine::Vec2 at, engine::Size mapSize, engine::Vec2 origin);

 private:
  void drawMap(const MatchLog& log, engine::Size mapSize, engine::Texture* ownPicture);
  void drawLegend();
  void drawTimeline(const MatchLog& log);
  engine::Node* addText(const char* key, engine::Vec2 at, float size, engine::Vec2 anchor);
  engine::Node* addLabel(const std::string& text, engine::Vec2 at, float size, engine::Vec2 anchor,
                         engine::Color4B color);

  engine::Node* parts_ = nullptr;  // a child: everything but the backing
};

}  // namespace game
