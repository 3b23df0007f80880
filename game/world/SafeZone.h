// SafeZone: the safe circles of a match and the gas-free circle that closes in on them.
//
// A match starts with both circles around the whole square map (startOn). Each shrink() draws the
// next safe circle inside the one before (two thirds of its radius; the first inside the circle
// inscribed in the map), five in all, the last a point. The battle screen moves the gas-free
// circle towards the safe one frame by frame (MatchCycle) and reports it with setGasCircle();
// a role outside it is in the gas (DuQi) once the first safe circle is drawn.
//
//   SafeZone zone;
//   zone.startOn(map->getMapSize());
//   if (zone.shrink()) drawCircle(zone.getSafeCenterPoint(), zone.getSafeCenterRadius());
//   bool hurt = zone.isGasOn(mapWidth) && zone.isInGas(role->getPosition());
//
// Map units (the space of the map's dynamic layer). The random draws go through the engine's
// seeded generator, two a shrink. The registry (SpriteManager) owns the match's zone.
#pragma once

#include "engine/math/geometry.h"

namespace game {

class SafeZone {
 public:
  // Safe and gas-free circles around the whole map (half its width x 1.415 from its middle).
  void startOn(engine::Size mapSize);
  // The next stage's safe circle; false (and nothing drawn) once all five are used.
  bool shrink();
  // Whether the first safe circle is drawn on a map this wide: before it, the safe circle is wider
  // than the map and nowhere is gas.
  bool isGasOn(float mapWidth) const { return safeCenterRadius_ < mapWidth / 2; }
  // Whether p lies outside the gas-free circle.
  bool isInGas(engine::Vec2 p) const { return p.distance(gasCenter_) > gasRadius_; }

  engine::Vec2 getSafeCenterPoint() const { return safeCenterPoint_; }
  float getSafeCenterRadius() const { return safeCenterRadius_; }
  void setSafeCircle(engine::Vec2 center, float radius) {
    safeCenterPoint_ = center;
    safeCenterRadius_ = radius;
  }
  // The number of circles drawn so far (0..5; counts on past 5 with each refused shrink).
  int getSafeStage() const { return safeStage_; }
  void setSafeStage(int stage) { safeStage_ = stage; }
  engine::Vec2 getGasCenter() const { return gasCenter_; }
  float getGasRadius() const { return gasRadius_; }
  void setGasCircle(engine::Vec2 center, float radius) {
    gasCenter_ = center;
    gasRadius_ = radius;
  }

 private:
  engine::Vec2 safeCenterPoint_;
  float safeCenterRadius_ = 1;
  engine::Vec2 gasCenter_;
  float gasRadius_ = 1;
  int safeStage_ = 0;
};

}  // namespace game
