/*
 * Builds a box from a disc, a chest and a radial timer, and runs one opening at a time on it.
 * openBox starts the timer's action, which ends in completeOpening. That either has SpriteManager
 * grant the reward and remove the box, or falls back to stopOpenBox when the opener is gone or
 * dead. Each way out clears the role's newOpenBox link only while it still names this box.
 */
#include "game/actors/BoxSprite.h"

#include <new>

#include "engine/actions/actions.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"
#include "game/actors/RoleSprite.h"
#include "game/kit/Random.h"
#include "game/kit/SoundManager.h"
#include "game/world/FarCulling.h"
#include "game/world/SpriteManager.h"

namespace game {
namespace {
engine::Sprite* frameSprite(const char* name) {
  return engine::create<engine::Sprite>(
      engine::SpriteFrameCache::getInstance().getSpriteFrameOrPlaceholder(name));
}
}  // namespace

BoxSprite* BoxSprite::createBoxSprite(engine::Vec2 position) {
  auto* box = new (std::nothrow) BoxSprite();
  if (box && box->init() && box->initBoxSprite(position)) {
    box->autorelease();
    return box;
  }
  delete box;
  return nullptr;
}

BoxSprite::BoxSprite() = default;

BoxSprite::~BoxSprite() {
  // The box retains its opener, so the role can still be read here.
  if (openRole_ && openRole_->getNewOpenBox() == this) openRole_->setNewOpenBox(nullptr);
}

bool BoxSprite::initBoxSprite(engine::Vec2 position) {
  openRole_ = nullptr;
  cullTime_ = 0;
  engine::Sprite* ring = frameSprite("open_bg.png");
  engine::Sprite* chest = frameSprite("item_box.png");
  openTimer_ = engine::create<engine::ProgressTimer>(frameSprite("open_timer.png"));
  // On false, createBoxSprite deletes the half-built box and returns null.
  if (!ring || !chest || !openTimer_) return false;
  ring->setScale(1.7f);
  addChild(ring);
  openTimer_->setType(engine::ProgressType::Radial);
  openTimer_->setMidpoint({0.5f, 0.5f});
  openTimer_->setPercentage(0);
  openTimer_->setRotation(180);
  chest->setAnchorPoint({0.5f, 0.5f});
  addChild(chest);
  // The ring runs over the chest: under it, the chest would hide all but its rim. It takes the
  // backing disc's scale so that it lies on the disc's groove.
  openTimer_->setScale(1.7f);
  addChild(openTimer_, 1);
  isOpenIng_ = false;
  openTime_ = kOpenTime;
  // The node draws nothing itself, so it takes its size from the chest.
  setContentSize(chest->getContentSize());
  setPosition(position);
  boxPos_ = position;
  setFXNode(this, kTypeBox, 1);
  scheduleUpdate();
  return true;
}

RoleSprite* BoxSprite::getOpenRole() const {
  return openRole_.get();
}

void BoxSprite::setOpenRole(RoleSprite* role) {
  openRole_ = role;
}

void BoxSprite::openBox(RoleSprite* role) {
  if (!role || isOpenIng_) return;
  openRole_ = role;
  isOpenIng_ = true;
  // Only the player's opening is heard. The id is kept so that stopOpenBox can cut the sound
  // short; a bot's opening leaves it at -1.
  if (!role->getIsAI())
    openSoundId_ = SoundManager::getInstance()->playEffectMusic("opening.mp3", false);
  openTimer_->stopAllActions();
  openTimer_->setPercentage(0);
  openTimer_->runAction(
      engine::Sequence::create({engine::ProgressTo::create(openTime_, 100),
                                engine::CallFunc::create([this] { completeOpening(); })}));
}

void BoxSprite::completeOpening() {
  engine::RefPtr<BoxSprite> keep(this);  // the registry lets go of the box below
  // A second reference keeps the opener valid through the calls below, even if openRole_ changes.
  engine::RefPtr<RoleSprite> opener = openRole_;
  if (!opener || !opener->getIsAlive()) {
    stopOpenBox();
    return;
  }
  isOpenIng_ = false;
  SoundManager* sound = SoundManager::getInstance();
  if (opener->getIsAI()) {
    opener->setIsCanFindBox(true);
    // 3 is BotState::Roaming: the bot is free again and may look for its next box.
    opener->setRoleAIStatus(3);
    opener->changeAction(2);
  } else {
    sound->playEffectMusic("open.mp3", false);
  }
  SpriteManager* sm = SpriteManager::getInstance();
  sm->openBox(opener.get());
  if (opener->getNewOpenBox() == this) opener->setNewOpenBox(nullptr);
  sm->removeBoxSprite(this);
}

void BoxSprite::stopOpenBox() {
  isOpenIng_ = false;
  openTimer_->stopAllActions();
  openTimer_->setPercentage(0);
  if (openSoundId_ != -1) {
    SoundManager::getInstance()->stopEffectMusic(openSoundId_);
    openSoundId_ = -1;
  }
  // Only this box's link: the last opener may be opening another box by now.
  if (openRole_ && openRole_->getNewOpenBox() == this) openRole_->setNewOpenBox(nullptr);
}

void BoxSprite::update(float dt) {
  cullTime_ += dt;
  // The limit is drawn anew each frame, so a check comes after 1 s at the earliest and by the
  // first frame past 2 s at the latest. Boxes made together therefore spread their checks over
  // different frames.
  if (cullTime_ < 1 + randomUnit()) return;
  cullTime_ = 0;
  cullFarFromPlayer(this, boxPos_);
}

}  // namespace game
