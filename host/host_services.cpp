/*
 * Simulates the host's ads, promoted links and quit question, drawing the ads and the question as
 * overlays on the running scene. Overlays form a stack: opening the first takes the key presses
 * and stops the director's animation, and closing the last gives both back. The video's countdown
 * therefore runs on tick(), fed from outside with the elapsed seconds. Buttons, keys and the
 * countdown all end in close() or in raising the quit flag.
 */
#include "host/host_services.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/actions/composite.h"
#include "engine/actions/instant.h"
#include "engine/actions/interval.h"
#include "engine/base/director.h"
#include "engine/bridge/host_bridge.h"
#include "engine/input/key_input.h"
#include "engine/input/touch.h"
#include "engine/scene/draw_node.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/widget.h"
#include "game/app/HostCallbacks.h"
#include "game/data/DataManager.h"
#include "game/data/Settings.h"
#include "game/kit/AdsUtils.h"
#include "game/kit/SceneManager.h"
#include "game/kit/TextFormat.h"

namespace host {
namespace {

// The stack's depth is added to this, so a second overlay gets 10001 and lies over the first at
// 10000.
constexpr int kOverlayZ = 10000;

// The overlays speak the player's language: their texts come from the game's dictionary.
std::string text(const char* key) {
  return game::DataManager::getInstance()->getStringByName(key);
}

std::string countdownText(int seconds) {
  return game::formatText(text("host_video_countdown"), seconds);
}

// Can return null when the label is not created; callers then go on without that text.
engine::Label* label(const std::string& text, float size, engine::Vec2 at) {
  engine::LabelDesc desc;
  desc.text = text;
  desc.size = size;
  desc.outlineWidth = 2;
  desc.hAlign = engine::TextHAlign::Center;
  auto* l = engine::Label::create(desc);
  if (l) {
    l->setAnchorPoint({0.5f, 0.5f});
    l->setPosition(at);
  }
  return l;
}

// A button: a plate with a caption, named for the pad's focus (whose B taps "btn_close" and
// "btn_stay"); `onTap` runs on a release inside it.
engine::ui::Widget* box(const std::string& name, const std::string& caption, engine::Vec2 at,
                        engine::Color4B colour, std::function<void()> onTap) {
  auto* button = engine::create<engine::ui::Widget>();
  button->setName(name);
  button->setContentSize({180, 60});
  button->setPosition(at);
  auto* plate = engine::create<engine::DrawNode>();
  plate->drawSolidRect({0, 0}, {180, 60}, colour);
  button->addChild(plate);
  // The caption sits at half of 180 by 60, the middle of the plate. A button without its caption
  // still takes taps.
  if (auto* l = label(caption, 26, {90, 30})) button->addChild(l);
  button->setTouchEnabled(true);
  button->addClickEventListener([onTap = std::move(onTap)](engine::Ref*) { onTap(); });
  return button;
}

engine::ui::FocusNavigator& pad() {
  return engine::ui::FocusNavigator::getInstance();
}

}  // namespace

// The listener's lambda holds this object, so it must not outlive it when an overlay is still open
// at the end.
HostServices::~HostServices() {
  if (keyListener_) engine::KeyInput::getInstance().removeListener(keyListener_);
}

void HostServices::install() {
  auto& bridge = engine::HostBridge::getInstance();
  const char* cls = game::kHostClass;
  bridge.registerStaticMethod(cls, "showInstlStatic", "()V",
                              [this](const engine::HostArgs&) { showInterstitial(); });
  bridge.registerStaticMethod(cls, "showVideoStatic", "()V",
                              [this](const engine::HostArgs&) { showRewardedVideo(); });
  bridge.registerStaticMethod(cls, "gotoApp1", "()V", [](const engine::HostArgs&) {
    std::fprintf(stderr, "stormcircuit: link: promoted app 1\n");
  });
  bridge.registerStaticMethod(cls, "gotoApp2", "()V", [](const engine::HostArgs&) {
    std::fprintf(stderr, "stormcircuit: link: promoted app 2\n");
  });
  // The game's value is only stored here; onKey() reads it later, where 1 means ask before
  // quitting and any other value quits at once.
  bridge.registerStaticMethod(cls, "setIsShowExitDialog", "(I)V",
                              [this](const engine::HostArgs& a) { exitDialogFlag_ = a.at(0); });
}

void HostServices::uninstall() {
  engine::HostBridge::getInstance().unregisterAll();
}

// Builds the parts common to all kinds and pushes the overlay on the stack; the caller adds the
// buttons. Returns null, with nothing changed, when no scene is running.
engine::Node* HostServices::openOverlay(Kind kind, const std::string& title,
                                        const std::string& body) {
  engine::Director* director = engine::Director::getInstance();
  engine::Scene* scene = director->getRunningScene();
  if (!scene) return nullptr;
  engine::Size size = director->getVisibleSize();
  // A plain holder: the dimming colour is a child, so its opacity does not fade the texts.
  auto* overlay = engine::create<engine::Node>();
  overlay->setName("host_overlay");  // how autoplay and scripts know it
  overlay->setContentSize(size);
  overlay->addChild(engine::create<engine::LayerColor>(engine::Color4B{10, 12, 24, 215}), -1);
  if (auto* t = label(title, 40, {size.width / 2, size.height * 0.66f}))
    overlay->addChild(t, 0, "title");
  // The child name matters: the video finds its countdown label again as "body".
  if (auto* b = label(body, 28, {size.width / 2, size.height * 0.52f}))
    overlay->addChild(b, 0, "body");
  // Everything under the overlay waits until it closes.
  auto* blocker = engine::create<engine::EventListenerTouchOneByOne>();
  blocker->setSwallowTouches(true);
  blocker->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, overlay);
  scene->addChild(overlay, kOverlayZ + int(overlays_.size()));
  // Each kind gets the full video time, but tick() counts it down for Kind::Video alone.
  overlays_.push_back({kind, overlay, kVideoSeconds});
  // Asked before the game's own listeners, even newer ones: while an overlay shows, the game
  // hears no press.
  if (!keyListener_)
    keyListener_ = engine::KeyInput::getInstance().addFirstListener(
        [this](const std::string& key, bool down) { return overlayKey(key, down); });
  director->stopAnimation();
  return overlay;
}

void HostServices::close(engine::Node* overlay) {
  // Erasing the stack entry and leaving the parent may each drop a reference, and the call can
  // come from a button inside this very overlay. The extra reference keeps the node alive until
  // the end of this method.
  engine::RefPtr<engine::Node> keep(overlay);
  // Found by node rather than popped from the back, so an overlay lying under another can be
  // closed as well.
  overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(),
                                 [overlay](const Overlay& o) { return o.node.get() == overlay; }),
                  overlays_.end());
  overlay->removeFromParent();
  // With others still open the keys stay taken and the animation stays stopped: closing a quit
  // question over a video returns to the video, not to the game.
  if (!overlays_.empty()) return;
  if (keyListener_) engine::KeyInput::getInstance().removeListener(keyListener_);
  // Zero means no listener, which lets the next openOverlay() register one again.
  keyListener_ = 0;
  engine::Director::getInstance()->startAnimation();
}

engine::Node* HostServices::frontOverlay() const {
  return overlays_.empty() ? nullptr : overlays_.back().node.get();
}

// Sets the focus only when the navigator already works within this overlay; otherwise its focus is
// left alone.
void HostServices::focusFirst(engine::Node* overlay, engine::ui::Widget* button) {
  if (pad().scope() == overlay) pad().setFocus(button);
}

void HostServices::showInterstitial() {
  engine::Node* overlay =
      openOverlay(Kind::Interstitial, text("host_ad_title"), text("host_ad_body"));
  if (!overlay) return;
  engine::Size size = engine::Director::getInstance()->getVisibleSize();
  // This local hides the method of the same name, hence the explicit this-> in the lambda.
  engine::ui::Widget* close =
      box("btn_close", text("host_close"), {size.width / 2, size.height * 0.3f},
          {70, 80, 120, 255}, [this, overlay] { this->close(overlay); });
  overlay->addChild(close);
  focusFirst(overlay, close);
}

void HostServices::showRewardedVideo() {
  engine::Node* overlay = openOverlay(Kind::Video, text("host_video_title"), "");
  if (!overlay) return;
  engine::Size size = engine::Director::getInstance()->getVisibleSize();
  if (auto* body = dynamic_cast<engine::Label*>(overlay->getChildByName("body")))
    body->setString(countdownText(int(kVideoSeconds)));
  // Skipping closes the overlay and nothing more; the success callback is called from tick() when
  // the time has run out.
  engine::ui::Widget* skip =
      box("btn_close", text("host_skip"), {size.width / 2, size.height * 0.3f},
          {150, 60, 60, 255}, [this, overlay] { close(overlay); });
  overlay->addChild(skip);
  focusFirst(overlay, skip);
}

void HostServices::tick(float seconds) {
  // Only the newest overlay plays: a video under another waits for it.
  if (overlays_.empty() || overlays_.back().kind != Kind::Video) return;
  Overlay& video = overlays_.back();
  // Seconds are rounded up and the text is rebuilt only when that number changes: going from 2.4
  // to 2.1 still shows 3, going on to 1.9 shows 2.
  const int shownBefore = int(std::ceil(video.secondsLeft));
  video.secondsLeft -= seconds;
  if (video.secondsLeft <= 0) {
    // close() erases the stack entry that `video` refers to, so the node is held separately and
    // `video` is not touched afterwards.
    engine::RefPtr<engine::Node> watched = video.node;
    close(watched.get());  // first: the reward flow runs its actions once the loop runs again
    stormcircuit_seeSuccess();
    return;
  }
  const int shown = int(std::ceil(video.secondsLeft));
  if (shown != shownBefore)
    if (auto* body = dynamic_cast<engine::Label*>(video.node->getChildByName("body")))
      body->setString(countdownText(shown));
}

void HostServices::showExitDialog() {
  // One quit question at a time, wherever it lies in the stack.
  for (const Overlay& o : overlays_)
    if (o.kind == Kind::Quit) return;
  engine::Node* overlay = openOverlay(Kind::Quit, text("host_quit_title"), "");
  // Without a scene there is nowhere to ask, so the request counts as a yes.
  if (!overlay) {
    quit_ = true;
    return;
  }
  // The buttons stand 220 apart and are 180 wide, which leaves a gap of 40 between them.
  engine::Size size = engine::Director::getInstance()->getVisibleSize();
  // The focus starts on quitting, as Return answers without one.
  engine::ui::Widget* quit =
      box("btn_quit", text("host_quit"), {size.width / 2 - 110, size.height * 0.4f},
          {170, 60, 60, 255}, [this] { quit_ = true; });
  overlay->addChild(quit);
  overlay->addChild(box("btn_stay", text("host_stay"), {size.width / 2 + 110, size.height * 0.4f},
                        {60, 130, 80, 255}, [this, overlay] { close(overlay); }));
  focusFirst(overlay, quit);
}

// True means the press is used up and goes no further. The navigator is tried first, and what it
// declines falls to the fixed keys of the front overlay's kind.
bool HostServices::overlayKey(const std::string& key, bool down) {
  // Releases pass, so the game never keeps a key held that was let go (the pad's press ends on
  // its release there too); F3 works everywhere.
  if (!down || overlays_.empty() || key == "F3") return false;
  // The focus on the overlay's buttons moves and presses first.
  if (pad().scope() == overlays_.back().node.get() && pad().onKey(key, down)) return true;
  const bool back = key == "Escape" || key == "Pad b";
  const bool confirm = key == "Return" || key == "Keypad Enter" || key == "Pad a";
  engine::Node* top = overlays_.back().node.get();
  switch (overlays_.back().kind) {
    case Kind::Interstitial:
      if (back || confirm) close(top);
      break;
    // Confirming does nothing here, so a stray Return cannot cut the video short; it takes a back
    // key or the skip button.
    case Kind::Video:
      if (back) close(top);
      break;
    case Kind::Quit:
      if (back) close(top);
      // The overlay stays open: only the flag is raised, for the host to act on.
      if (confirm) quit_ = true;
      break;
  }
  // Presses that mean nothing to the overlay are used up too, or they would reach the game beneath
  // it.
  return true;
}

void HostServices::onKey(const std::string& key, bool down) {
  if (!down) return;
  if (key == "F3") {
    game::Settings& settings = game::Settings::getInstance();
    // Escape counts on every screen, while the pad's B counts only when the scene manager reports
    // a bare lobby.
    settings.setFrameStats(!settings.getFrameStats());
  } else if (key == "Escape" ||
             (key == "Pad b" && game::SceneManager::getInstance()->isLobbyBare())) {
    if (exitDialogFlag_ == 1)
      showExitDialog();
    else
      quit_ = true;
  }
}

}  // namespace host
