#include "game/screens/match/KeyCap.h"

#include <algorithm>

#include "engine/scene/draw_node.h"
#include "engine/scene/label.h"
#include "game/kit/UIUtils.h"

namespace game {
namespace {

constexpr float kCapHeight = 26;
constexpr float kCapPadding = 7;
constexpr float kFontSize = 16;
constexpr engine::Color4B kPlate{24, 28, 44, 225};
constexpr engine::Color4B kRim{235, 238, 248, 255};
// The d-pad's arrows are drawn, not written: the font's arrow glyphs are a third of a letter's
// height. Half the width of the arrow's base, about a capital letter's height at kFontSize.
constexpr float kArrowHalf = 6.5f;

struct PadArrow {
  const char* glyph;
  engine::Vec2 pointing;
};
constexpr PadArrow kPadArrows[] = {{"◀", {-1, 0}}, {"▲", {0, 1}}, {"▶", {1, 0}}, {"▼", {0, -1}}};

const PadArrow* padArrow(const std::string& text) {
  for (const PadArrow& a : kPadArrows)
    if (text == a.glyph) return &a;
  return nullptr;
}

}  // namespace

KeyCap* KeyCap::createKeyCap(MatchAction action) {
  return engine::create<KeyCap>(action);
}

bool KeyCap::init(MatchAction action) {
  if (!Node::init()) return false;
  setName("KeyCap");
  action_ = action;
  plate_ = engine::create<engine::DrawNode>();
  addChild(plate_);
  engine::LabelDesc desc;
  desc.size = kFontSize;
  desc.color = kRim;
  label_ = engine::Label::create(desc);
  if (label_) addChild(label_, 1);
  refresh();
  return true;
}

KeyCap* KeyCap::createWatchKeyCap(WatchKey key) {
  KeyCap* cap = engine::create<KeyCap>(MatchAction::Fire);
  if (!cap) return nullptr;
  cap->isWatchKey_ = true;
  cap->watchKey_ = key;
  cap->refresh();
  return cap;
}

KeyCap* KeyCap::attachTo(engine::Node* root, const std::string& buttonName, MatchAction action) {
  engine::Node* button = UIUtils::seekNodeByName(root, buttonName);
  if (!button) return nullptr;
  KeyCap* cap = createKeyCap(action);
  if (!cap) return nullptr;
  const engine::Size size = button->getContentSize();
  constexpr float kRim = 0.1464f;  // (1 - cos 45 degrees) / 2
  cap->setPosition(size.width * kRim, size.height * (1 - kRim));
  button->addChild(cap, 20);
  return cap;
}

void KeyCap::attachToMatchButtons(engine::Node* root) {
  for (const auto& [name, action] : matchButtons()) attachTo(root, name, action);
}

void KeyCap::refresh() {
  const std::string text =
      isWatchKey_ ? watchKeyCapName(watchKey_, engine::KeyInput::getInstance().getLastDevice())
                  : keyCapName(action_);
  if (drawn_ && text == text_) return;
  drawn_ = true;
  text_ = text;
  // The cap itself stays visible: a hidden node is not visited, and so would never come back.
  plate_->clear();
  if (!label_ || text_.empty()) {
    if (label_) label_->setVisible(false);
    return;
  }
  const PadArrow* arrow = padArrow(text_);
  label_->setVisible(!arrow);
  if (!arrow) label_->setString(text_);
  // At least square, so a one-letter cap looks like a key.
  const float w =
      arrow ? kCapHeight : std::max(kCapHeight, label_->getContentSize().width + 2 * kCapPadding);
  const engine::Vec2 low(-w / 2, -kCapHeight / 2), high(w / 2, kCapHeight / 2);
  plate_->drawSolidRect(low, high, kPlate);
  plate_->drawRect(low, high, kRim, 2);
  if (arrow) {
    // A triangle centred on the cap, its tip the way the arrow points.
    const engine::Vec2 along = arrow->pointing * kArrowHalf;
    const engine::Vec2 across(-along.y, along.x);
    plate_->drawTriangle(along, -along + across, -along - across, kRim);
  }
}

void KeyCap::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) {
  refresh();
  Node::visit(renderer, parentToWorld);
}

}  // namespace game
