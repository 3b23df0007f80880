/*
 * Runs the waiting room as two phases inside one update. init clears the shared world, then makes
 * the map, the player and the first bots, in that order. While isWaiting_ holds, a timer adds bots
 * one by one; at kFullBots the same tickTime_ and dotStep_ turn from dot animation to countdown,
 * and at zero isLeaving_ stops the updates and the plane layer is added. Button and pickup
 * handlers act on player_ and pickup_, and layoutPanel places the HUD anew when the language or
 * the interface scale changes.
 */
#include "game/screens/match/PrepareLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/actions/composite.h"
#include "engine/actions/ease.h"
#include "engine/actions/instant.h"
#include "engine/actions/interval.h"
#include "engine/base/director.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/RoleSprite.h"
#include "game/actors/WeaponSprite.h"
#include "game/data/DataManager.h"
#include "game/data/Settings.h"
#include "game/kit/AdsUtils.h"
#include "game/kit/Random.h"
#include "game/kit/SceneManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/Trace.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/JoyStick.h"
#include "game/screens/match/KeyCap.h"
#include "game/screens/match/KeyHint.h"
#include "game/screens/match/PlaneLayer.h"
#include "game/screens/match/PlayerMarker.h"
#include "game/screens/meta/MainLayer.h"
#include "game/world/GameMap.h"
#include "game/world/Heading.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"

namespace game {

using engine::Vec2;
using engine::ui::Button;
using engine::ui::TextureResType;

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kDotStepSeconds = 0.2f;
constexpr float kKeyHintSeconds = 12;
constexpr float kCountdownScale = 0.45f;
constexpr float kCountdownGap = 12;  // design units between the notice and its digit
constexpr float kWaitDotsGap = 24;   // design units between the notice and its first dot

// Where a node's picture ends on the right, in its parent's coordinates.
float rightEdge(const engine::Node* node) {
  // The part of the width beyond the anchor, scaled: a node at x 200, 100 wide, anchored at 0.5
  // and scaled by 0.5 ends at 225. Two edges compare only between nodes of one parent.
  return node->getPositionX() +
         node->getContentSize().width * (1 - node->getAnchorPoint().x) * node->getScaleX();
}
float leftEdge(const engine::Node* node) {
  return node->getPositionX() -
         node->getContentSize().width * node->getAnchorPoint().x * node->getScaleX();
}
// The player's marker: the ring round the feet and the arrow's tip over the name.
constexpr float kMarkerRadius = 40;
constexpr float kMarkerArrowHeight = 185;

}  // namespace

PrepareLayer* PrepareLayer::createLayer() {
  return createNamedLayer<PrepareLayer>("PrepareLayer");
}

engine::Scene* PrepareLayer::createScene() {
  return UIUtils::createScene(createLayer());
}

PrepareLayer::~PrepareLayer() {
  // The listener captures this, so it must not outlive the layer. Zero means init ended before it
  // was added.
  if (settingsListener_) Settings::getInstance().removeListener(settingsListener_);
}

bool PrepareLayer::init() {
  // Before any role is made: the bots' first waits depend on the level.
  setMatchDifficulty(DataManager::getInstance()->getDifficulty());
  if (!BaseLayer::init()) return false;
  // The application has switched the words and pictures before this listener hears it.
  settingsListener_ = Settings::getInstance().addListener([this](Setting which) {
    if (which == Setting::Language) {
      if (auto* tips = dynamic_cast<engine::ui::ImageView*>(
              UIUtils::seekNodeByName(root_, "img_timetips")))
        tips->loadTexture(isWaiting_ ? "waitingScene_1.png" : "count_down_9.png");
      // After the picture is loaded, because the dots and the digit are placed from the notice's
      // new width.
      layoutPanel();
    }
    if (which == Setting::InterfaceScale) layoutPanel();
  });
  trace::emit("phase", {{"phase", "prepare"}});
  AdsUtils::getInstance()->showIns();
  SoundManager::getInstance()->playGameBgMusic(1);
  scheduleUpdate();
  UIUtils::loadRocker(UIUtils::seekNodeByName(root_, "panel_joystick"), joyStick_);
  UIUtils::adjustNode(joyStick_);
  if (joyStick_) joyStick_->setGrowth(UIUtils::interfaceScale);  // made after the first layout
  SpriteManager* world = SpriteManager::getInstance();
  // Cleared before the map and the roles are made, or the clearing would take the new ones with
  // it.
  world->clearAllData();
  world->setIsPrepare(true);
  DataManager::getInstance()->clearAINameIndex();
  map_ = GameMap::createGameMap(GameMap::kPrepareMap);
  if (!map_) return false;  // the map file named its fault
  map_->setMapPos(Vec2(visibleSize_.width / 2, visibleSize_.height / 2));
  if (engine::Node* play = UIUtils::seekNodeByName(root_, "panel_play"))
    play->addChild(map_);
  else
    addChild(map_);
  // The player goes into roles_ first, ahead of the bots, and player_ holds a reference of its
  // own. A missing player is tolerated: the handlers below test for it.
  player_ = world->initPlayerRole();
  if (player_) {
    roles_.pushBack(player_.get());
    player_->addChild(PlayerMarker::createPlayerMarker(kMarkerRadius, kMarkerArrowHeight), -1);
  }
  initBtn();
  initAIPlayer();
  return true;
}

void PrepareLayer::initUI() {
  root_ = UIUtils::loadLayout("PrepareLayer.csb");
  if (!root_) return refuseToOpen();
  addChild(root_);
  panel_ = UIUtils::seekNodeByName(root_, "panel_prepare");
  UIUtils::fitChildren(panel_);
  auto click = [this](engine::Ref* sender) { dealButtonClick(sender); };
  for (const char* name :
       {"btn_music", "btn_teleport", "btn_treat", "btn_reload", "btn_weapon", "btn_exit"})
    UIUtils::initButtonClick(root_, name, click);
  // Firing needs the press and the release apart, so this button reports touches rather than
  // clicks.
  UIUtils::initButtonTouch(root_, "btn_shoot",
                           [this](engine::Ref* sender, engine::ui::TouchEventType type) {
                             dealButtonTouch(sender, type);
                           });
  // The fire and side buttons keep their touches from the joystick below them.
  for (const char* name : {"btn_shoot", "btn_teleport", "btn_treat", "btn_reload", "btn_weapon",
                           "btn_music", "btn_exit"})
    if (auto* b = dynamic_cast<engine::ui::Widget*>(UIUtils::seekNodeByName(root_, name)))
      b->setSwallowTouches(true);
  if (auto* tips =
          dynamic_cast<engine::ui::ImageView*>(UIUtils::seekNodeByName(root_, "img_timetips")))
    tips->loadTexture("waitingScene_1.png");
  if (auto* music = dynamic_cast<Button*>(UIUtils::seekNodeByName(root_, "btn_music")))
    music->loadTextureNormal(DataManager::getInstance()->getIsMusic() ? "btn_audio_2.png"
                                                                      : "btn_audio_3.png");
  if (auto* exit = dynamic_cast<Button*>(UIUtils::seekNodeByName(root_, "btn_exit")))
    exit->loadTextureNormal("btn_exit.png");
  KeyCap::attachToMatchButtons(root_);
  // The desktop's keys, once, on the first match of a profile.
  if (DataManager::getInstance()->getTotalPlayTimes() == 0) {
    keyHint_ = KeyHint::createKeyHint();
    if (keyHint_) {
      addChild(keyHint_.get(), 10);
      UIUtils::adjustNodeScale(keyHint_.get());
      // The list leaves the screen by itself after 13 seconds, but keyHint_ still holds it. Its
      // parent, not the pointer, tells whether it is showing.
      keyHint_->runAction(
          engine::Sequence::create({engine::DelayTime::create(kKeyHintSeconds),
                                    engine::FadeOut::create(1), engine::RemoveSelf::create()}));
    }
  }
  layoutPanel();
}

void PrepareLayer::layoutPanel() {
  if (!panel_) return;
  // Back to the fitted places before measuring, so that a repeated call grows the pieces from
  // there and not from places already grown.
  layout_.restore();
  layout_.collect(panel_, UIUtils::fittingArea(panel_));
  layout_.apply(UIUtils::interfaceScale);
  // The stick lies on the full-screen panel under the others, which keeps its size: it grows
  // itself.
  if (joyStick_) joyStick_->setGrowth(UIUtils::interfaceScale);
  // Only after apply: the dots and the digit take their places and scale from the notice.
  placeWaitingDots();
  engine::Node* digit = UIUtils::seekNodeByName(root_, "img_timedown");
  if (digit && digit->isVisible()) {
    // A running pop would go on towards the scale it was given before the change.
    digit->stopAllActions();
    placeCountdown(digit);
  }
  if (keyHint_ && keyHint_->getParent()) {
    // Below the exit and music buttons, wherever the window's shape and the scale put them.
    float lowest = std::numeric_limits<float>::infinity();
    for (const char* name : {"btn_exit", "btn_music"})
      if (engine::Node* button = UIUtils::seekNodeByName(root_, name))
        lowest = std::min(lowest, button->convertToWorldSpace({0, 0}).y);
    keyHint_->keepBelow(lowest);
  }
}

float PrepareLayer::noticeScale() const {
  // The notice is drawn at its picture's size: its scale is the fitting and the growth.
  const engine::Node* notice = UIUtils::seekNodeByName(root_, "img_timetips");
  // Falls back to the general node scale if the layout has no such notice.
  return notice ? notice->getScaleX() : UIUtils::getNodeScaleDelay();
}

// Returns the resting scale so that popCountdown can swell the digit from it and bring it back to
// the same size. With a notice scale of 1 that is 0.45.
float PrepareLayer::placeCountdown(engine::Node* digit) const {
  // Small beside its notice at the top, fitted and grown as the notice is.
  const float scale = kCountdownScale * noticeScale();
  digit->setScale(scale);
  // The notice's width depends on the language ("MATCH STARTS IN" is wider than its Chinese).
  if (engine::Node* notice = UIUtils::seekNodeByName(root_, "img_timetips"))
    digit->setPositionX(rightEdge(notice) + kCountdownGap * noticeScale() +
                        digit->getContentSize().width * digit->getAnchorPoint().x * scale);
  return scale;
}

void PrepareLayer::placeWaitingDots() {
  // The waiting dots follow the notice, whose width depends on the language.
  engine::Node* notice = UIUtils::seekNodeByName(root_, "img_timetips");
  engine::Node* firstDot = UIUtils::seekNodeByName(root_, "img_wait_1");
  if (!notice || !firstDot) return;
  // Measured from where the first dot is now, so calling again with nothing changed shifts by
  // zero. With the notice ending at 300, scale 1 and the dot starting at 310, the shift is 300 +
  // 24 - 310 = 14; the three dots share it and keep their spacing.
  const float shift = rightEdge(notice) + kWaitDotsGap * noticeScale() - leftEdge(firstDot);
  for (const char* dot : {"img_wait_1", "img_wait_2", "img_wait_3"})
    if (engine::Node* n = UIUtils::seekNodeByName(root_, dot))
      n->setPositionX(n->getPositionX() + shift);
}

std::vector<engine::Rect> PrepareLayer::roleRectsOnScreen() const {
  std::vector<engine::Rect> rects;
  for (RoleSprite* role : roles_) {
    // From the feet to above the name.
    const Vec2 low = role->convertToWorldSpace({-40, 0});
    const Vec2 high = role->convertToWorldSpace({40, 170});
    rects.push_back({low, {high.x - low.x, high.y - low.y}});
  }
  return rects;
}

void PrepareLayer::initBtn() {
  for (const char* name : {"btn_weapon", "btn_reload", "btn_treat", "img_movetips", "btn_teleport"})
    setNodeVisible(name, false);
  // 60 degrees each 0.1 s: a full turn in 0.6 s.
  if (engine::Node* light = UIUtils::seekNodeByName(root_, "img_light"))
    light->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.1f, 60)));
}

void PrepareLayer::initAIPlayer() {
  // The cast drops the fraction: a draw of 0.5 gives int(24.5), so 24 bots. The number stays below
  // kFullBots for draws up to 1, which leaves the rest to join in update.
  botCount_ = int(22 + 5 * randomUnit());
  SpriteManager::getInstance()->clearPlayerInfo();
  for (int i = 0; i < botCount_; ++i) addAIPlayer();
  setPeopleNum();
  // The first newcomer is due sooner than the later ones: a draw of 0.5 gives 0.75 s here and 2 s
  // in update.
  joinTime_ = float(0.5 + 0.5 * randomUnit());
}

// Makes one bot with a random heading and place. It leaves botCount_ alone: initAIPlayer sets the
// count beforehand, update raises it afterwards.
void PrepareLayer::addAIPlayer() {
  SpriteManager* world = SpriteManager::getInstance();
  RoleSprite* role = world->addRole();
  if (!role) return;
  role->setMoveDirection(float(randomUnit() * kTwoPi));
  role->setPositionAndZOrder(world->getRandomPos(true));
  roles_.pushBack(role);
}

void PrepareLayer::setPeopleNum() {
  // The player is not in botCount_, hence the one more.
  if (engine::ui::Text* t = textNamed("text_peoplenum"))
    t->setString(std::to_string(botCount_ + 1));
}

void PrepareLayer::popCountdown() {
  auto* digit =
      dynamic_cast<engine::ui::ImageView*>(UIUtils::seekNodeByName(root_, "img_timedown"));
  if (!digit) return;
  // The picture comes before the placing, which reads the digit's width.
  digit->loadTexture("count_down_" + std::to_string(dotStep_) + ".png", TextureResType::Plist);
  digit->setVisible(true);
  digit->stopAllActions();
  const float scale = placeCountdown(digit);
  // Up and down take one second together, the length of a countdown step, so each digit is back at
  // rest when the next replaces it.
  digit->runAction(engine::Sequence::create(
      {engine::ScaleTo::create(0.5f, 1.3f * scale), engine::ScaleTo::create(0.5f, scale)}));
}

// Each frame steers the player first, then advances either the waiting or the countdown, never
// both.
void PrepareLayer::update(float dt) {
  if (isLeaving_) return;
  if (keyHint_ && keyHint_->getParent()) keyHint_->placeAwayFrom(roleRectsOnScreen());
  // The offered weapon may have been taken by a bot: forget it with the button.
  pickup_.withdrawIfGone(root_);
  rockCollide(dt);
  tickTime_ += dt;
  if (isWaiting_) {
    if (tickTime_ > kDotStepSeconds) {
      tickTime_ = 0;
      // Runs 0, 1, 2, 3 and round again. Dot i shows once dotStep_ has reached i, so 2 lights the
      // first two and 0 none.
      dotStep_ = dotStep_ == 3 ? 0 : dotStep_ + 1;
      for (int i = 1; i <= 3; ++i)
        setNodeVisible(("img_wait_" + std::to_string(i)).c_str(), dotStep_ > i - 1);
    }
    joinTime_ -= dt;
    if (joinTime_ <= 0) {
      addAIPlayer();
      ++botCount_;
      setPeopleNum();
      joinTime_ = float(1 + 2 * randomUnit());
      // Tested after the raise: the 29th bot ends the waiting, with the label at 30.
      if (botCount_ > kFullBots - 1) {
        isWaiting_ = false;
        // From here dotStep_ is the digit on show and tickTime_ counts whole seconds, so what the
        // dots left in them must go.
        dotStep_ = 5;
        tickTime_ = 0;
        if (auto* tips = dynamic_cast<engine::ui::ImageView*>(
                UIUtils::seekNodeByName(root_, "img_timetips")))
          tips->loadTexture("count_down_9.png");
        // Shows the 5 at once; the first tick a second later brings the 4.
        popCountdown();
        for (const char* dot : {"img_wait_1", "img_wait_2", "img_wait_3"})
          setNodeVisible(dot, false);
      }
    }
    // The countdown begins with the next frame, so the frame that fills the room does not count
    // towards it.
    return;
  }
  if (tickTime_ >= 1) {
    tickTime_ = 0;
    --dotStep_;
    // Zero is never drawn: after 5, 4, 3, 2 and 1 have had their second, the room closes.
    if (dotStep_ <= 0) {
      // Set before the plane layer is added, so an update that still arrives cannot add a second
      // one.
      isLeaving_ = true;
      SceneManager::getInstance()->addLayer(PlaneLayer::createLayer());
      return;
    }
    SoundManager::getInstance()->playEffectMusic("waitSceneCutDown.mp3", false);
    popCountdown();
  }
}

void PrepareLayer::rockCollide(float) {
  if (!joyStick_ || !player_ || !player_->getIsAlive()) return;
  const Vec2 d = joyStick_->getDirection();
  // A stick held at its centre has no heading to take, so it counts as released.
  if (joyStick_->getIsTouch() && (d.x != 0 || d.y != 0)) {
    const float angle = headingOf(d);
    // Aim and walk get the same angle: here the player faces where it goes.
    player_->setTargetDirection(angle);
    player_->setIsMove(true);
    player_->setMoveDirection(angle);
  } else if (player_->getRoleStatus() != 0) {
    // Back to status 0 when the stick is let go, and only if it is not there yet.
    player_->setRoleStatus(0);
  }
}

void PrepareLayer::dealButtonClick(engine::Ref* sender) {
  SoundManager::getInstance()->playBtnClickAudio();
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  // One handler serves the click buttons and tells them apart by node name, so a renamed node in
  // the layout would lose its action.
  const std::string& name = node->getName();
  if (name == "btn_weapon") {
    chanageWeapon();
  } else if (name == "btn_reload") {
    if (player_) player_->reload();
  } else if (name == "btn_music") {
    DataManager* dm = DataManager::getInstance();
    // Read before the flip below, so the pictures are the reverse of those in initUI: music that
    // is on now gets the picture for off.
    if (auto* b = dynamic_cast<Button*>(node))
      b->loadTextureNormal(dm->getIsMusic() ? "btn_audio_3.png" : "btn_audio_2.png");
    dm->setIsMusic(!dm->getIsMusic());
  } else if (name == "btn_exit") {
    SceneManager::getInstance()->addLayer(MainLayer::createLayer());
  }
}

void PrepareLayer::dealButtonTouch(engine::Ref* sender, engine::ui::TouchEventType type) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  if (!button) return;
  using engine::ui::TouchEventType;
  const bool armed = player_ && player_->getWeaponsprite();
  if (type == TouchEventType::Began) {
    // Relative to the present scale, which includes the interface scale; the release divides by
    // the same factor and restores it.
    button->setScale(button->getScale() * 0.95f);
    if (armed) {
      // Automatic aim is switched on before the attack starts.
      player_->setIsAutoAim(true);
      player_->attack(SpriteManager::getInstance()->getAutoAimRadian());
    }
  } else if (type == TouchEventType::Ended || type == TouchEventType::Canceled) {
    // Canceled counts as a release, so a finger that slides off the button does not leave the
    // player firing.
    button->setScale(button->getScale() / 0.95f);
    if (armed) player_->stopAttack();
  }
}

void PrepareLayer::showPickupBtn(ItemSprite* item) {
  if (!item || !player_) return;
  // The clip count and the reload button change only if reach reports true; otherwise this method
  // leaves them alone.
  if (!pickup_.reach(root_, player_.get(), item)) return;
  refushClipNum();
  setNodeVisible("btn_reload", true);
}

void PrepareLayer::hidePickupBtn() {
  pickup_.withdraw(root_);
}

void PrepareLayer::chanageWeapon() {
  if (!player_) return;
  // The count is rewritten only when the offer was accepted, since the weapon in hand may then be
  // another.
  if (pickup_.accept(root_, player_.get())) refushClipNum();
}

void PrepareLayer::refushClipNum() {
  // Without a weapon the old number stays on the label.
  if (!player_ || !player_->getWeaponsprite()) return;
  if (engine::ui::Text* t = textNamed("text_bulletnum"))
    t->setString(std::to_string(player_->getWeaponsprite()->getWeaponInfo().currclip));
}

void PrepareLayer::setNodeVisible(const char* name, bool visible) {
  if (engine::Node* n = UIUtils::seekNodeByName(root_, name)) n->setVisible(visible);
}

engine::ui::Text* PrepareLayer::textNamed(const char* name) const {
  // Null if the node is missing or is not a text, so callers test the result.
  return dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(root_, name));
}

}  // namespace game
