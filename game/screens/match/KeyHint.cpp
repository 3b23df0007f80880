/*
 * Draws a two-column table of controls and keeps it at one side of the screen. refresh() runs
 * before each drawing and, when the input device or the language has changed, rebuilds both
 * columns from lines(), measures them and lays out the plate again. lines() pairs each entry of
 * kEntries with its dictionary text and its key name. Placement is separate: screenRect() computes
 * the plate's rectangle for a side from the current size, scale and topLimit_, and keepBelow() and
 * placeAwayFrom() move the node there.
 */
#include "game/screens/match/KeyHint.h"

#include <algorithm>

#include "engine/base/director.h"
#include "engine/scene/draw_node.h"
#include "engine/scene/label.h"
#include "game/data/DataManager.h"
#include "game/screens/match/MatchKeys.h"

namespace game {
namespace {

constexpr float kPadding = 12;
constexpr float kColumnGap = 14;
constexpr float kFontSize = 17;
constexpr float kTitleSize = 20;
constexpr float kMargin = 8;   // from the screen's side
constexpr float kTopGap = 95;  // from the screen's top: below the exit and music buttons
constexpr engine::Color4B kPlate{12, 16, 30, 200};
constexpr engine::Color4B kRim{255, 255, 255, 90};
constexpr engine::Color4B kKeyColour{255, 213, 74, 255};

// What a line of the list names the key of.
enum class Prompt { Steer, Action, Leave };
struct Entry {
  Prompt prompt;
  MatchAction action;  // for Prompt::Action
  const char* text;    // the general dictionary's key
};
// The order here is the order on the plate. The action of a Steer or Leave entry is not read,
// since keyOf() returns before using it.
constexpr Entry kEntries[] = {
    {Prompt::Steer, MatchAction::MoveUp, "ui_key_move"},
    {Prompt::Action, MatchAction::Fire, "ui_key_fire"},
    {Prompt::Action, MatchAction::Reload, "ui_key_reload"},
    {Prompt::Action, MatchAction::TakeWeapon, "ui_key_weapon"},
    {Prompt::Action, MatchAction::Treat, "ui_key_treat"},
    {Prompt::Action, MatchAction::Teleport, "ui_key_teleport"},
    {Prompt::Action, MatchAction::Fire, "ui_key_jump"},  // the plane's jump is Fire's key
    {Prompt::Action, MatchAction::Upgrade1, "ui_key_upgrade"},
    {Prompt::Action, MatchAction::Music, "ui_key_music"},
    {Prompt::Leave, MatchAction::Fire, "ui_key_leave"},
};

// The key of an action on the device, or the keyboard's where the device has none.
std::string keyFor(MatchAction action, engine::InputDevice device) {
  std::string key = keyCapName(action, device);
  return key.empty() ? keyCapName(action, engine::InputDevice::Keyboard) : key;
}

std::string keyOf(const Entry& e, engine::InputDevice device) {
  switch (e.prompt) {
    case Prompt::Steer:
      return steeringKeysName(device);
    case Prompt::Leave:
      return leaveKeyName(device);
    case Prompt::Action:
      break;
  }
  // The fallback to the keyboard is made for each action by itself, so one list can mix controller
  // buttons and keyboard keys.
  std::string key = keyFor(e.action, device);
  // The three upgrade choices share one line.
  if (e.action == MatchAction::Upgrade1) {
    for (MatchAction other : {MatchAction::Upgrade2, MatchAction::Upgrade3}) {
      key += ' ';
      key += keyFor(other, device);
    }
  }
  return key;
}

engine::Label* makeLabel(float size, engine::Color4B colour, engine::TextHAlign align) {
  engine::LabelDesc desc;
  desc.size = size;
  desc.color = colour;
  desc.outlineWidth = 1;
  desc.hAlign = align;
  return engine::Label::create(desc);
}

int covered(const engine::Rect& plate, const std::vector<engine::Rect>& avoid) {
  // Counts rectangles, not area: one that is barely touched weighs as much as one wholly covered.
  return int(std::count_if(avoid.begin(), avoid.end(),
                           [&](const engine::Rect& r) { return plate.intersectsRect(r); }));
}

}  // namespace

std::vector<KeyHint::Line> KeyHint::lines(engine::InputDevice device) {
  DataManager* dm = DataManager::getInstance();
  std::vector<Line> out;
  for (const Entry& e : kEntries) out.push_back({dm->getStringByName(e.text), keyOf(e, device)});
  return out;
}

KeyHint* KeyHint::createKeyHint() {
  return engine::create<KeyHint>();
}

bool KeyHint::init() {
  if (!Node::init()) return false;
  setName("KeyHint");
  // With the anchor at the lower-left corner, setPosition() takes the origin of screenRect()
  // unchanged.
  setAnchorPoint({0, 0});
  plate_ = engine::create<engine::DrawNode>();
  addChild(plate_);
  title_ = makeLabel(kTitleSize, {255, 255, 255, 255}, engine::TextHAlign::Left);
  actions_ = makeLabel(kFontSize, {255, 255, 255, 255}, engine::TextHAlign::Left);
  keys_ = makeLabel(kFontSize, kKeyColour, engine::TextHAlign::Right);
  for (engine::Label* l : {title_, actions_, keys_}) {
    // refresh() uses all three labels without a check, so a missing one must end init() first.
    if (!l) return false;
    l->setAnchorPoint({0, 1});
    addChild(l, 1);
  }
  refresh();
  return true;
}

void KeyHint::refresh() {
  const engine::InputDevice device = engine::KeyInput::getInstance().getLastDevice();
  // A language chosen in the settings over the leave question shows at once.
  const Language language = Settings::getInstance().getLanguage();
  // Called at every drawing, so an unchanged list must cost little. drawn_ lets the first call
  // through even when the device and language equal the fields' defaults.
  if (drawn_ && device == device_ && language == language_) return;
  drawn_ = true;
  device_ = device;
  language_ = language;
  title_->setString(DataManager::getInstance()->getStringByName("ui_keys_title"));
  actionsText_.clear();
  keysText_.clear();
  for (const Line& line : lines(device)) {
    // Both columns get their breaks together, so each key stays in the row of its action.
    if (!actionsText_.empty()) {
      actionsText_ += "\n";
      keysText_ += "\n";
    }
    actionsText_ += line.action;
    keysText_ += line.key;
  }
  // The texts must be set before the sizes are read, as the whole layout below follows from them.
  keys_->setString(keysText_);
  actions_->setString(actionsText_);
  const engine::Size keys = keys_->getContentSize(), actions = actions_->getContentSize();
  const engine::Size title = title_->getContentSize();
  // The wider of the table and the title decides. Keys 60 and actions 120 wide need 24 + 60 + 14 +
  // 120 = 218, which a title 100 wide (124 with padding) fits within.
  const float width =
      std::max(2 * kPadding + keys.width + kColumnGap + actions.width, 2 * kPadding + title.width);
  const float height = 2 * kPadding + title.height + 6 + std::max(keys.height, actions.height);
  setContentSize({width, height});
  title_->setPosition(kPadding, height - kPadding);
  // The keys' column is right-aligned against the actions' column.
  keys_->setAnchorPoint({1, 1});
  keys_->setPosition(kPadding + keys.width, height - kPadding - title.height - 6);
  actions_->setPosition(kPadding + keys.width + kColumnGap, height - kPadding - title.height - 6);
  plate_->clear();
  plate_->drawSolidRect({0, 0}, {width, height}, kPlate);
  plate_->drawRect({0, 0}, {width, height}, kRim, 2);
  // An empty list never changes the side; this only moves the plate to suit its new size.
  placeAwayFrom({});
}

engine::Rect KeyHint::screenRect(bool left) const {
  const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
  const float s = getScale();
  const engine::Size size = getContentSize();
  const float w = size.width * s, h = size.height * s;
  const float x = left ? kMargin * s : visible.width - kMargin * s - w;
  // The lower of the two limits wins; topLimit_ starts infinite, so the fixed gap holds until
  // keepBelow() is called. At scale 1.5 on a screen 720 high, the gap gives 720 - 142.5 = 577.5
  // and a limit of 560 gives 548, so the top is 548.
  const float top = std::min(visible.height - kTopGap * s, topLimit_ - kMargin * s);
  return {{x, top - h}, {w, h}};
}

void KeyHint::keepBelow(float screenY) {
  // Kept in a field so that later moves by placeAwayFrom() and refresh() respect it too.
  topLimit_ = screenY;
  setPosition(screenRect(onLeft_).origin);
}

void KeyHint::placeAwayFrom(const std::vector<engine::Rect>& avoid) {
  // The strict comparison stops the plate from jumping between sides every frame when both cover
  // equally many: 2 here against 1 there moves it, 1 against 1 does not.
  if (!avoid.empty() && covered(screenRect(!onLeft_), avoid) < covered(screenRect(onLeft_), avoid))
    onLeft_ = !onLeft_;
  // Set even when the side stays, so a changed scale takes effect. The position is in the parent's
  // coordinates, which must therefore match the screen's.
  setPosition(screenRect(onLeft_).origin);
}

void KeyHint::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) {
  // Done before the children are visited, so a change of device shows in this same drawing.
  refresh();
  Node::visit(renderer, parentToWorld);
}

}  // namespace game
