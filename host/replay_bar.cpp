/*
 * Builds a translucent strip with two centred lines of text, registers it as the director's
 * overlay, and refreshes it from the playback state passed in. The constructor makes the nodes and
 * registers them before its first refresh; later refreshes move the strip and rewrite only the
 * text whose input changed. Whether the director still holds the strip as its overlay decides if
 * the nodes may be touched.
 */
#include "host/replay_bar.h"

#include "engine/base/director.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "game/data/DataManager.h"
#include "game/kit/TextFormat.h"

namespace host {
namespace {

// Over the bottom middle of the battle, above the attribute icons and their levels along the
// bottom edge (their tops are some 105 units up).
constexpr float kWidth = 380, kHeight = 46, kBottom = 112;

std::string text(const char* key) {
  return game::DataManager::getInstance()->getStringByName(key);
}

engine::Label* line(const std::string& words, float size, float y) {
  engine::LabelDesc desc;
  desc.text = words;
  desc.size = size;
  desc.outlineWidth = 1;
  desc.hAlign = engine::TextHAlign::Center;
  engine::Label* l = engine::Label::create(desc);
  if (l) {
    l->setAnchorPoint({0.5f, 0.5f});
    l->setPosition({kWidth / 2, y});
  }
  return l;
}

}  // namespace

std::string replayBarStatus(int speed, bool paused) {
  return paused ? text("host_replay_paused") : game::formatText(text("host_replay_speed"), speed);
}

std::string replayBarKeys(engine::InputDevice device) {
  return text(device == engine::InputDevice::Pad ? "host_replay_keys_pad" : "host_replay_keys");
}

ReplayBar::ReplayBar() {
  // The backing is a sibling of the texts, not their parent: a layer's colour would tint them.
  bar_ = engine::create<engine::Node>();
  bar_->addChild(
      engine::create<engine::LayerColor>(engine::Color4B{10, 12, 24, 170}, kWidth, kHeight), -1);
  status_ = line(replayBarStatus(1, false), 19, kHeight * 0.69f);
  if (status_) bar_->addChild(status_);
  keys_ = line(replayBarKeys(keysOf_), 14, kHeight * 0.25f);
  if (keys_) bar_->addChild(keys_);
  engine::Director::getInstance()->setOverlay(bar_);
  // Has to follow setOverlay, as show() returns early unless bar_ is the overlay. speed_ starts at
  // 0, so this call gets past the unchanged test and stores 1.
  show(1, false);
}

ReplayBar::~ReplayBar() {
  engine::Director* director = engine::Director::peekInstance();
  // An overlay that has since replaced this one stays in place.
  if (director && director->getOverlay() == bar_) director->setOverlay(nullptr);
}

void ReplayBar::show(int speed, bool paused) {
  engine::Director* director = engine::Director::peekInstance();
  if (!director || director->getOverlay() != bar_) return;
  const engine::Size size = director->getVisibleSize();
  // Placed ahead of the unchanged test so a resized window recentres the bar even while paused: a
  // visible width of 1136 gives x = (1136 - 380) / 2 = 378.
  bar_->setPosition({(size.width - kWidth) / 2, kBottom});
  const engine::InputDevice device = engine::KeyInput::getInstance().getLastDevice();
  if (device != keysOf_ && keys_) {
    keysOf_ = device;
    keys_->setString(replayBarKeys(device));
  }
  if (speed == speed_ && paused == paused_) return;
  speed_ = speed;
  paused_ = paused;
  if (status_) status_->setString(replayBarStatus(speed, paused));
}

}  // namespace host
