#include "engine/ui/focus_navigator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/director.h"
#include "engine/input/key_input.h"
#include "engine/input/touch.h"
#include "engine/scene/draw_node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/widget.h"

namespace engine::ui {
namespace {

// Over every screen and dialog of the scene, under what a host puts above them (its overlays).
constexpr int kFrameZ = 9000;
constexpr Color4B kFrameColour{255, 214, 64, 255};
constexpr float kFrameWidth = 4, kFrameMargin = 6;

struct MoveKey {
  const char* key;
  FocusMove move;
};
constexpr MoveKey kMoveKeys[] = {
    {"Pad dpup", FocusMove::Up},        {"Pad dpdown", FocusMove::Down},
    {"Pad dpleft", FocusMove::Left},    {"Pad dpright", FocusMove::Right},
    {"Pad stickup", FocusMove::Up},     {"Pad stickdown", FocusMove::Down},
    {"Pad stickleft", FocusMove::Left}, {"Pad stickright", FocusMove::Right},
    {"Up", FocusMove::Up},              {"Down", FocusMove::Down},
    {"Left", FocusMove::Left},          {"Right", FocusMove::Right},
};
constexpr const char* kPressKeys[] = {"Pad a", "Return", "Keypad Enter"};

bool isPressKey(const std::string& key) {
  for (const char* k : kPressKeys)
    if (key == k) return true;
  return false;
}

bool shownAndRunning(const Node* n) {
  if (!n->isRunning()) return false;
  for (; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

bool enabledWithAncestors(const Node* n) {
  for (; n; n = n->getParent())
    if (auto* w = dynamic_cast<const Widget*>(n); w && !w->isEnabled()) return false;
  return true;
}

// The touch-enabled widgets under `node` in drawing order (children below zero, the node, the
// rest), so the last one a point hits is the one a touch there reaches first.
void collectTouchable(Node* node, std::vector<Widget*>& out) {
  if (!node->isVisible()) return;
  std::vector<Node*> children(node->getChildren().begin(), node->getChildren().end());
  std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
    return a->getLocalZOrder() < b->getLocalZOrder();
  });
  auto child = children.begin();
  for (; child != children.end() && (*child)->getLocalZOrder() < 0; ++child)
    collectTouchable(*child, out);
  if (auto* w = dynamic_cast<Widget*>(node); w && w->isTouchEnabled()) out.push_back(w);
  for (; child != children.end(); ++child) collectTouchable(*child, out);
}

Vec2 centreOf(const Widget* w) {
  const Size s = w->getContentSize();
  return w->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

// The nearest ancestor that clips its children (a scrolling view), or null.
Widget* clippingAncestor(const Widget* w) {
  for (Node* n = w->getParent(); n; n = n->getParent())
    if (auto* c = dynamic_cast<Widget*>(n); c && c->isClippingChildren()) return c;
  return nullptr;
}

bool isAncestorOrSelf(const Node* ancestor, const Node* n) {
  for (; n; n = n->getParent())
    if (n == ancestor) return true;
  return false;
}

// Whether a touch at `point` reaches `target` (or, for an item of a scrolling view, anything in
// that view): the widgets it hits are asked front-most first, down to the first that swallows.
bool touchReaches(const std::vector<Widget*>& touchable, Vec2 point, const Node* target) {
  for (auto w = touchable.rbegin(); w != touchable.rend(); ++w) {
    if (!shownAndRunning(*w) || !enabledWithAncestors(*w) || !(*w)->hitTest(point)) continue;
    if (isAncestorOrSelf(target, *w)) return true;
    if ((*w)->isSwallowTouches()) return false;
  }
  return false;
}

// Moves a scrolling view so that `item` shows whole inside it (as far as the view can scroll).
void scrollIntoView(Widget* item) {
  auto* view = dynamic_cast<ScrollView*>(clippingAncestor(item));
  if (!view) return;
  const AffineTransform toView = view->getWorldToNodeTransform();
  const Size s = item->getContentSize();
  const Vec2 a = toView.apply(item->convertToWorldSpace(Vec2(0, 0)));
  const Vec2 b = toView.apply(item->convertToWorldSpace(Vec2(s.width, s.height)));
  const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  const float bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
  const Size room = view->getContentSize();
  Vec2 shift;
  if (left < 0) shift.x = -left;
  if (right > room.width) shift.x = room.width - right;
  if (bottom < 0) shift.y = -bottom;
  if (top > room.height) shift.y = room.height - top;
  view->setInnerContainerPosition(view->getInnerContainerPosition() + shift);
}

// The frame around the focus: rebuilt from the focused widget's place at every drawing.
class FocusFrame : public DrawNode {
 public:
  void visit(Renderer& renderer, const AffineTransform& parentToWorld) override {
    clear();
    // Finding the focus walks the whole scene: only worth it while the pad or the keys are in
    // use; a mouse player points at what he means.
    const Rect r = KeyInput::getInstance().getLastDevice() != InputDevice::Mouse
                       ? FocusNavigator::getInstance().focusRect()
                       : Rect();
    if (r.size.width > 0) {
      const Vec2 from = getWorldToNodeTransform().apply(
          Vec2(r.getMinX() - kFrameMargin, r.getMinY() - kFrameMargin));
      const Vec2 to = getWorldToNodeTransform().apply(
          Vec2(r.getMaxX() + kFrameMargin, r.getMaxY() + kFrameMargin));
      drawRect(from, to, kFrameColour, kFrameWidth);
    }
    DrawNode::visit(renderer, parentToWorld);
  }
};

}  // namespace

FocusNavigator& FocusNavigator::getInstance() {
  static FocusNavigator instance;
  return instance;
}

void FocusNavigator::install(ScopeFunction scope, std::vector<std::string> backNames,
                             std::vector<std::string> firstNames) {
  uninstall();
  scope_ = std::move(scope);
  backNames_ = std::move(backNames);
  firstNames_ = std::move(firstNames);
  listenerId_ = KeyInput::getInstance().addFirstListener(
      [this](const std::string& key, bool down) { return onKey(key, down); });
}

void FocusNavigator::uninstall() {
  if (listenerId_) KeyInput::getInstance().removeListener(listenerId_);
  listenerId_ = 0;
  scope_ = nullptr;
  focused_ = nullptr;
  pressing_ = false;
  if (frame_) frame_->removeFromParent();
  frame_ = nullptr;
}

std::vector<Widget*> FocusNavigator::targets() const {
  std::vector<Widget*> found;
  Node* root = scope_ ? scope_() : nullptr;
  Scene* scene = Director::getInstance()->getRunningScene();
  if (!root || !scene) return found;
  // Reachability is decided over the whole scene: a dialog over the scope hides it.
  std::vector<Widget*> touchable;
  collectTouchable(scene, touchable);
  for (Widget* w : touchable) {
    if (!isAncestorOrSelf(root, w) || !shownAndRunning(w) || !enabledWithAncestors(w)) continue;
    if (!dynamic_cast<Button*>(w) && !w->hasListener()) continue;
    if (w->isClippingChildren()) continue;  // a scrolling view is moved through, not pressed
    Widget* clip = clippingAncestor(w);
    if (clip ? touchReaches(touchable, centreOf(clip), clip)
             : touchReaches(touchable, centreOf(w), w))
      found.push_back(w);
  }
  return found;
}

Widget* FocusNavigator::focused() const {
  if (!focused_) return nullptr;
  for (Widget* w : targets())
    if (w == focused_.get()) return w;
  return nullptr;
}

Rect FocusNavigator::focusRect() const {
  Widget* w = focused();
  if (!w) return Rect();
  const Size s = w->getContentSize();
  const Vec2 a = w->convertToWorldSpace(Vec2(0, 0)),
             b = w->convertToWorldSpace(Vec2(s.width, s.height));
  return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

void FocusNavigator::setFocus(Widget* target) {
  if (target) focus(target);
}

void FocusNavigator::focus(Widget* target) {
  focused_ = target;
  scrollIntoView(target);
  showFrame(target);
}

void FocusNavigator::showFrame(const Node* target) {
  Scene* scene = Director::getInstance()->getRunningScene();
  if (!scene) return;
  if (!frame_) frame_ = engine::create<FocusFrame>();
  // Above the screen or dialog that holds the target, should it lie above the usual place (an
  // overlay of the host).
  int z = kFrameZ;
  for (const Node* n = target; n; n = n->getParent())
    if (n->getParent() == scene) z = std::max(z, n->getLocalZOrder() + 1);
  if (frame_->getParent() != scene) {
    frame_->removeFromParent();
    scene->addChild(frame_.get(), z);
  } else if (frame_->getLocalZOrder() != z) {
    frame_->setLocalZOrder(z);
  }
}

bool FocusNavigator::move(FocusMove direction) {
  const std::vector<Widget*> all = targets();
  if (all.empty()) return false;
  Widget* current = focused();
  if (!current) {
    for (const std::string& name : firstNames_)
      for (Widget* w : all)
        if (w->getName() == name) {
          focus(w);
          return true;
        }
    // The one nearest the top-left corner, where reading starts; a dialog's way back often sits
    // there, but B is for that.
    const float top = Director::getInstance()->getVisibleSize().height;
    auto rank = [this, top](Widget* w) {
      const Vec2 c = centreOf(w);
      return std::make_pair(isBack(w), c.x + (top - c.y));
    };
    Widget* best = all.front();
    for (Widget* w : all)
      if (rank(w) < rank(best)) best = w;
    focus(best);
    return true;
  }
  const Vec2 from = centreOf(current);
  const Vec2 axis = direction == FocusMove::Up     ? Vec2(0, 1)
                    : direction == FocusMove::Down ? Vec2(0, -1)
                    : direction == FocusMove::Left ? Vec2(-1, 0)
                                                   : Vec2(1, 0);
  Widget* best = nullptr;
  float bestScore = 0;
  for (Widget* w : all) {
    if (w == current) continue;
    const Vec2 d = centreOf(w) - from;
    const float along = d.x * axis.x + d.y * axis.y;
    const float across = std::abs(d.x * axis.y - d.y * axis.x);
    if (along < 1 || across > 2 * along) continue;  // not that way
    // Straight ahead beats nearer but off to the side.
    const float score = along + 2 * across;
    if (!best || score < bestScore) best = w, bestScore = score;
  }
  if (!best) return false;
  focus(best);
  return true;
}

void FocusNavigator::press(bool down) {
  EventDispatcher* touches = Director::getInstance()->getEventDispatcher();
  if (down) {
    Widget* w = focused();
    if (!w || pressing_) return;
    pressing_ = true;
    pressedAt_ = centreOf(w);
    touches->touchBegan(kTouchId, pressedAt_);
  } else if (pressing_) {
    pressing_ = false;
    touches->touchEnded(kTouchId, pressedAt_);
  }
}

bool FocusNavigator::isBack(const Widget* w) const {
  return std::find(backNames_.begin(), backNames_.end(), w->getName()) != backNames_.end();
}

bool FocusNavigator::back() {
  for (const std::string& name : backNames_)
    for (Widget* w : targets())
      if (w->getName() == name) {
        EventDispatcher* touches = Director::getInstance()->getEventDispatcher();
        const Vec2 at = centreOf(w);
        touches->touchBegan(kTouchId, at);
        touches->touchEnded(kTouchId, at);
        return true;
      }
  return false;
}

bool FocusNavigator::onKey(const std::string& key, bool down) {
  if (!down && pressing_ && key == pressKey_) {
    press(false);  // whatever the scope is now: a press always ends
    return true;
  }
  if (!scope_ || !scope_()) return false;
  for (const MoveKey& m : kMoveKeys)
    if (key == m.key) {
      if (down) move(m.move);
      return true;
    }
  if (isPressKey(key) && down && focused()) {
    if (!pressing_) pressKey_ = key;
    press(true);
    return true;
  }
  if ((key == "Pad b" || key == "Escape") && down) return back();
  return false;
}

}  // namespace engine::ui
