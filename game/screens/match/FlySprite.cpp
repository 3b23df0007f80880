/*
 * Drops a parachutist onto the map, the player's or a bot's, with one height value that drives
 * scale, map zoom, clouds and landing. update() lowers the height; for the player it also zooms
 * the map and, at height 0, ends the wind and starts the battle. The player moves by move(), in
 * the direction set from outside, while a bot is carried by an action from moveToPos().
 */
#include "game/screens/match/FlySprite.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/actions/interval.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/tilemap/tmx_map.h"
#include "game/data/DataManager.h"
#include "game/kit/Random.h"
#include "game/kit/SceneManager.h"
#include "game/kit/SoundManager.h"
#include "game/screens/match/PlayerMarker.h"
#include "game/world/GameMap.h"
#include "game/world/ZhangaiRect.h"

namespace game {
namespace {

// The player's marker round the parachutist (its own units, before the fall's scale).
constexpr float kMarkerRadius = 55;
constexpr float kMarkerArrowHeight = 210;  // over the canopy

}  // namespace

// A failure before autorelease() deletes the object by hand; after it the pool owns the object, so
// a caller that keeps it must retain it or add it to a parent.
FlySprite* FlySprite::createFlySprite(GameMap* map, bool bot) {
  auto* fly = new (std::nothrow) FlySprite();
  if (!fly || !fly->init() || !fly->initFlySprite(map, bot)) {
    delete fly;
    return nullptr;
  }
  fly->autorelease();
  return fly;
}

bool FlySprite::initFlySprite(GameMap* map, bool bot) {
  isMove_ = false;
  isAI_ = bot;
  map_ = map;
  direction_ = 0;
  mapZoom_ = 0.8f;
  ownScale_ = 1.0f;
  height_ = maxHeight_ = 100;
  descentSpeed_ = 10;
  cloudOn_ = false;
  cloudTime_ = 0;
  windSoundId_ = 0;
  skeleton_ = engine::SkeletonAnimation::createWithData(
      DataManager::getInstance()->getCachedSkeletonData("skeleton"));
  if (skeleton_) {
    skeleton_->setAnimation(0, "jumping", true);
    addChild(skeleton_);
  }
  if (!bot) {
    // Told apart from the bots' parachutists falling round it.
    addChild(PlayerMarker::createPlayerMarker(kMarkerRadius, kMarkerArrowHeight), -1);
    SoundManager* sound = SoundManager::getInstance();
    sound->playEffectMusic("skydivingBegin.mp3", false);
    // The wind loops, so its id is kept for the landing or onExit() to stop it.
    windSoundId_ = sound->playEffectMusic("skydivingWind.mp3", true);
    initCloud();
  }
  scheduleUpdate();
  return true;
}

void FlySprite::moveToPos(engine::Vec2 target) {
  const float dx = float((2 * randomUnit() - 1) * 1000);
  const float dy = float((2 * randomUnit() - 1) * 1000);
  const engine::Vec2 from = target + engine::Vec2(dx, dy);
  setPosition(from);
  // Distance over speed keeps the glide at 150 units a second. The farthest start, 1414 units off,
  // takes 9.4 s, less than the 10 s fall.
  runAction(engine::MoveTo::create(from.distance(target) / kBotGlideSpeed, target));
}

void FlySprite::update(float dt) {
  if (landed_) return;
  if (isMove_) move(dt);
  height_ = std::max(0.f, height_ - descentSpeed_ * dt);
  ownScale_ = height_ / maxHeight_ + 0.8f;
  setScale(ownScale_);
  if (!isAI_) {
    // At height 50 the parachutist's scale is 1.3 and the map's zoom 0.8 / 1.5 = 0.53.
    mapZoom_ = 0.8f / (height_ / maxHeight_ + 1);
    if (map_) map_->setMapScale(mapZoom_);
    if (height_ <= 0) {
      // Set before startGame(), so that neither a further update() nor onExit() handles the
      // landing or the wind again.
      landed_ = true;
      SoundManager* sound = SoundManager::getInstance();
      sound->stopEffectMusic(windSoundId_);
      windSoundId_ = 0;
      sound->playEffectMusic("skydivingToGround.mp3", false);
      unscheduleUpdate();
      SceneManager::getInstance()->startGame();
      return;
    }
  }
  if (cloudOn_) {
    cloudTime_ -= dt;
    if (cloudTime_ <= 0) addCloud();
  }
}

void FlySprite::onExit() {
  if (!isAI_ && !landed_ && windSoundId_)
    SoundManager::getInstance()->stopEffectMusic(windSoundId_);
  windSoundId_ = 0;
  Node::onExit();
}

void FlySprite::move(float dt) {
  engine::Vec2 step(std::cos(direction_) * kSteerSpeed * dt,
                    std::sin(direction_) * kSteerSpeed * dt);
  const engine::Vec2 p = getPosition();
  const engine::Size size = map_ ? map_->getMapSize() : engine::Size();
  // Only a step that goes further into the edge band is dropped: a parachutist that starts in
  // the band (a jump point near the map's border) can still steer back towards the middle.
  auto outward = [](float from, float delta, float extent) {
    const float to = from + delta;
    // On a map 10000 wide the band starts at 1356 and 8644: from x = 1300 a step of -2 is dropped,
    // one of +2 passes. The axes are tested apart, so a slanting course slides along the edge.
    return (to <= kEdgeBand && delta < 0) || (to >= extent - kEdgeBand && delta > 0);
  };
  if (outward(p.x, step.x, size.width)) step.x = 0;
  if (outward(p.y, step.y, size.height)) step.y = 0;
  if (!isAI_ && map_) map_->setCameraFocus(p);
  setPosition(p + step);
  if (step.x == 0 && step.y == 0) isMove_ = false;
}

void FlySprite::initCloud() {
  cloud_ = engine::create<engine::Node>();
  // GameLayer::startGame() finds the container by this name to remove it.
  cloud_->setName("Cloud");
  if (map_ && map_->getDynamicLayer()) map_->getDynamicLayer()->addChild(cloud_.get());
  cloudOn_ = true;
  cloudTime_ = float(0.5 + 0.5 * randomUnit());
}

void FlySprite::addCloud() {
  // Clouds stop for about the last 2.5 s of the fall; the first call at or below this height
  // removes the container with the clouds in it.
  if (height_ > 25) {
    engine::SkeletonData* data = DataManager::getInstance()->getCachedSkeletonData("cloud");
    for (int i = 1; i <= 4; ++i) {
      auto* cloud = engine::SkeletonAnimation::createWithData(data);
      if (!cloud) continue;
      cloud->setScale(8);
      cloud->setAnimation(0, "animation" + std::to_string(i), true);
      cloud->setPosition(getPosition());
      if (cloud_) cloud_->addChild(cloud);
    }
    cloudTime_ = float(1.1 + 0.2 * randomUnit());
    return;
  }
  cloudOn_ = false;
  if (cloud_) cloud_->removeFromParentAndCleanup(true);
  cloud_ = nullptr;
  cloudTime_ = 0;
}

}  // namespace game
