// Lookup, fitting and the geometry helpers every screen and the world share.
#include "game/kit/UIUtils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

using engine::Node;
using engine::Vec2;

// The search goes depth first and tests a node before its children. It therefore enters the first
// child completely, and finds the grandchild, before it looks at the second child.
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
  // The root is named last, because it would otherwise be the answer to the lookups above.
  root->setName("x");
  EXPECT_EQ(UIUtils::seekNodeByName(root, "x"), root);
}

// Positions move along the shortened axis only: 320 * 568 / 640 = 284 and 568 * 854 / 1136 = 427.
// The scale depends on the node's name: an ordinary node shrinks evenly on both axes, img_allBg
// only along the shortened one, and img_bg and img_map keep their size while still being moved.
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
  for (const Case& c : cases) {
    // The statics are set directly, so the fitting is tested without the resolution policy. They
    // must be in place before adjustNode reads them.
    UIUtils::fixedModel = c.model;
    UIUtils::winSize = c.win;
    UIUtils::designResolutionSize = {1136, 640};
    auto* n = engine::create<Node>();
    n->setName(c.name);
    n->setPosition(c.position);
    UIUtils::adjustNode(n);
    EXPECT_TRUE(n->getPosition().equals(c.wantPosition)) << c.name << " " << c.model;
    EXPECT_FLOAT_EQ(n->getScaleX(), c.wantScaleX) << c.name << " " << c.model;
    EXPECT_FLOAT_EQ(n->getScaleY(), c.wantScaleY) << c.name << " " << c.model;
  }
  // The loop ends in model 2, so model 1 has to be set again before its factor is read.
  UIUtils::fixedModel = 1;
  UIUtils::winSize = {1136, 568};
  EXPECT_FLOAT_EQ(UIUtils::getNodeScaleDelay(), 568.0f / 640);
}

TEST(UIUtils, Geometry) {
  const float twoPi = 2 * engine::kPi;
  // Sums are brought back into one turn: 6 + 1 = 7 becomes about 0.717, and -1 becomes about
  // 5.283.
  EXPECT_FLOAT_EQ(UIUtils::rotateDirection(6.0f, 1.0f), 7 - twoPi);
  EXPECT_FLOAT_EQ(UIUtils::rotateDirection(-0.5f, -0.5f), twoPi - 1);
  // The order falls as y rises, with 1000 at its centre. Opposite heights must move it equally
  // far, here by 4 each way, so rounding has to be symmetric around zero.
  EXPECT_EQ(UIUtils::getZOrderByYAxis(99), 996);
  EXPECT_EQ(UIUtils::getZOrderByYAxis(-99), 1004);
  EXPECT_NEAR(UIUtils::getVectorRadians(1, 0, 0, 1), engine::kPi / 2, 1e-6);
  EXPECT_NEAR(UIUtils::getVectorRadians(1, 1, 2, 2), 0, 1e-3);  // no NaN from rounding
  // A vector of length zero has no direction, and dividing by its length would give NaN.
  EXPECT_FALSE(std::isnan(UIUtils::getVectorRadians(0, 0, 1, 0)));
  // The second argument is the centre: the offset (1, 0) turns into (0, 1), which added to (1, 1)
  // gives (1, 2).
  Vec2 r = UIUtils::getRotateByPoint({2, 1}, {1, 1}, engine::kPi / 2);
  EXPECT_TRUE(r.equals({1, 2}));
  // Segments: a shared end point and a collinear overlap touch; parallel disjoint ones do not.
  EXPECT_TRUE(UIUtils::checkTwoSeg({0, 0}, {1, 1}, {1, 1}, {2, 0}));
  EXPECT_TRUE(UIUtils::checkTwoSeg({0, 0}, {2, 0}, {1, 0}, {3, 0}));
  EXPECT_TRUE(UIUtils::checkTwoSeg({0, 0}, {2, 2}, {0, 2}, {2, 0}));
  EXPECT_FALSE(UIUtils::checkTwoSeg({0, 0}, {2, 0}, {0, 1}, {2, 1}));
  EXPECT_TRUE(isOnSeq({1, 1}, {0, 0}, {2, 2}));
  // The point lies on the same line but beyond the end, so being collinear is not enough.
  EXPECT_FALSE(isOnSeq({3, 3}, {0, 0}, {2, 2}));
}

TEST(UIUtils, DialogsPopInAndOutKeepingTheirScale) {
  testing_support::GameEnv env;
  auto* scene = engine::create<engine::Scene>();
  engine::Director::getInstance()->runWithScene(scene);
  auto* root = engine::create<Node>();
  auto* panel = engine::create<Node>();
  panel->setName("panel");
  // A scale other than 1 shows that the pop-in returns to the panel's own size and not to a fixed
  // full size.
  panel->setScale(0.8f);
  panel->setVisible(false);
  root->addChild(panel);
  root->setVisible(false);
  scene->addChild(root);
  UIUtils::showDialog(root, "panel", 0.3f);
  EXPECT_TRUE(root->isVisible());
  EXPECT_TRUE(panel->isVisible());
  // No frame has run yet, so showDialog itself must set the scale to 0, or the panel could appear
  // at full size first.
  EXPECT_FLOAT_EQ(panel->getScaleX(), 0);
  env.frames(9);  // 0.15 s: the back-out ease overshoots on its way
  EXPECT_GT(panel->getScaleX(), 0.5f);
  env.frames(10);
  EXPECT_FLOAT_EQ(panel->getScaleX(), 0.8f);
  UIUtils::hideDialog(root, "panel", 0.3f);
  // The 0.3 s animation takes 18 frames, and the 19th leaves room for the hiding and the restored
  // scale that follow it.
  env.frames(19);
  EXPECT_FALSE(root->isVisible());
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FLOAT_EQ(panel->getScaleX(), 0.8f);  // restored for the next opening
}

}  // namespace
}  // namespace game
