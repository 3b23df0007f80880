// GasLayer: the poison gas on the battle map, as clouds of puffs on a grid of points 500 map
// units apart.
//
// Only the grid points around the player's view are populated, lazily, as the view passes over
// them; a point shows its puffs while it lies outside the gas-free circle and hides them inside.
// The puffs are drawn at low resolution (see kHazeResolution). The battle screen adds the layer
// to the map's dynamic layer (z-order 99) and calls updateGasLayer on frames where some corner of
// the view lies in the gas.
//
//   GasLayer* gas = GasLayer::createGasLayer();
//   map->getDynamicLayer()->addChild(gas, 99);
//   gas->updateGasLayer(playerPos, gasCenter, gasRadius, map->getMapScale());
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/low_resolution_node.h"
#include "engine/scene/sprite.h"

namespace game {

class GasLayer : public engine::LowResolutionNode {
 public:
  static constexpr int kGrid = 20;             // points per axis: map positions 0..9500
  static constexpr float kCell = 500;          // map units between points
  static constexpr uint8_t kHazeOpacity = 60;  // inherited by every puff
  // The layer draws its puffs at this scale (their positions compensate, so they stand at their
  // map points). A puff grows to 20 or 30 times its picture: at full size one puff would cover a
  // dozen grid points and every screen pixel would be painted under some forty of them; at half
  // size the cloud still closes up over points 500 apart and paints a quarter of the pixels.
  static constexpr float kPuffScale = 0.5f;
  // The puffs are soft pictures magnified many times (a texel covers ten pixels at full size):
  // painted into a layer of a third of the frame's resolution and stretched back with filtering,
  // they look the same at a ninth of the painting.
  static constexpr float kHazeResolution = 1.0f / 3;
  using Puffs = engine::RefVector<engine::Sprite>;

  static GasLayer* createGasLayer();
  bool init();
  void initGasLayer();

  // view: the player's position; the circle: the current gas-free circle; mapScale: the camera
  // zoom of the tiled map (the view covers 1400 x 800 design units at scale 1).
  void updateGasLayer(engine::Vec2 view, engine::Vec2 gasCenter, float gasRadius, float mapScale);

  // 1 beyond radius + margin, 2 beyond radius, 0 inside.
  static int judgePosByGas(engine::Vec2 p, engine::Vec2 center, float radius, float margin);
  // Each sprite to the map point p + (a, b), a and b uniform integers in [-50, 50].
  void setSpritesPosition(const Puffs& puffs, engine::Vec2 p);
  void addChildSprites(const Puffs& puffs);
  static void setSpritesVisible(const Puffs& puffs, bool visible);

  // The grid indices the last update processed, in processing order.
  const std::vector<engine::Vec2>& getLastCells() const { return lastCells_; }
  const Puffs& getCell(int i, int j) const { return cells_[i][j]; }

 private:
  Puffs cells_[kGrid][kGrid];
  std::vector<engine::Vec2> lastCells_;
};

}  // namespace game
