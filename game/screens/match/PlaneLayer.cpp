/*
 * Flies the plane across the map picture and hands its last point to the battle. initUI() finds
 * the nodes, then initPlane() measures the picture and draws a route, and update() moves the plane
 * along it each frame. Both ways out, the jump button and the edge of the picture, meet in
 * openBattle(), where jumped_ lets only the first one through. mapCentre_ and halfRoute_ tie it
 * together: they place the route, bound the flight and scale the start point.
 */
#include "game/screens/match/PlaneLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/director.h"
#include "engine/ui/button.h"
#include "game/data/Settings.h"
#include "game/kit/Random.h"
#include "game/kit/SceneManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/Trace.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/GameLayer.h"
#include "game/screens/match/KeyCap.h"
#include "game/screens/match/PlayerMarker.h"

namespace game {

using engine::Vec2;

namespace {
constexpr float kPi = 3.14159265358979323846f;
}

// Each route starts on an edge or corner of the square and heads through its centre. The two
// angles describe one direction: rotation is 90 minus the heading in degrees, modulo 360, so a
// heading of 7π/4 (315) gives 135. Change them together.
PlaneLayer::Route PlaneLayer::routeFor(int i, Vec2 m, float r) {
  switch (i) {
    case 0:
      return {{m.x - r, m.y + r}, 135, 7 * kPi / 4};
    case 1:
      return {{m.x - r, m.y}, 90, 0};
    case 2:
      return {{m.x - r, m.y - r}, 45, kPi / 4};
    case 3:
      return {{m.x, m.y + r}, 180, 3 * kPi / 2};
    case 4:
      return {{m.x + r, m.y}, 270, kPi};
    case 5:
      return {{m.x, m.y - r}, 0, kPi / 2};
    case 6:
      return {{m.x + r, m.y + r}, 225, 5 * kPi / 4};
    default:
      return {{m.x + r, m.y - r}, 315, 3 * kPi / 4};
  }
}

// Dividing by r cancels the picture's scale: 62 units right of the centre at r = 124 gives 0.5 +
// 62 x 2 / 640 = 0.69, the same as 124 units at r = 248. A radius of zero or less falls back to
// the design size.
Vec2 PlaneLayer::startPointFor(Vec2 p, Vec2 m, float r) {
  if (r <= 0) r = kHalfRoute;
  const float perUnit = kHalfRoute / r / 640;
  return {std::clamp(0.5f + (p.x - m.x) * perUnit, 0.2f, 0.8f),
          std::clamp(0.5f + (p.y - m.y) * perUnit, 0.2f, 0.8f)};
}

PlaneLayer* PlaneLayer::createLayer() {
  return createNamedLayer<PlaneLayer>("PlaneLayer");
}

engine::Scene* PlaneLayer::createScene() {
  return UIUtils::createScene(createLayer());
}

PlaneLayer::~PlaneLayer() {
  // The listener captures this and lives from init() on, so it must go before the layer does.
  if (settingsListener_) Settings::getInstance().removeListener(settingsListener_);
}

bool PlaneLayer::init() {
  if (!BaseLayer::init()) return false;
  // The application has switched the words and pictures before this listener hears it.
  settingsListener_ = Settings::getInstance().addListener([this](Setting which) {
    if (which == Setting::Language) {
      UIUtils::showLayoutWords(root_, "PlaneLayer.csb");
      if (auto* jump = dynamic_cast<engine::ui::Button*>(jumpButton_))
        jump->loadTextureNormal("btn_jump.png");
      layoutPanel();
    }
    if (which == Setting::InterfaceScale) layoutPanel();
  });
  trace::emit("phase", {{"phase", "plane"}});
  SoundManager::getInstance()->playGameBgMusic(1);
  // Reads the nodes that initUI() finds and lays out, so it has to come after them.
  initPlane();
  scheduleUpdate();
  return true;
}

void PlaneLayer::initData() {
  windowSize_ = engine::Director::getInstance()->getWinSize();
}

void PlaneLayer::initUI() {
  root_ = UIUtils::loadLayout("PlaneLayer.csb");
  if (!root_) return refuseToOpen();
  addChild(root_);
  UIUtils::fitChildren(UIUtils::seekNodeByName(root_, "panel_plane"));
  mapImage_ = UIUtils::seekNodeByName(root_, "img_map");
  jumpButton_ = UIUtils::initButtonClick(root_, "btn_parachute",
                                         [this](engine::Ref* sender) { dealButtonClick(sender); });
  if (auto* jump = dynamic_cast<engine::ui::Button*>(jumpButton_)) {
    // Hidden until update() sees the plane near the middle, which also keeps the jump key from
    // pressing it: MatchKeys skips hidden buttons.
    jump->setVisible(false);
    jump->loadTextureNormal("btn_jump.png");
  }
  KeyCap::attachToMatchButtons(root_);
  layoutPanel();
  plane_ = UIUtils::seekNodeByName(root_, "img_plane");
  if (plane_) {
    plane_->setScale(plane_->getScaleX() * 0.8f);
    // The plane is the player's: the same marker as the player's figure, round its middle.
    const engine::Size size = plane_->getContentSize();
    PlayerMarker* marker = PlayerMarker::createPlayerMarker(size.width * 0.6f, 0, false);
    if (marker) {
      marker->setPosition(size.width / 2, size.height / 2);
      plane_->addChild(marker, -1);
    }
  }
}

// The plane may be in mid-flight, so its place and scale are saved and put back round the new
// layout. restore() comes before collect() so that the pieces are measured at their fitted places
// and the scale does not build up with each call.
void PlaneLayer::layoutPanel() {
  engine::Node* panel = UIUtils::seekNodeByName(root_, "panel_plane");
  if (!panel) return;
  const engine::Vec2 planeAt = plane_ ? plane_->getPosition() : engine::Vec2();
  const engine::Vec2 planeScale =
      plane_ ? engine::Vec2(plane_->getScaleX(), plane_->getScaleY()) : engine::Vec2(1, 1);
  layout_.restore();
  layout_.collect(panel, UIUtils::fittingArea(panel));
  layout_.apply(UIUtils::interfaceScale);
  if (plane_) {
    plane_->setPosition(planeAt);
    plane_->setScale(planeScale.x, planeScale.y);
  }
}

void PlaneLayer::initPlane() {
  if (mapImage_) {
    // A picture at scale 1.5 gives a half route of 372. The speed is not scaled with it, so a
    // larger picture takes longer to cross.
    halfRoute_ = mapImage_->getScaleX() * kHalfRoute;
    mapCentre_ = mapImage_->getPosition();
  }
  const Route route = routeFor(randomIndex(9), mapCentre_, halfRoute_);
  if (plane_) {
    plane_->setPosition(route.start);
    plane_->setRotation(route.rotation);
  }
  direction_ = route.heading;
  speed_ = kSpeed;
  planeSoundId_ = SoundManager::getInstance()->playEffectMusic("plane.mp3", false);
}

void PlaneLayer::update(float dt) {
  if (!plane_ || jumped_) return;
  Vec2 p = plane_->getPosition() + Vec2(std::cos(direction_), std::sin(direction_)) * (speed_ * dt);
  plane_->setPosition(p);
  if (jumpButton_ && !jumpButton_->isVisible()) {
    const Vec2 middle(visibleSize_.width / 2, visibleSize_.height / 2);
    // The distance grows with the window: 220 units at a height of 640, 330 at 960.
    if (p.distance(middle) <= windowSize_.height * 220 / 640) {
      jumpButton_->setVisible(true);
      showJumpHint();
    }
  }
  const Vec2& m = mapCentre_;
  const float r = halfRoute_;
  // The comparisons are strict because the plane starts exactly on the edge, which must not count
  // as leaving.
  if (p.x < m.x - r || p.x > m.x + r || p.y > m.y + r || p.y < m.y - r) {
    unscheduleUpdate();
    plane_->setVisible(false);
    // The hidden plane still has its position. Leaving by the right edge gives 0.5 + 248 / 640 =
    // 0.89, which startPointFor() clamps to 0.8.
    openBattle();
  }
}

void PlaneLayer::showJumpHint() {
  if (engine::Node* pick = UIUtils::seekNodeByName(root_, "text_pickhint")) pick->setVisible(false);
  if (engine::Node* jump = UIUtils::seekNodeByName(root_, "text_jumphint")) jump->setVisible(true);
}

void PlaneLayer::dealButtonClick(engine::Ref* sender) {
  SoundManager::getInstance()->playBtnClickAudio();
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (node && node->getName() == "btn_parachute") openBattle();
}

void PlaneLayer::openBattle() {
  if (jumped_ || !plane_) return;
  // Set before the screen changes, so a second click or a late update() cannot open another
  // battle.
  jumped_ = true;
  SoundManager::getInstance()->stopEffectMusic(planeSoundId_);
  SceneManager::getInstance()->addLayer(
      GameLayer::createLayer(startPointFor(plane_->getPosition(), mapCentre_, halfRoute_)));
}

}  // namespace game
