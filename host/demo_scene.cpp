/*
 * Builds a scene from two generated textures and animates it from a single accumulated time. The
 * sprites are created in init, which also hooks up the touches and then calls update once to place
 * the moving ones. Each later update computes positions, angles, scales and opacities afresh from
 * time_, so no error builds up from frame to frame. Touch callbacks change only the marker, the
 * button's colour and the flag that tells a button press from a marker drag.
 */
#include "host/demo_scene.h"

#include <cmath>
#include <vector>

#include "engine/base/director.h"
#include "engine/input/touch.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace host {
namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Size;
using engine::Vec2;

// An anti-aliased disc with a soft highlight, white so that node colours tint it.
engine::Texture* makeOrbTexture(int size) {
  // Four bytes per pixel, red, green, blue and alpha, stored row by row.
  std::vector<uint8_t> px(std::size_t(size) * size * 4);
  const float r = size / 2.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Measured from pixel centres, which keeps the disc symmetric: at size 64, dx runs from
      // -31.5 to 31.5.
      float dx = x + 0.5f - r, dy = y + 0.5f - r;
      float d = std::sqrt(dx * dx + dy * dy);
      // Alpha falls from 1 to 0 over the last pixel inside the radius: with r = 32, a distance of
      // 31.5 gives 0.5.
      float cover = std::fmin(1.0f, std::fmax(0.0f, r - d));
      // The highlight's centre is shifted by 0.35 r towards the first row and column. Brightness
      // drops from 1 there to 0.62 at a distance of 1.3 r.
      float hx = dx + r * 0.35f, hy = dy + r * 0.35f;
      float shade = 0.62f + 0.38f * std::fmax(0.0f, 1 - std::sqrt(hx * hx + hy * hy) / (1.3f * r));
      uint8_t* p = &px[(std::size_t(y) * size + x) * 4];
      p[0] = p[1] = p[2] = uint8_t(255 * shade);
      p[3] = uint8_t(255 * cover);
    }
  return engine::create<engine::Texture>(size, size, px.data());
}

// A rounded square with a vertical gradient and a light rim.
engine::Texture* makeTileTexture(int size) {
  std::vector<uint8_t> px(std::size_t(size) * size * 4);
  const float radius = size * 0.22f, half = size / 2.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Distance beyond the inner square on whose corners the rounding circles are centred;
      // negative means inside it on that axis.
      float qx = std::fabs(x + 0.5f - half) - (half - radius);
      float qy = std::fabs(y + 0.5f - half) - (half - radius);
      // Signed distance to the rounded outline, negative inside. At size 64 the radius is 14.08: a
      // pixel midway along the left edge gets 13.58 - 14.08 = -0.5 and full cover, while the
      // corner pixel gets about 5.1 and none.
      float outside = std::hypot(std::fmax(qx, 0.0f), std::fmax(qy, 0.0f)) +
                      std::fmin(std::fmax(qx, qy), 0.0f) - radius;
      float cover = std::fmin(1.0f, std::fmax(0.0f, 0.5f - outside));
      float rim = outside > -3 ? 1.0f : 0.0f;
      float shade = 0.95f - 0.35f * y / size;
      uint8_t* p = &px[(std::size_t(y) * size + x) * 4];
      // The clamp is needed because the rim on the first row would reach 1.2, too large for a byte
      // after scaling.
      p[0] = p[1] = p[2] = uint8_t(255 * std::fmin(1.0f, shade + 0.25f * rim));
      p[3] = uint8_t(255 * cover);
    }
  return engine::create<engine::Texture>(size, size, px.data());
}

constexpr Color3B kPalette[] = {{239, 83, 80},  {255, 167, 38}, {255, 238, 88}, {102, 187, 106},
                                {41, 182, 246}, {126, 87, 194}, {236, 64, 122}, {38, 198, 218}};
constexpr int kPaletteSize = int(sizeof kPalette / sizeof kPalette[0]);

class DemoScene : public engine::Scene {
 public:
  bool init() {
    if (!Scene::init()) return false;
    // Read after Scene::init, since the layout below depends on the size.
    const Size vis = getContentSize();
    centre_ = Vec2(vis.width / 2, vis.height / 2);

    addChild(engine::create<engine::LayerColor>(Color4B{24, 30, 44, 255}), -10);
    auto* band = engine::create<engine::LayerColor>(Color4B{60, 90, 140, 110}, vis.width, 180);
    band->setPosition(0, vis.height * 0.5f - 90);
    addChild(band, -5);
    auto* panel = engine::create<engine::LayerColor>(Color4B{255, 255, 255, 40}, 260, 420);
    panel->setPosition(60, 110);
    addChild(panel, -4);

    // One texture of each kind serves all sprites; their colours come from tinting the white
    // pixels.
    engine::Texture* orb = makeOrbTexture(64);
    engine::Texture* tile = makeTileTexture(64);
    for (int i = 0; i < 12; ++i) {
      auto* s = engine::create<engine::Sprite>(orb);
      s->setColor(kPalette[i % kPaletteSize]);
      s->setScale(0.6f + 0.05f * (i % 4));
      addChild(s, 1);
      orbs_.push_back(s);
    }
    for (int i = 0; i < 4; ++i) {
      auto* s = engine::create<engine::Sprite>(tile);
      // Steps of three through eight colours give indices 1, 4, 7 and 2, so no two tiles match.
      s->setColor(kPalette[(i * 3 + 1) % kPaletteSize]);
      // The column stands on the panel's middle, 60 + 260 / 2 = 190.
      s->setPosition(190, 180 + i * 95.0f);
      addChild(s, 2);
      tiles_.push_back(s);
    }
    hub_ = engine::create<engine::Sprite>(tile);
    hub_->setPosition(centre_);
    hub_->setScale(1.4f);
    hub_->setColor({240, 240, 250});
    addChild(hub_, 3);

    button_ = engine::create<engine::Sprite>(tile);
    button_->setPosition(vis.width - 90, 90);
    button_->setScale(1.5f);
    button_->setColor(kPalette[buttonColor_]);
    addChild(button_, 4);

    marker_ = engine::create<engine::Sprite>(orb);
    marker_->setScale(0.45f);
    marker_->setOpacity(220);
    marker_->setPosition(vis.width - 240, 90);
    addChild(marker_, 5);

    auto* listener = engine::create<engine::EventListenerTouchOneByOne>();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
      // Where the press lands decides the whole gesture: on the button the marker stays put,
      // elsewhere it jumps to the finger. Returning true claims the touch, without which no move
      // or end would arrive.
      pressedButton_ = button_->getBoundingBox().containsPoint(t->getLocation());
      if (!pressedButton_) marker_->setPosition(t->getLocation());
      return true;
    };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event*) {
      if (!pressedButton_) marker_->setPosition(t->getLocation());
    };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event*) {
      // The colour advances only if press and release both hit the button, so sliding off cancels.
      // Index 7 wraps to 0.
      if (pressedButton_ && button_->getBoundingBox().containsPoint(t->getLocation())) {
        buttonColor_ = (buttonColor_ + 1) % kPaletteSize;
        button_->setColor(kPalette[buttonColor_]);
      }
      pressedButton_ = false;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, this);
    scheduleUpdate();
    // Places the orbs and tiles before the first frame is drawn. It must follow the creation of
    // hub_, which update uses without a check.
    update(0);
    return true;
  }

  void update(float dt) override {
    time_ += dt;
    const float t = time_;
    for (std::size_t i = 0; i < orbs_.size(); ++i) {
      // Twelve orbs sit 30 degrees apart and take about 10.5 seconds for a turn.
      float a = t * 0.6f + float(i) * 2 * engine::kPi / orbs_.size();
      // Swings between 140 and 200, each orb out of step with its neighbour; the factor 0.8 below
      // flattens the orbit.
      float radius = 170 + 30 * std::sin(t * 1.3f + float(i));
      orbs_[i]->setPosition(centre_ + Vec2(std::cos(a), std::sin(a) * 0.8f) * radius);
    }
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
      // Each tile spins faster than the one before: 40, 65, 90 and 115 per second.
      tiles_[i]->setRotation(t * (40 + 25 * float(i)));
      tiles_[i]->setScale(0.8f + 0.25f * std::sin(t * 2 + float(i)));
      // The inner term stays within 0 to 1, so opacity runs from 150 to 255 and fits the byte.
      tiles_[i]->setOpacity(uint8_t(150 + 105 * (0.5f + 0.5f * std::sin(t * 1.5f + float(i)))));
    }
    // The minus sign turns the hub against the tiles.
    hub_->setRotation(-t * 30);
  }

 private:
  Vec2 centre_;
  std::vector<engine::Sprite*> orbs_, tiles_;  // children: the scene owns them
  engine::Sprite* hub_ = nullptr;
  engine::Sprite* button_ = nullptr;
  engine::Sprite* marker_ = nullptr;
  int buttonColor_ = 4;
  bool pressedButton_ = false;
  float time_ = 0;
};

}  // namespace

engine::Scene* createDemoScene() {
  return engine::create<DemoScene>();
}

}  // namespace host
