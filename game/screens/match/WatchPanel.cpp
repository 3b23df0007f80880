/*
 * Chooses which living bot the camera follows after the player's death and works out the point to
 * look at. init picks the first role; after that step, called per frame, replaces a role that died
 * and moves focus_. Buttons and keys lead to the same two methods, watchNext and toResults. Each
 * change of role goes through watch, which resets the glide and the remembered killer and lays out
 * the banner again. noteKill has to arrive before the step that finds the watched role dead, or
 * the successor is chosen without knowing the killer.
 */
#include "game/screens/match/WatchPanel.h"

#include <algorithm>

#include "engine/base/director.h"
#include "engine/input/key_input.h"
#include "engine/scene/draw_node.h"
#include "engine/scene/label.h"
#include "engine/ui/button.h"
#include "game/actors/RoleSprite.h"
#include "game/data/DataManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/TextFormat.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/KeyCap.h"
#include "game/screens/match/MatchKeys.h"
#include "game/world/SpriteManager.h"
#include "game/world/WatchRule.h"

namespace game {
namespace {

using engine::Vec2;

constexpr float kBannerY = 140;  // the banner's middle above the screen's bottom
constexpr float kContinueY = 50;
constexpr float kTitleSize = 28, kSubtitleSize = 19;
constexpr float kPaddingX = 30, kPaddingY = 10, kLineGap = 4;
constexpr float kSideGap = 14;  // between the plate's side and a switch button
constexpr engine::Color4B kPlate{16, 20, 34, 215};
constexpr engine::Color4B kRim{120, 200, 255, 255};
constexpr engine::Color4B kTitle{235, 245, 255, 255};
constexpr engine::Color4B kSubtitle{255, 200, 200, 255};

engine::Label* makeLabel(float size, engine::Color4B colour) {
  engine::LabelDesc desc;
  desc.size = size;
  desc.color = colour;
  desc.outlineWidth = 2;
  desc.hAlign = engine::TextHAlign::Center;
  return engine::Label::create(desc);
}

// Number 0 stands for nobody. The result is also null when the number belongs to a dead role, to
// one that is not a bot, or to none, so callers can pass on whatever the watch rules return.
RoleSprite* livingRoleNumbered(int nameIndex) {
  if (!nameIndex) return nullptr;
  for (RoleSprite* role : SpriteManager::getInstance()->getRoles())
    if (role->getIsAI() && role->getIsAlive() && role->getNameIndex() == nameIndex) return role;
  return nullptr;
}

}  // namespace

WatchPanel* WatchPanel::createWatchPanel(const std::string& killer, const std::string& deathText,
                                         std::function<void()> onContinue) {
  return engine::create<WatchPanel>(killer, deathText, std::move(onContinue));
}

bool WatchPanel::init(const std::string& killer, const std::string& deathText,
                      std::function<void()> onContinue) {
  if (!Node::init()) return false;
  setName("WatchPanel");
  onContinue_ = std::move(onContinue);
  deathText_ = deathText;

  const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
  panel_ = engine::create<engine::Node>();
  panel_->setPosition(visible.width / 2, 0);
  addChild(panel_);
  plate_ = engine::create<engine::DrawNode>();
  panel_->addChild(plate_);
  title_ = makeLabel(kTitleSize, kTitle);
  subtitle_ = makeLabel(kSubtitleSize, kSubtitle);
  if (!title_ || !subtitle_) return false;
  panel_->addChild(title_, 1);
  panel_->addChild(subtitle_, 1);

  // Builds a button with its click sound and key cap. The buttons are children of panel_, so they
  // scale together with the banner.
  auto makeButton = [this](const char* name, const char* image, const char* pressed,
                           const std::string& title, float titleSize, WatchKey key, auto onClick) {
    auto* b = engine::ui::Button::create(image, pressed, "", engine::ui::TextureResType::Plist);
    b->setName(name);
    b->setTitleText(title);
    b->setTitleFontSize(titleSize);
    b->setSwallowTouches(true);
    // onClick is captured by value: the parameter is gone once makeButton returns, long before the
    // first click.
    b->addClickEventListener([onClick](engine::Ref*) {
      SoundManager::getInstance()->playBtnClickAudio();
      onClick();
    });
    if (KeyCap* cap = KeyCap::createWatchKeyCap(key)) {
      cap->setPosition(8, b->getContentSize().height - 6);
      b->addChild(cap, 20);
    }
    panel_->addChild(b, 2);
    return b;
  };
  // Neither side button gets a position here; refreshBanner places both, since their distance
  // depends on the banner's width.
  previous_ = makeButton("btn_watch_prev", "btn_blue_s.png", "btn_blue_s_p.png", "◀", 40,
                         WatchKey::Previous, [this] { watchNext(-1); });
  next_ = makeButton("btn_watch_next", "btn_blue_s.png", "btn_blue_s_p.png", "▶", 40,
                     WatchKey::Next, [this] { watchNext(+1); });
  engine::ui::Button* proceed =
      makeButton("btn_watch_continue", "btn_green_m.png", "btn_green_m_p.png",
                 DataManager::getInstance()->getStringByName("ui_watch_continue"), 28,
                 WatchKey::Continue, [this] { toResults(); });
  proceed->setPosition(0, kContinueY);
  UIUtils::adjustNodeScale(panel_);

  std::vector<Watchable> living = watchablesOf(SpriteManager::getInstance()->getRoles());
  // Has to follow the creation of labels and buttons, which refreshBanner uses. If nobody lives,
  // watched_ stays null and the banner is not laid out; the creator can tell by getWatched().
  watch(firstToWatch(living, killer));
  // The focus starts right on the role, so getFocus is usable before the first step.
  if (watched_) focus_ = watched_->getPosition();
  return true;
}

void WatchPanel::onEnter() {
  Node::onEnter();
  // Newer than the match keys, so asked before them: the player's buttons are gone by now.
  if (!listenerId_)
    listenerId_ = engine::KeyInput::getInstance().addListener(
        [this](const std::string& key, bool down) { return onKey(key, down); });
}

void WatchPanel::onExit() {
  // The listener holds a bare pointer to this panel, so it must not outlive the panel's time on
  // screen. Resetting the id to 0 lets a later onEnter register again.
  if (listenerId_) engine::KeyInput::getInstance().removeListener(listenerId_);
  listenerId_ = 0;
  Node::onExit();
}

bool WatchPanel::onKey(const std::string& key, bool down) {
  WatchKey which;
  if (!watchKeyOf(key, which)) return false;
  // A release counts as handled but does nothing, so one press and release moves on by one role
  // only.
  if (!down) return true;
  switch (which) {
    case WatchKey::Previous:
      watchNext(-1);
      break;
    case WatchKey::Next:
      watchNext(+1);
      break;
    case WatchKey::Continue:
      toResults();
      break;
  }
  return true;
}

void WatchPanel::step(float dt) {
  if (watched_ && !watched_->getIsAlive()) {
    // The dead role can still be asked for its number because watched_ holds a reference to it.
    // The successor is worked out from watchedKiller_ before watch clears that name.
    const int dead = watched_->getNameIndex();
    watch(
        afterDeathOf(watchablesOf(SpriteManager::getInstance()->getRoles()), dead, watchedKiller_));
  }
  // With nobody left the focus stays where it last was.
  if (!watched_) return;
  // At dt = 0.016 a glide covers 16% of the way left, so 100 units shrink to 84. Frames of 0.1 s
  // or longer are capped at the whole way, which prevents overshooting the role.
  const Vec2 target = watched_->getPosition();
  // After a switch the camera glides across; once there it keeps to the role exactly.
  if (gliding_) focus_ += (target - focus_) * std::min(1.f, dt * kGlideRate);
  // Once within kGlideEnd the glide is over for good, even if the role then runs off faster; only
  // a new switch starts another.
  gliding_ = gliding_ && focus_.distance(target) > kGlideEnd;
  if (!gliding_) focus_ = target;
}

void WatchPanel::watchNext(int step) {
  if (!watched_) return;
  // If the rule names the role already watched, watch returns at once and the banner and any glide
  // go on undisturbed.
  watch(nextToWatch(watchablesOf(SpriteManager::getInstance()->getRoles()),
                    watched_->getNameIndex(), step));
}

void WatchPanel::noteKill(const std::string& killer, const std::string& victim) {
  // Only remembers the name; the switch itself waits for step. Kills of other roles are ignored.
  if (watched_ && victim == watched_->getRoleName()) watchedKiller_ = killer;
}

void WatchPanel::toResults() {
  if (!onContinue_) return;
  engine::RefPtr<WatchPanel> keep(this);  // the callback takes this node off the screen
  // The callback is moved out and the member emptied before the call, so a second click or key
  // press, even one during the callback, finds nothing to run. The explicit null is needed because
  // a moved-from std::function has no guaranteed state.
  std::function<void()> go = std::move(onContinue_);
  onContinue_ = nullptr;
  go();
}

void WatchPanel::watch(int nameIndex) {
  RoleSprite* role = livingRoleNumbered(nameIndex);
  if (role == watched_.get()) return;
  // Must be worked out before watched_ is overwritten, as it needs both the old and the new role.
  gliding_ = watched_ && role;  // the first role is there at once
  watched_ = role;
  // The name belonged to the former role's death and would mislead the choice after the next one.
  watchedKiller_.clear();
  refreshBanner();
}

void WatchPanel::refreshBanner() {
  bannerText_ = watched_ ? formatText(DataManager::getInstance()->getStringByName("ui_watching"),
                                      {watched_->getRoleName()})
                         : "";
  title_->setString(bannerText_);
  subtitle_->setString(deathText_);
  // Sizes are read after setString because they depend on the text.
  const engine::Size t = title_->getContentSize();
  const engine::Size s = deathText_.empty() ? engine::Size() : subtitle_->getContentSize();
  // Example: a title of 300 x 34 and a subtitle of 200 x 24 give hw = 150 + 30 = 180 and h = 34 +
  // 28 + 20 = 82, so top = 181, the title sits at 154 and the subtitle at 121.
  const float hw = std::max(t.width, s.width) / 2 + kPaddingX;
  const float h = t.height + (s.height > 0 ? s.height + kLineGap : 0) + 2 * kPaddingY;
  const float top = kBannerY + h / 2;
  title_->setPosition(0, top - kPaddingY - t.height / 2);
  subtitle_->setPosition(0, top - kPaddingY - t.height - kLineGap - s.height / 2);
  subtitle_->setVisible(!deathText_.empty());
  // Drawings add up in a DrawNode, so the former plate has to go first.
  plate_->clear();
  plate_->drawSolidRect({-hw, top - h}, {hw, top}, kPlate);
  plate_->drawRect({-hw, top - h}, {hw, top}, kRim, 2);
  // Measured from the plate's edge to the button's middle: with hw = 180 and a button 80 wide, 180
  // + 14 + 40 = 234 to either side.
  const float side = hw + kSideGap + previous_->getContentSize().width / 2;
  previous_->setPosition(-side, kBannerY);
  next_->setPosition(side, kBannerY);
}

}  // namespace game
