// A battle world for the frame benchmarks: roles on the battle map (the player and bots walking,
// steering and shooting), the 38 weapons of the match lying about, bullets kept in flight and, as
// in a match, supply boxes and an air strike dropping a missile every 0.2 s. frame() runs all the
// frame loop runs (actions, every participant's step, timers, the pool); roles are healed after
// each frame so that the population, and with it the work, stays the same.
//
//   bench::BattleFrame battle({.roles = 60, .bullets = 240});
//   if (!battle.setUp()) ...skip...;
//   for (auto _ : state) battle.frame();
//   battle.tearDown();
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/base/clock.h"
#include "engine/base/director.h"
#include "engine/base/ref.h"
#include "engine/platform/device.h"
#include "engine/platform/headless_view.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/storage/settings_store.h"
#include "game/actors/BaseBullet.h"
#include "game/actors/RoleSprite.h"
#include "game/app/GameApplication.h"
#include "game/data/DataManager.h"
#include "game/kit/Random.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"

namespace bench {

using engine::Vec2;
using game::RoleSprite;

constexpr float kDt = 1.0f / 60;
constexpr int kWeapons[3] = {1002, 1003, 1005};
constexpr int kUnkillable = 1 << 24;  // health points

// What the scene holds; the defaults are a match's landing.
struct BattleShape {
  int roles = 30;
  std::size_t bullets = 120;  // kept in flight at the start of each frame
  // The bots stand within this many map units of the player on each axis: the default is a
  // match's landing (around the player, within a screen or two).
  float spread = 900;
  bool playerAtCentre = false;  // else where the player role starts
  bool boxesAndStrikes = true;  // ten supply boxes and a missile every 0.2 s
  // Every role gets health no frame's bullets can take, and a bot that walked out of the square
  // of the spread around the start comes back at a random point of it: the population and its
  // density stay what they were (else roles die within a frame despite the healing, the bots of
  // a small square spread over the map, and the frame gets cheaper the longer it runs).
  bool keepDensity = false;
};

class BattleFrame {
 public:
  explicit BattleFrame(BattleShape shape = {}) : shape_(shape) {}

  bool setUp() {
    profile_ = std::filesystem::temp_directory_path() / "stormcircuit_battle_bench";
    std::filesystem::create_directories(profile_);
    setenv("XDG_DATA_HOME", profile_.c_str(), 1);
    engine::setClockOverride(1798761600);
    engine::setLanguageCode("en");
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(STORMCIRCUIT_DEFAULT_RES);
    files.setSearchPaths(game::GameApplication::searchPathsFor("en"));
    if (!files.isFileExist("map/fight.tmx")) return false;
    engine::SettingsStore::getInstance().open(profile_.string());
    engine::AudioEngine::useSilentBackend();
    view_ = engine::HeadlessView::create({1136, 640});
    engine::Director::getInstance()->setView(view_.get());
    game::GameApplication::applyResolutionPolicy();
    for (const char* sheet : {"plist/ui_bullet.plist", "plist/comm.plist", "map/dynamic.plist"})
      engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    game::DataManager::getInstance()->loadData();
    std::srand(20261224);

    auto* scene = engine::create<engine::Scene>();
    engine::Director::getInstance()->runWithScene(scene);
    world_ = game::SpriteManager::getInstance();
    world_->clearAllData();
    world_->clearPlayerInfo();
    map_ = game::GameMap::createGameMap(2);
    if (!map_) return false;
    scene->addChild(map_);

    RoleSprite* player = world_->initPlayerRole();
    const engine::Size mapSize = map_->getMapSize();
    const Vec2 start = shape_.playerAtCentre ? Vec2(mapSize.width / 2, mapSize.height / 2)
                                             : player->getPosition();
    player->setPositionAndZOrder(world_->getBearestPoint(start));
    centre_ = player->getPosition();
    arm(player, 1003);
    player->attack(0);
    player->setIsAutoAim(true);
    roles_.push_back(player);
    for (int i = 1; i < shape_.roles; ++i) {
      RoleSprite* bot = world_->addRole();
      const float s = shape_.spread;
      const Vec2 p = player->getPosition() + Vec2(float((2 * game::randomUnit() - 1) * s),
                                                  float((2 * game::randomUnit() - 1) * s));
      bot->setPositionAndZOrder(world_->getBearestPoint(p));
      bot->setMoveDirection(float(game::randomUnit() * 2 * engine::kPi));
      arm(bot, kWeapons[i % 3]);
      roles_.push_back(bot);
    }
    if (shape_.keepDensity) {
      for (const auto& role : roles_) {
        role->setMaxHp(kUnkillable);
        role->setCurrHp(kUnkillable);
      }
    }
    map_->createGun();
    if (shape_.boxesAndStrikes) world_->createBoxs(10);
    // Settle: the first frames place the entries and start every action.
    for (int i = 0; i < 120; ++i) frame();
    return true;
  }

  void tearDown() {
    extra_.clear();
    roles_.clear();
    world_->clearAllData();
    game::SpriteManager::destroyInstance();
    game::DataManager::destroyInstance();
    engine::Director::destroyInstance();
    engine::SettingsStore::getInstance().close();
    engine::clearClockOverride();
    std::error_code ignored;
    std::filesystem::remove_all(profile_, ignored);
  }

  // One frame of the match, plus what keeps the scene in its steady state.
  void frame() {
    topUpBullets();
    strikeTimer_ -= kDt;
    if (shape_.boxesAndStrikes && strikeTimer_ <= 0) {
      strikeTimer_ = 0.2f;
      const RoleSprite* near = roles_[std::size_t(game::randomIndex(int(roles_.size())))].get();
      world_->createOneBoom(near->getPosition() + Vec2(float((2 * game::randomUnit() - 1) * 400),
                                                       float((2 * game::randomUnit() - 1) * 400)));
    }
    engine::Director::getInstance()->mainLoop(kDt);
    for (const auto& role : roles_) {
      if (role->getIsAlive()) role->setCurrHpDelay(float(role->getMaxHp()));
    }
    if (shape_.keepDensity) keepInside();
  }

  // Roles alive now.
  int rolesAlive() const {
    int alive = 0;
    for (const auto& role : roles_) alive += role->getIsAlive() ? 1 : 0;
    return alive;
  }
  // Bullets in flight at the start of a frame, on average.
  double bulletsInFlight() const { return samples_ ? bulletsSeen_ / double(samples_) : 0; }

 private:
  void arm(RoleSprite* role, int weaponId) {
    role->pickupWeaponByWeaponInfo(
        game::DataManager::getInstance()->getWeaponInformationByWeaponId(weaponId),
        role->getPosition());
  }
  void keepInside() {
    const float s = shape_.spread;
    for (std::size_t i = 1; i < roles_.size(); ++i) {
      const Vec2 d = roles_[i]->getPosition() - centre_;
      if (std::abs(d.x) <= s && std::abs(d.y) <= s) continue;
      const Vec2 p = centre_ + Vec2(float((2 * game::randomUnit() - 1) * s),
                                    float((2 * game::randomUnit() - 1) * s));
      roles_[i]->setPositionAndZOrder(world_->getBearestPoint(p));
    }
  }
  // The bots with a target in reach fire on their own; random roles fire in random directions
  // until the wanted number of bullets is in flight, as a busier fight would have. The bullets of the bots
  // are counted every half second only: listing the map's children sorts them by depth, work a
  // frame without drawing never does.
  void topUpBullets() {
    std::size_t kept = 0;
    for (const auto& b : extra_) {
      if (!b->getIsDestroied() && b->getParent()) extra_[kept++] = b;
    }
    extra_.resize(kept);
    if (framesSeen_++ % 30 == 0) {
      std::size_t flying = 0;
      for (engine::Node* child : map_->getDynamicLayer()->getChildren()) {
        auto* b = dynamic_cast<game::BaseBullet*>(child);
        if (b && !b->getIsDestroied()) ++flying;
      }
      botsOwn_ = flying - std::min(flying, extra_.size());
      bulletsSeen_ += double(flying);
      ++samples_;
    }
    const std::size_t wanted = shape_.bullets - std::min(shape_.bullets, botsOwn_);
    while (extra_.size() < wanted) {
      RoleSprite* shooter = roles_[std::size_t(game::randomIndex(int(roles_.size())))].get();
      const int kind = kWeapons[game::randomIndex(3)] + 1000;
      game::BaseBullet* b = world_->createBaseBullet(kind, shooter, 600, 600,
                                                     float(game::randomUnit() * 2 * engine::kPi),
                                                     shooter->getPosition() + Vec2(0, 40));
      if (!b) break;
      extra_.push_back(b);
    }
  }

  BattleShape shape_;
  Vec2 centre_;  // where the player started
  std::filesystem::path profile_;
  std::unique_ptr<engine::HeadlessView> view_;
  game::SpriteManager* world_ = nullptr;
  game::GameMap* map_ = nullptr;
  std::vector<engine::RefPtr<RoleSprite>> roles_;
  std::vector<engine::RefPtr<game::BaseBullet>> extra_;  // the bullets fired by the bench
  std::size_t botsOwn_ = 0;
  double bulletsSeen_ = 0;
  long samples_ = 0;
  long framesSeen_ = 0;
  float strikeTimer_ = 0;
};

}  // namespace bench
