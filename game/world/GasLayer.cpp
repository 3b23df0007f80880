/*
 * Keeps clouds of gas sprites on the grid points around the view. Each update turns the view into
 * a range of grid indices, refills the cells that are empty or were outside the previous range,
 * and shows or hides each cell in range by its distance from the circle's centre. The cells of one
 * update are what the next compares against.
 */
#include "game/world/GasLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/math/random.h"
#include "game/world/SpriteManager.h"

namespace game {

GasLayer* GasLayer::createGasLayer() {
  return engine::create<GasLayer>();
}

bool GasLayer::init() {
  // Each point of the view still lies under several puffs: the layer's opacity, which every puff
  // inherits, keeps their sum a haze through which the ground shows instead of a solid wall.
  setOpacity(kHazeOpacity);
  setScale(kPuffScale);
  setResolutionScale(kHazeResolution);
  initGasLayer();
  return true;
}

void GasLayer::initGasLayer() {
  lastCells_.clear();
  for (auto& row : cells_)
    for (Puffs& puffs : row) puffs.clear();
}

int GasLayer::judgePosByGas(engine::Vec2 p, engine::Vec2 center, float radius, float margin) {
  const float d = (p - center).length();
  if (d > radius + margin) return 1;
  if (d > radius) return 2;
  return 0;
}

void GasLayer::setSpritesPosition(const Puffs& puffs, engine::Vec2 p) {
  for (engine::Sprite* s : puffs) {
    const int a = engine::random::intRange(-50, 50);
    const int b = engine::random::intRange(-50, 50);
    // The layer's own scale of 0.5 shrinks child positions too, so 1020 is stored as 2040 to
    // appear at 1020.
    s->setPosition((p.x + a) / kPuffScale, (p.y + b) / kPuffScale);
  }
}

void GasLayer::addChildSprites(const Puffs& puffs) {
  for (engine::Sprite* s : puffs) addChild(s);
}

void GasLayer::setSpritesVisible(const Puffs& puffs, bool visible) {
  for (engine::Sprite* s : puffs) s->setVisible(visible);
}

void GasLayer::updateGasLayer(engine::Vec2 view, engine::Vec2 gasCenter, float gasRadius,
                              float mapScale) {
  engine::Vec2 first, last;
  if (!lastCells_.empty()) {
    // Cells are pushed with i outside and j inside, so front and back are the lowest and highest
    // corners of the previous range.
    first = lastCells_.front();
    last = lastCells_.back();
  }
  lastCells_.clear();
  if (!(mapScale > 0)) return;

  const float width = 1400 / mapScale, height = 800 / mapScale;
  const float left = view.x - width / 2, right = left + width;
  const float bottom = view.y - height / 2, top = bottom + height;
  auto startOf = [](float low) { return std::max(int(std::ceil(low / kCell)), 1); };
  auto endOf = [](float high) {
    return std::floor(high / kCell) > 2 ? int(std::ceil(high / kCell)) : 2;
  };
  // Bounds count from 1 and the loops subtract 1: at scale 1 with view.x 5000, the edges 4300 and
  // 5700 give 9 and 12, so columns 8 to 11, points 4000 to 5500.
  const int iStart = startOf(left), iEnd = endOf(right);
  const int jStart = startOf(bottom), jEnd = endOf(top);
  if (iStart > iEnd || iStart > kGrid || jStart > jEnd || jStart > kGrid) return;

  SpriteManager* world = SpriteManager::getInstance();
  for (int i = iStart - 1; i <= std::min(iEnd, kGrid) - 1; ++i) {
    for (int j = jStart - 1; j <= std::min(jEnd, kGrid) - 1; ++j) {
      lastCells_.push_back(engine::Vec2(float(i), float(j)));
      Puffs& puffs = cells_[i][j];
      const bool isNew = i < first.x || i > last.x || j < first.y || j > last.y;
      const engine::Vec2 point(i * kCell, j * kCell);
      if (isNew || puffs.empty()) {
        // The old puffs must leave the layer before the cell's list is replaced, or they would
        // stay on as children.
        for (engine::Sprite* s : puffs) s->removeFromParent();
        puffs = world->getGasSprite();
        setSpritesPosition(puffs, point);
        addChildSprites(puffs);
      }
      setSpritesVisible(puffs, judgePosByGas(point, gasCenter, gasRadius, 500) != 0);
    }
  }
}

}  // namespace game
