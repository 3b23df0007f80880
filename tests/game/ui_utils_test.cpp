// Lookup, fitting and the geometry helpers every screen and the world share.
#include "game/kit/UIUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

using engine::Node;
using engine::Vec2;

// Checks the static helpers of UIUtils on small node trees and plain numbers. Name look-up is
// depth-first, with the start node itself tested first, so a grandchild under the first child wins
// over a later direct child. The fitting helpers read their mode and sizes from static fields,
// which must be set before a node is adjusted. The dialog helpers work through actions, so that
// test needs a running scene and advances it frame by frame.
TEST(UIUtils, SeekFindsADeepEarlyMatchBeforeALaterDirectChild) {
  testing_support::GameEnv env;
  auto* root = engine::create<Node>();
  auto* first = engine::create<Node>();
  auto* grandchild = engine::create<Node>();
  auto* later = engine::create<Node>();
  grandchild->setName("x");
  later->setName("x");
  first->addChild(grandchild);
  root->addChild(first);
  root->addChild(later);
  EXPECT_EQ(UIUtils::seekNodeByName(root, "x"), grandchild);
  EXPECT_EQ(UIUtils::seekNodeByName(root, "X"), nullptr);  // case-sensitive
  EXPECT_EQ(UIUtils::seekNodeByName(nullptr, "x"), nullptr);
  root->setName("x");
  EXPECT_EQ(UIUtils::seekNodeByName(root, "x"), root);
}

// Answers are remembered between look-ups and whole subtrees skipped by a summary of their names:
// after any change (a node added, removed, renamed, moved to another depth or parent) the answer
// is still the first match of a plain depth-first walk.
TEST(UIUtils, SeekSeesEveryChangeOfTheTreeBetweenTwoLookups) {
  testing_support::GameEnv env;
  // The plain walk that serves as the reference: the node first, then its children in their
  // current order, stopping at the first match. It remembers nothing, so it cannot be out of date.
  std::function<Node*(Node*, const std::string&)> walk = [&](Node* n, const std::string& name) {
    if (n->getName() == name) return n;
    for (Node* c : n->getChildren())
      if (Node* found = walk(c, name)) return found;
    // The cast is needed because every return of a lambda must have the same type, and a bare
    // nullptr is not a Node*.
    return static_cast<Node*>(nullptr);
  };
  auto* root = engine::create<Node>();
  engine::RefPtr<Node> keepRoot(root);
  // Holds a reference to every node made, so those removed or never attached stay alive and can
  // still be picked in later steps.
  std::vector<engine::RefPtr<Node>> nodes{engine::RefPtr<Node>(root)};
  const char* const names[] = {"", "a", "b", "panel", "btn_1", "btn_2", "x"};
  unsigned seed = 4242;
  // A small generator with a fixed seed, so a failing step comes back on each run. The unsigned
  // product wraps, and the shift drops the weak low bits and leaves 0 to 65535, which is never
  // negative and so fit for the remainders below.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, int(seed >> 16); };
  auto any = [&] { return nodes[std::size_t(next()) % nodes.size()].get(); };
  auto inTree = [&](Node* n) {
    while (n && n != root) n = n->getParent();
    return n == root;
  };
  for (int step = 0; step < 4000; ++step) {
    Node* n = any();
    switch (next() % 6) {
      case 0:
      case 1: {
        auto* fresh = engine::create<Node>();
        fresh->setName(names[next() % 7]);
        nodes.emplace_back(fresh);
        // When the picked node is outside the tree the new one stays detached, yet it remains in
        // the pool. Orders of 0 to 2 give many ties between siblings.
        if (inTree(n)) n->addChild(fresh, next() % 3);
        break;
      }
      case 2:
        if (n != root) n->removeFromParent();
        break;
      case 3:
        n->setName(names[next() % 7]);
        break;
      case 4:
        // A new order can swap siblings, and with them which of two equal names is met first.
        n->setLocalZOrder(next() % 3);
        break;
      case 5: {  // to another parent, outside its own subtree
        Node* to = any();
        // Climbs from the new parent to see whether the moved node is above it or is the same
        // node. Attaching it there would close a loop in the tree.
        Node* up = to;
        while (up && up != n) up = up->getParent();
        if (n != root && !up && inTree(to)) {
          n->removeFromParent();
          to->addChild(n);
        }
        break;
      }
    }
    // About one look-up in four starts at a random node, which may lie in a detached subtree; the
    // rest start at the root.
    Node* from = next() % 4 == 0 ? any() : root;
    for (const char* name : names)
      ASSERT_EQ(UIUtils::seekNodeByName(from, name), walk(from, name))
          << "step " << step << ", name '" << name << "'";
  }
}

TEST(UIUtils, FittingInBothModes) {
  testing_support::GameEnv env;
  struct Case {
    int model;
    engine::Size win;
    const char* name;
    Vec2 position;
    Vec2 wantPosition;
    float wantScaleX, wantScaleY;
  } cases[] = {
      {1, {1136, 568}, "btn", {100, 320}, {100, 284}, 568.0f / 640, 568.0f / 640},
      {1, {1136, 568}, "img_allBg", {100, 320}, {100, 284}, 1, 568.0f / 640},
      {1, {1136, 568}, "img_bg", {100, 320}, {100, 284}, 1, 1},
      {2, {854, 640}, "btn", {568, 100}, {427, 100}, 854.0f / 1136, 854.0f / 1136},
      {2, {854, 640}, "img_map", {568, 100}, {427, 100}, 1, 1},
      {2, {854, 640}, "img_allBg", {568, 100}, {427, 100}, 854.0f / 1136, 1},
  };
  // Mode 1 fits by height: 568 / 640 = 0.8875, so y goes from 320 to 284 and x stays. Mode 2 fits
  // by width: 854 / 1136 is about 0.752, so x goes from 568 to 427 and y stays.
  for (const Case& c : cases) {
    UIUtils::fixedModel = c.model;
    UIUtils::winSize = c.win;
    UIUtils::designResolutionSize = {1136, 640};
    auto* n = engine::create<Node>();
    // The name decides the scaling. An ordinary node shrinks evenly, img_bg and img_map keep their
    // scale, and img_allBg shrinks only along the axis being fitted. Positions are moved in every
    // case.
    n->setName(c.name);
    n->setPosition(c.position);
    UIUtils::adjustNode(n);
    EXPECT_TRUE(n->getPosition().equals(c.wantPosition)) << c.name << " " << c.model;
    EXPECT_FLOAT_EQ(n->getScaleX(), c.wantScaleX) << c.name << " " << c.model;
    EXPECT_FLOAT_EQ(n->getScaleY(), c.wantScaleY) << c.name << " " << c.model;
  }
  // Set again because the loop ends with mode 2 and another window size.
  UIUtils::fixedModel = 1;
  UIUtils::winSize = {1136, 568};
  EXPECT_FLOAT_EQ(UIUtils::getNodeScaleDelay(), 568.0f / 640);
}

TEST(UIUtils, Geometry) {
  const float twoPi = 2 * engine::kPi;
  // Sums are brought back into one turn: 7 becomes about 0.717, and -1 in the next check about
  // 5.283.
  EXPECT_FLOAT_EQ(UIUtils::rotateDirection(6.0f, 1.0f), 7 - twoPi);
  EXPECT_FLOAT_EQ(UIUtils::rotateDirection(-0.5f, -0.5f), twoPi - 1);
  // A higher y gives a lower order, so what stands further down is drawn in front; the two values
  // lie 4 either side of 1000.
  EXPECT_EQ(UIUtils::getZOrderByYAxis(99), 996);
  EXPECT_EQ(UIUtils::getZOrderByYAxis(-99), 1004);
  EXPECT_NEAR(UIUtils::getVectorRadians(1, 0, 0, 1), engine::kPi / 2, 1e-6);
  // The tolerance is wider here because the angle reacts strongly near a cosine of 1: a rounding
  // error of 6e-8 there already means about 3.5e-4 radians.
  EXPECT_NEAR(UIUtils::getVectorRadians(1, 1, 2, 2), 0, 1e-3);  // no NaN from rounding
  // A vector of length zero has no direction, and dividing by its length would give NaN.
  EXPECT_FALSE(std::isnan(UIUtils::getVectorRadians(0, 0, 1, 0)));
  // The point lies at (1, 0) from the centre (1, 1); a quarter turn makes that (0, 1), hence (1,
  // 2).
  Vec2 r = UIUtils::getRotateByPoint({2, 1}, {1, 1}, engine::kPi / 2);
  EXPECT_TRUE(r.equals({1, 2}));
  // Segments: a shared end point and a collinear overlap touch; parallel disjoint ones do not.
  EXPECT_TRUE(UIUtils::checkTwoSeg({0, 0}, {1, 1}, {1, 1}, {2, 0}));
  EXPECT_TRUE(UIUtils::checkTwoSeg({0, 0}, {2, 0}, {1, 0}, {3, 0}));
  EXPECT_TRUE(UIUtils::checkTwoSeg({0, 0}, {2, 2}, {0, 2}, {2, 0}));
  EXPECT_FALSE(UIUtils::checkTwoSeg({0, 0}, {2, 0}, {0, 1}, {2, 1}));
  EXPECT_TRUE(isOnSeq({1, 1}, {0, 0}, {2, 2}));
  // On the same line but past the end, so being collinear is not enough.
  EXPECT_FALSE(isOnSeq({3, 3}, {0, 0}, {2, 2}));
}

TEST(UIUtils, DialogsPopInAndOutKeepingTheirScale) {
  testing_support::GameEnv env;
  auto* scene = engine::create<engine::Scene>();
  engine::Director::getInstance()->runWithScene(scene);
  auto* root = engine::create<Node>();
  auto* panel = engine::create<Node>();
  panel->setName("panel");
  // A scale other than 1 shows that the pop-in ends at the panel's own scale and not at a fixed
  // full size.
  panel->setScale(0.8f);
  panel->setVisible(false);
  root->addChild(panel);
  root->setVisible(false);
  scene->addChild(root);
  UIUtils::showDialog(root, "panel", 0.3f);
  EXPECT_TRUE(root->isVisible());
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FLOAT_EQ(panel->getScaleX(), 0);
  env.frames(9);  // 0.15 s: the back-out ease overshoots on its way
  // Halfway through, steady growth would have reached only 0.4, so this also tells the ease from a
  // linear one.
  EXPECT_GT(panel->getScaleX(), 0.5f);
  // Makes 19 frames, about 0.317 s, just past the 0.3 s of the animation. The hiding below is
  // given the same number.
  env.frames(10);
  EXPECT_FLOAT_EQ(panel->getScaleX(), 0.8f);
  UIUtils::hideDialog(root, "panel", 0.3f);
  env.frames(19);
  EXPECT_FALSE(root->isVisible());
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FLOAT_EQ(panel->getScaleX(), 0.8f);  // restored for the next opening
}

}  // namespace
}  // namespace game
