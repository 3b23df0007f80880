/*
 * Static helpers over the scene tree, plus plain 2D math. Name lookups go through one memo table,
 * which the button binders and the word refresh share, so they rely on a subtree's stamp changing
 * whenever its nodes or names do. Fitting first maps children from design size to window size,
 * then lets an AnchorLayout grow them by the interface scale; the fitting values must be set
 * before it runs. Positions are rescaled from their present value, so a child is to be fitted once
 * per load.
 */
#include "game/kit/UIUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/actions/composite.h"
#include "engine/actions/ease.h"
#include "engine/actions/instant.h"
#include "engine/actions/interval.h"
#include "engine/resources/animation_cache.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/text.h"
#include "game/kit/AnchorGrowth.h"

namespace game {

using engine::Node;
using engine::Vec2;

engine::Size UIUtils::designResolutionSize{1334, 750};
engine::Size UIUtils::winSize{1334, 750};
int UIUtils::fixedModel = 2;
float UIUtils::interfaceScale = 1;

// ---- Layouts, lookup and binding --------------------------------------------------------------

Node* UIUtils::loadLayout(const std::string& file) {
  return engine::ui::LayoutReader::createNode(file);
}

namespace {

// The root is tested before its children, so a root bearing the name is its own answer. A child
// whose mayHoldName() says no is skipped with its whole subtree.
Node* firstNamed(Node* root, const std::string& name) {
  if (root->getName() == name) return root;
  for (Node* child : root->getChildren())
    if (child->mayHoldName(name))
      if (Node* found = firstNamed(child, name)) return found;
  return nullptr;
}

// The last answers, each valid while its root's subtree stamp stays: the autoplay pilot and the
// screens ask for the same few names every frame, in trees that rarely change.
struct Remembered {
  // Only compared as part of the key, never followed from here.
  const Node* root = nullptr;
  std::uint64_t stamp = 0;
  std::string name;
  Node* found = nullptr;
};
// Each key has one slot, and a later key with the same slot replaces the earlier one. That costs a
// new walk, not a wrong answer, as root, stamp and name are all compared.
std::array<Remembered, 64> remembered;

}  // namespace

Node* UIUtils::seekNodeByName(Node* root, const std::string& name) {
  if (!root) return nullptr;
  const std::size_t slot =
      (std::hash<const Node*>()(root) * 31 + std::hash<std::string>()(name)) % remembered.size();
  Remembered& r = remembered[slot];
  // A miss is remembered too: a null answer is returned without a walk until the stamp changes.
  if (r.root == root && r.stamp == root->getSubtreeStamp() && r.name == name) return r.found;
  r.root = root;
  r.stamp = root->getSubtreeStamp();
  r.name = name;
  r.found = firstNamed(root, name);
  return r.found;
}

engine::ui::Button* UIUtils::initButtonClick(Node* root, const std::string& name,
                                             engine::ui::ClickCallback callback) {
  // Null both when the name is absent and when the node is no button; the callback is then
  // dropped, and the caller can tell by the null result.
  auto* button = dynamic_cast<engine::ui::Button*>(seekNodeByName(root, name));
  if (button) button->addClickEventListener(std::move(callback));
  return button;
}

engine::ui::Button* UIUtils::initButtonTouch(Node* root, const std::string& name,
                                             engine::ui::TouchCallback callback) {
  auto* button = dynamic_cast<engine::ui::Button*>(seekNodeByName(root, name));
  if (button) button->addTouchEventListener(std::move(callback));
  return button;
}

engine::Scene* UIUtils::createScene(engine::Layer* layer) {
  auto* scene = engine::create<engine::Scene>();
  if (scene && layer) {
    layer->setName("MyLayer");
    scene->addChild(layer);
  }
  return scene;
}

// ---- Dialog animations ------------------------------------------------------------------------

void UIUtils::showDialog(Node* root, const std::string& name, float t) {
  if (!root) return;
  Node* child = root->getChildByName(name);
  if (!child) return;
  if (!child->isVisible()) child->setVisible(true);
  // Read before the scale is zeroed, since this is the size the pop-in ends at. The child must be
  // at its resting scale when this is called.
  const float sx = child->getScaleX(), sy = child->getScaleY();
  child->setScale(0);
  child->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(t, sx, sy)));
  root->setVisible(true);
}

void UIUtils::hideDialog(Node* root, const std::string& name, float t) {
  if (!root) return;
  Node* child = root->getChildByName(name);
  if (!child) return;
  const float sx = child->getScaleX(), sy = child->getScaleY();
  // Hiding waits for the shrink to end. The old scale is put back once the child is invisible, so
  // the next showDialog() finds the full size rather than 0. The root is captured as a plain
  // pointer and must still exist when the action finishes.
  child->runAction(
      engine::Sequence::create({engine::EaseBackIn::create(engine::ScaleTo::create(t, 0)),
                                engine::CallFunc::create([root, child, sx, sy] {
                                  root->setVisible(false);
                                  child->setVisible(false);
                                  child->setScale(sx, sy);
                                })}));
}

// ---- Frame animations -------------------------------------------------------------------------

engine::Animation* UIUtils::getEffectAnimation(int count, const char* name, float delay) {
  auto& cache = engine::AnimationCache::getInstance();
  // The name alone is the key: a later call with another count or delay gets the animation made
  // first.
  engine::Animation* animation = cache.getAnimation(name);
  if (!animation) {
    std::vector<engine::SpriteFrame*> frames;
    auto& frameCache = engine::SpriteFrameCache::getInstance();
    char frameName[256];
    for (int i = 1; i <= count; ++i) {
      std::snprintf(frameName, sizeof frameName, "%s_%d.png", name, i);
      frames.push_back(frameCache.getSpriteFrameOrPlaceholder(frameName));
    }
    animation = engine::create<engine::Animation>(frames, delay, 1u);
    cache.addAnimation(animation, name);
  }
  return animation;
}

// ---- Screen fitting ---------------------------------------------------------------------------

void UIUtils::adjustRootNode(Node* root) {
  if (!root) return;
  // Fitting comes first because the growth starts from the fitted places and sizes collected
  // below.
  fitChildren(root);
  if (!(interfaceScale > 1)) return;
  AnchorLayout layout;
  layout.collect(root, fittingArea(root));
  layout.apply(interfaceScale);
}

void UIUtils::fitChildren(Node* root) {
  if (!root) return;
  for (Node* child : root->getChildren()) adjustNode(child);
}

engine::Size UIUtils::fittingArea(const Node* root) {
  // A full-screen panel keeps its design size on a narrower window: the window bounds it.
  const engine::Size own = root ? root->getContentSize() : engine::Size();
  // A null root or a panel without a size gets the whole window. A 1334x750 panel in a 1600x720
  // window gives 1334x720.
  if (own.width <= 0 || own.height <= 0) return winSize;
  return {std::min(own.width, winSize.width), std::min(own.height, winSize.height)};
}

void UIUtils::adjustNode(Node* node) {
  if (!node) return;
  const float dw = designResolutionSize.width, dh = designResolutionSize.height;
  const float ww = winSize.width, wh = winSize.height;
  const std::string& name = node->getName();
  // Mode 1 moves and scales by the height ratio and leaves x alone; any other value takes the
  // width path below. Scales are set outright, replacing the layout's own, except that img_bg
  // keeps its scale and is only moved.
  if (fixedModel == 1) {
    node->setPositionY(node->getPositionY() / dh * wh);
    if (name == "img_bg") return;
    if (name == "img_allBg") {
      node->setScale(ww / dw, wh / dh);
      return;
    }
    node->setScale(wh / dh);
    return;
  }
  // With a 1600 wide window, x 667 becomes 667 / 1334 * 1600 = 800, and an ordinary node's scale
  // about 1.2.
  node->setPositionX(node->getPositionX() / dw * ww);
  if (name == "img_bg") return;
  if (name == "img_allBg") {
    node->setScale(ww / dw, wh / dh);
    return;
  }
  // The map follows the height ratio even in this mode, unlike its siblings.
  if (name == "img_map") {
    node->setScale(wh / dh);
    return;
  }
  node->setScale(ww / dw);
}

void UIUtils::adjustNodeScale(Node* node) {
  if (node) node->setScale(getNodeScaleDelay());
}

float UIUtils::getNodeScaleDelay() {
  return fixedModel == 1 ? winSize.height / designResolutionSize.height
                         : winSize.width / designResolutionSize.width;
}

void UIUtils::showLayoutWords(Node* root, const std::string& file) {
  Node* words = loadLayout(file);
  if (!root || !words) return;
  // The loaded tree is only a source of strings and is never attached to the screen; this
  // reference holds it during the copy.
  engine::RefPtr<Node> keep(words);
  std::function<void(Node*)> copy = [&](Node* n) {
    auto* t = dynamic_cast<engine::ui::Text*>(n);
    // Texts empty in the layout are passed over, so strings set at run time there are not blanked.
    if (t && !t->getString().empty() && !n->getName().empty())
      if (auto* shown = seekNodeByName<engine::ui::Text>(root, n->getName()))
        shown->setString(t->getString());
    for (Node* child : n->getChildren()) copy(child);
  };
  copy(words);
}

// ---- Geometry ---------------------------------------------------------------------------------

float UIUtils::getVectorRadians(float x1, float y1, float x2, float y2) {
  // The arguments are two vectors, not points, and the angle is unsigned, 0 to pi. (1, 0) and (0,
  // 2) give cosine 0, so pi / 2.
  const float lengths = std::sqrt(x1 * x1 + y1 * y1) * std::sqrt(x2 * x2 + y2 * y2);
  if (lengths == 0) return 0;  // no direction: avoid a NaN
  // Rounding can push the cosine a hair past +-1, where acos is NaN.
  const float c = std::fmax(-1.0f, std::fmin(1.0f, (x1 * x2 + y1 * y2) / lengths));
  return std::acos(c);
}

int UIUtils::getZOrderByYAxis(int y) {
  // Larger y gives a lower order: y 400 gives 980, y 0 gives 1000. Nodes within a band of 20 share
  // an order.
  return 1000 - y / 20;
}

float UIUtils::rotateDirection(float a, float b) {
  constexpr float kTwoPi = 2 * engine::kPi;
  // Corrects by one turn at most, so a + b must lie between -2 pi and 4 pi. 6 + 1 = 7 comes back
  // as about 0.717.
  float r = a + b;
  if (r < 0)
    r += kTwoPi;
  else if (r > kTwoPi)
    r -= kTwoPi;
  return r;
}

Vec2 UIUtils::getRotateByPoint(Vec2 p, Vec2 c, float angle) {
  const float cs = std::cos(angle), sn = std::sin(angle);
  return {c.x + (p.x - c.x) * cs - (p.y - c.y) * sn, c.y + (p.x - c.x) * sn + (p.y - c.y) * cs};
}

bool isOnSeq(Vec2 p, Vec2 a, Vec2 b) {
  // Zero cross product means p is on the line; a dot product of at most 0 means a and b are not
  // both on one side of it. For a (0, 0) and b (4, 0), p (2, 0) gives -4 and passes, p (5, 0)
  // gives 5 and fails.
  const Vec2 pa = a - p, pb = b - p;
  return pa.cross(pb) == 0 && pa.dot(pb) <= 0;
}

bool UIUtils::checkTwoSeg(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2) {
  // Touching ends and collinear overlaps are settled here, because they make a product below 0 and
  // fail its strict test.
  if (isOnSeq(a1, b1, b2) || isOnSeq(a2, b1, b2) || isOnSeq(b1, a1, a2) || isOnSeq(b2, a1, a2))
    return true;
  const Vec2 a = a2 - a1, b = b2 - b1;
  // Each segment's ends must lie on opposite sides of the other's line. For (0, 0)-(4, 4) and (0,
  // 4)-(4, 0) the first pair of crosses is 16 and -16, the second -16 and 16, so they cross.
  return a.cross(b1 - a1) * a.cross(b2 - a1) < 0 && b.cross(a1 - b1) * b.cross(a2 - b1) < 0;
}

}  // namespace game
