// Boxes, pickups and air strikes: the things that appear on the map during a match.
#include <vector>

#include "engine/actions/actions.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/actors/BoxSprite.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/RoleSprite.h"
#include "game/data/DataManager.h"
#include "game/kit/ContentRecords.h"
#include "game/kit/MatchEvents.h"
#include "game/kit/Random.h"
#include "game/kit/SoundManager.h"
#include "game/kit/TipKind.h"
#include "game/kit/UIUtils.h"
#include "game/world/Flashes.h"
#include "game/world/GameMap.h"
#include "game/world/MiniMap.h"
#include "game/world/SpriteManager.h"
#include "game/world/UpgradeOffer.h"
#include "game/world/ZhangaiRect.h"

namespace game {
namespace {

using engine::Vec2;

constexpr int kTopLevel = 5;
constexpr int kAttributeKinds = 4;
constexpr Vec2 kMissileStart{30, 300};
constexpr float kMissileFall = 0.4f;  // seconds
constexpr float kBlastRadius = 200;
constexpr int kBlastDamage = 500;
constexpr float kEffectViewMargin = 100;
// A box position is drawn until one is free. A circle without any free point (a point-sized last
// circle inside a wall) gives up after this many draws and takes the nearest point beside the wall.
constexpr int kBoxPositionDraws = 1000;

}  // namespace

void SpriteManager::createBoxs(int count) {
  while (!boxes_.empty()) removeBoxSprite(boxes_.back());
  // A box's tag names its minimap marker: 0.. in the order of this wave.
  int tag = 0;
  for (int i = 0; i < count; ++i) {
    BoxSprite* box = BoxSprite::createBoxSprite(getRandomBoxPos());
    if (!box) continue;
    boxes_.pushBack(box);
    box->setTag(tag);
    if (minimap_) minimap_->createBoxSpriteMini(box->getPosition(), tag);
    ++tag;
    if (roleMap_) roleMap_->getDynamicLayer()->addChild(box);
  }
}

Vec2 SpriteManager::getRandomBoxPos() {
  const Vec2 m = safeZone_.getSafeCenterPoint();
  const float radius = safeZone_.getSafeCenterRadius();
  for (int draw = 0; draw < kBoxPositionDraws; ++draw) {
    const float x = float(m.x - radius + randomUnit() * 2 * radius);
    const float y = float(m.y - radius + randomUnit() * 2 * radius);
    const Vec2 p(x, y);
    if (!spawnArea_.contains(p)) continue;
    if (p.distance(m) >= radius) continue;
    if (insideAny(zhangaiRects_, p) || insideAny(grassRects_, p)) continue;
    return p;
  }
  return getBearestPoint(m);
}

void SpriteManager::removeBoxSprite(BoxSprite* box) {
  if (!box) return;
  engine::RefPtr<BoxSprite> keep(box);
  if (minimap_) minimap_->removeBoxSpriteMini(box->getTag());
  box->stopOpenBox();
  boxes_.eraseObject(box);
  // Bots walking to this box would otherwise walk on to nothing: they choose again.
  for (RoleSprite* role : roles_) {
    if (role->getTargetBox() != box) continue;
    role->setTargetBox(nullptr);
    if (role->getRoleAIStatus() == BotState::GoingToBox) role->setRoleAIStatus(BotState::Roaming);
    role->setIsCanFindBox(true);
  }
  box->destroyFXNode();
  box->removeFromParent();
}

void SpriteManager::openBox(RoleSprite* role) {
  if (!role) return;
  if (role->getIsAI()) {
    role->upgrade(randomIndex(kAttributeKinds) + 1, 1);
    return;
  }
  const std::vector<AttData> offer = makeUpgradeOffer(role->getAttLv());
  if (!offer.empty()) matchEvents().showUpgrade(offer);
}

// attLv must hold four levels, with attribute kind k + 1 at index k. At most three choices come
// back: with nothing maxed one attribute is left out at random, otherwise the maxed ones are left
// out. Levels {5, 2, 0, 1} offer kinds 2, 3 and 4 at levels 3, 1 and 2; four maxed attributes give
// an empty list.
std::vector<AttData> makeUpgradeOffer(const int* attLv) {
  int maxed = 0;
  for (int k = 0; k < kAttributeKinds; ++k) {
    if (attLv[k] >= kTopLevel) ++maxed;
  }
  std::vector<AttData> offer;
  if (maxed == kAttributeKinds) return offer;
  const int leftOut = maxed == 0 ? randomIndex(kAttributeKinds) : -1;
  for (int k = 0; k < kAttributeKinds; ++k) {
    if (attLv[k] >= kTopLevel || k == leftOut) continue;
    const int next = attLv[k] + 1;
    offer.push_back({k + 1, next, DataManager::getAttNumByAttType(k + 1, next)});
  }
  return offer;
}

ItemSprite* SpriteManager::createItemSprite(int kind, Vec2 pos, int level) {
  ItemSprite* item = ItemSprite::createItemSprite(kind, pos, level);
  if (item) pickups_.add(item, Pickups::isAttributeKind(kind));
  return item;
}

ItemSprite* SpriteManager::createItemSpriteByWeaponInfo(const WeaponInformation& info, Vec2 pos) {
  ItemSprite* item = ItemSprite::createWeaponItemSpriteByWeaponInfo(info, pos);
  if (item) pickups_.add(item, false);
  return item;
}

void SpriteManager::createOneBoom(Vec2 p) {
  if (!roleMap_) return;
  engine::Node* layer = roleMap_->getDynamicLayer();
  // Without its skeleton the missile is an empty node: the strike still falls and hurts.
  engine::Node* missile = nullptr;
  if (auto* skeleton = engine::SkeletonAnimation::createWithData(
          DataManager::getInstance()->getCachedSkeletonData("missile"))) {
    skeleton->setAnimation(0, "animation", true);
    missile = skeleton;
  } else {
    missile = engine::create<engine::Node>();
  }
  missile->setPosition(p + kMissileStart);
  missile->setScale(3);
  missile->setRotation(100);
  layer->addChild(missile, UIUtils::getZOrderByYAxis(int(p.y)));
  // The missile's parent is the dynamic layer until it lands; a map taken away meanwhile stops
  // the missile's actions, so the blast never lands on a map that is gone.
  auto land = engine::CallFuncN::create([p](engine::Node* self) {
    SpriteManager* world = SpriteManager::getInstance();
    if (auto* blast = engine::SkeletonAnimation::createWithData(
            DataManager::getInstance()->getCachedSkeletonData("boomEffect"))) {
      blast->setScale(2);
      blast->setPosition(p);
      blast->setAnimation(0, "boom1", false);
      // Reduced flashing: no saturated red burst, and the white flash within the limit.
      if (flashes::reduced()) blast->setSlotHidden("fire", true);
      if (!flashes::mayFlash()) blast->setSlotHidden("flash", true);
      blast->setEventListener([blast](int, const std::string& event) {
        if (event == "runFinished") blast->removeFromParent();
      });
      self->getParent()->addChild(blast);
    }
    if (world->checkIsCanPlayEffect(p)) {
      SoundManager::getInstance()->playEffectMusic("boom.mp3", false);
    }
    world->checkBoom(p, kBlastRadius);
  });
  missile->runAction(
      engine::Sequence::create({engine::MoveBy::create(kMissileFall, kMissileStart * -1), land,
                                engine::RemoveSelf::create()}));
}

void SpriteManager::checkBoom(Vec2 p, float radius) {
  for (std::size_t i = 0; i < roles_.size(); ++i) {
    RoleSprite* role = roles_[i];
    if (!role->getIsAlive() || role->getPosition().distance(p) >= radius) continue;
    if (hurtRole(role, kBlastDamage, nullptr, DeathCause::Strike)) {
      roleDeadByHazard(role, Tip::StrikeDeath);
      return;
    }
  }
}

bool SpriteManager::checkIsCanPlayEffect(Vec2 p) const {
  if (!hasViewPoint_ && (!playerRole_ || !playerRole_->getIsAlive())) return false;
  const Vec2 at = hasViewPoint_ ? viewPoint_ : playerRole_->getPosition();
  const engine::Rect view(at.x - visibleSize_.width / 2 - kEffectViewMargin,
                          at.y - visibleSize_.height / 2 - kEffectViewMargin,
                          visibleSize_.width + 2 * kEffectViewMargin,
                          visibleSize_.height + 2 * kEffectViewMargin);
  return view.containsPoint(p);
}

engine::Sprite* SpriteManager::createFlash(Vec2 p) {
  if (!flashes::mayFlash()) return nullptr;
  auto* flash = engine::create<engine::Sprite>(
      engine::SpriteFrameCache::getInstance().getSpriteFrameOrPlaceholder("flash.png"));
  if (!flash) return nullptr;
  flash->setPosition(p);
  flash->setScale(0);
  flash->runAction(engine::Sequence::create(
      {engine::ScaleTo::create(0.1f, 1), engine::RotateBy::create(0.5f, 360),
       engine::ScaleTo::create(0.1f, 0), engine::RemoveSelf::create()}));
  return flash;
}

}  // namespace game
