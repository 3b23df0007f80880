/*
 * Checks the scene graph's nodes through their public calls: draw order, removal, lookup,
 * transforms, cascading colour and opacity, timers and lifetime, then view sizes and plain
 * geometry. The fixture puts an empty scene on stage first, so a node added under it is running at
 * once. Two tests drive a parent with a fixed pseudo-random sequence and compare its children with
 * a list kept beside it. Nodes from create() stay alive without an owner until mainLoop() drains
 * the pool, so tests that never call it may hold raw pointers, while those that do must retain
 * whatever leaves the tree.
 */
#include "engine/scene/node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace engine {
namespace {

// The Director is a singleton, so TearDown destroys it to keep one test's scene and timers out of
// the next.
class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = create<Scene>();
    Director::getInstance()->runWithScene(scene);
  }
  void TearDown() override { Director::destroyInstance(); }
  Scene* scene = nullptr;
};

TEST_F(NodeTest, ChildrenDrawInZOrderWithStableTies) {
  auto* parent = create<Node>();
  auto* a = create<Node>();
  auto* b = create<Node>();
  auto* c = create<Node>();
  auto* d = create<Node>();
  parent->addChild(a, 1);
  parent->addChild(b, -1);
  parent->addChild(c, 1);
  parent->addChild(d, 0);
  const auto& kids = parent->getChildren();
  ASSERT_EQ(kids.size(), 4u);
  EXPECT_EQ(kids[0], b);
  EXPECT_EQ(kids[1], d);
  EXPECT_EQ(kids[2], a);  // a arrived before c
  EXPECT_EQ(kids[3], c);
  // Raising a from 1 to 2 takes it past c, which drew after it only because of their tie.
  a->setLocalZOrder(2);
  EXPECT_EQ(parent->getChildren()[3], a);
}

// Depths that drift a little each frame, depths shuffled all at once, children that arrive at
// any depth between sorts and a child that leaves and comes back keep the same order: by depth,
// then by arrival.
TEST_F(NodeTest, ManyChildrenStayInDepthOrderWhetherAFewOrAllMove) {
  auto* parent = create<Node>();
  std::vector<Node*> arrival;
  for (int i = 0; i < 300; ++i) {
    arrival.push_back(create<Node>());
    // 37 and 50 share no factor, so each run of 50 children covers every depth from 0 to 49 once
    // (0, 37, 24, ...), and 300 children leave six tied at each depth.
    parent->addChild(arrival.back(), (i * 37) % 50);
  }
  unsigned seed = 12345;
  // The comma operator steps the seed, then returns its upper bits. Unsigned arithmetic wraps, and
  // the shift keeps the result non-negative, so next() % n lies in 0..n-1. The fixed seed makes a
  // failing round repeatable.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, int(seed >> 16); };
  for (int round = 0; round < 40; ++round) {
    const bool shuffleAll = round % 10 == 9;
    // In most rounds about one node in twenty drifts by -1, 0 or +1; rounds 9, 19, 29 and 39 give
    // every node a new depth.
    for (Node* n : arrival)
      if (shuffleAll || next() % 20 == 0)
        n->setLocalZOrder(shuffleAll ? next() % 50 : n->getLocalZOrder() + next() % 3 - 1);
    // Adds 0, 5, 10 or 15 children depending on the round, so the unsorted tail varies in length,
    // down to none.
    for (int k = 0; k < round % 4 * 5; ++k) {
      arrival.push_back(create<Node>());
      parent->addChild(arrival.back(), next() % 50);
    }
    if (round % 3 == 1) {  // back again: it arrives anew, after every other child
      const auto again = arrival.begin() + std::ptrdiff_t(std::size_t(next()) % arrival.size());
      // Holds the node while it has no parent, so its life does not depend on the parent's
      // reference.
      RefPtr<Node> kept(*again);
      kept->removeFromParent();
      arrival.erase(again);
      arrival.push_back(kept.get());
      // The depth is passed back unchanged, so only the arrival changes: a node at depth 12 now
      // draws behind none of its ties but after all of them.
      parent->addChild(kept.get(), kept->getLocalZOrder());
    }
    // Sorts a copy, since arrival itself must stay in order of arrival for the stable sort to
    // settle ties in later rounds.
    std::vector<Node*> expected = arrival;
    std::stable_sort(expected.begin(), expected.end(),
                     [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    const auto& kids = parent->getChildren();
    ASSERT_EQ(std::vector<Node*>(kids.begin(), kids.end()), expected) << "round " << round;
  }
}

// Removals leave the survivors in their order whatever mix of adding, removing, re-ordering and
// looking up comes between: checked against a plain list after every step.
TEST_F(NodeTest, RemovalsKeepTheOthersInOrderAndCounted) {
  auto* parent = create<Node>();
  scene->addChild(parent);
  // Keeps every node to the end of the test, so removed ones can still be queried and no address
  // is reused as a key in the arrival map.
  std::vector<RefPtr<Node>> pool;
  std::vector<Node*> model;  // arrival order; all depths equal until the last rounds
  std::map<Node*, int> arrival;
  unsigned seed = 777;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, int(seed >> 16); };
  for (int step = 0; step < 3000; ++step) {
    const int what = next() % 10;
    // Five draws in ten add and four remove, so the list slowly grows. An empty list forces an
    // add, which also keeps the modulo below from dividing by zero.
    if (what < 5 || model.empty()) {
      auto* n = create<Node>();
      pool.emplace_back(n);
      // Only seven names exist, so siblings soon share them and a lookup has to choose the
      // earliest.
      n->setName(std::to_string(step % 7));
      parent->addChild(n);
      model.push_back(n);
      arrival[n] = step;
    } else if (what < 9) {
      const std::size_t i = std::size_t(next()) % model.size();
      model[i]->removeFromParent();
      EXPECT_EQ(model[i]->getParent(), nullptr);
      EXPECT_FALSE(model[i]->isRunning());
      model.erase(model.begin() + std::ptrdiff_t(i));
    } else {
      const std::string name = std::to_string(next() % 7);
      auto first = std::find_if(model.begin(), model.end(),
                                [&](Node* n) { return n->getName() == name; });
      EXPECT_EQ(parent->getChildByName(name), first == model.end() ? nullptr : *first);
    }
    ASSERT_EQ(parent->getChildrenCount(), model.size()) << "step " << step;
    // The count is compared at each step but the order only at every 97th, so many adds and
    // removals pile up between reads of the list.
    if (step % 97 == 0) {
      const auto& kids = parent->getChildren();
      ASSERT_EQ(std::vector<Node*>(kids.begin(), kids.end()), model) << "step " << step;
    }
  }
  // Depth changes between removals: a sort moves the slots the removals look for.
  for (int round = 0; round < 20 && !model.empty(); ++round) {
    for (int k = 0; k < 5; ++k) model[std::size_t(next()) % model.size()]->setLocalZOrder(next() % 5);
    // Called for its effect, not its result: the new depths are sorted in before the removals
    // below search for their nodes.
    parent->getChildren();
    model.back()->removeFromParent();
    model.pop_back();
    model.front()->removeFromParent();
    model.erase(model.begin());
    // After the first such round the model is in depth order and no longer records arrival, so
    // ties are settled by the step at which each node was added. Those steps are unique, so a
    // stable sort is not needed.
    std::sort(model.begin(), model.end(), [&](Node* a, Node* b) {
      if (a->getLocalZOrder() != b->getLocalZOrder())
        return a->getLocalZOrder() < b->getLocalZOrder();
      return arrival[a] < arrival[b];
    });
    const auto& kids = parent->getChildren();
    ASSERT_EQ(std::vector<Node*>(kids.begin(), kids.end()), model) << "round " << round;
  }
  parent->removeAllChildren();
  EXPECT_EQ(parent->getChildrenCount(), 0u);
  EXPECT_TRUE(parent->getChildren().empty());
}

// A child that leaving takes siblings with it (or removes itself again) leaves the rest whole.
TEST_F(NodeTest, AChildLeavingMayRemoveSiblingsAndItself) {
  struct Leaver : Node {
    std::vector<Node*> takes;
    // Runs while the parent is still removing this node, so the sibling removals and the second
    // removal of itself all re-enter the parent's child list.
    void onExit() override {
      Node::onExit();
      for (Node* n : takes) n->removeFromParent();
      removeFromParent();
    }
  };
  auto* parent = create<Node>();
  // Under the running scene the children run too, which is what makes a removal call onExit().
  scene->addChild(parent);
  std::vector<Node*> kids;
  for (int i = 0; i < 40; ++i) {
    Node* n = i == 10 ? create<Leaver>() : create<Node>();
    parent->addChild(n);
    kids.push_back(n);
  }
  auto* leaver = static_cast<Leaver*>(kids[10]);
  // One sibling before the leaver, its direct neighbour, the last child and one in between, out of
  // order, so slots shift on both sides of index 10.
  for (int i : {3, 11, 39, 25}) leaver->takes.push_back(kids[std::size_t(i)]);
  leaver->removeFromParent();
  std::vector<Node*> expected;
  for (int i = 0; i < 40; ++i)
    if (i != 3 && i != 10 && i != 11 && i != 25 && i != 39) expected.push_back(kids[std::size_t(i)]);
  EXPECT_EQ(parent->getChildrenCount(), expected.size());
  const auto& now = parent->getChildren();
  EXPECT_EQ(std::vector<Node*>(now.begin(), now.end()), expected);
  for (int i : {3, 10, 11, 25, 39}) EXPECT_EQ(kids[std::size_t(i)]->getParent(), nullptr);
}

TEST_F(NodeTest, LookupByNameAndTagFindsTheFirstDirectChild) {
  auto* parent = create<Node>();
  auto* first = create<Node>();
  auto* second = create<Node>();
  parent->addChild(first, 0, "x");
  parent->addChild(second, 0, "x");
  second->setTag(7);
  EXPECT_EQ(parent->getChildByName("x"), first);
  EXPECT_EQ(parent->getChildByTag(7), second);
  EXPECT_EQ(parent->getChildByName("missing"), nullptr);
}

TEST_F(NodeTest, TransformsAndConversions) {
  auto* parent = create<Node>();
  parent->setPosition(100, 50);
  parent->setScale(2);
  auto* child = create<Node>();
  child->setContentSize({10, 20});
  child->setAnchorPoint({0.5f, 0.5f});
  child->setPosition(10, 10);
  child->setRotation(90);  // clockwise
  parent->addChild(child);
  scene->addChild(parent);

  // The child's local (0, 0) is its lower-left corner; after a clockwise quarter turn about the
  // anchor (5, 10) it sits at anchor + (-10, 5) in the parent, i.e. (0, 15).
  Vec2 inParent = child->getNodeToParentTransform().apply(Vec2(0, 0));
  EXPECT_TRUE(inParent.equals({0, 15})) << inParent.x << "," << inParent.y;
  Vec2 world = child->convertToWorldSpace(Vec2(0, 0));
  // The parent doubles (0, 15) to (0, 30) and then moves it by (100, 50).
  EXPECT_TRUE(world.equals({100, 80}));
  EXPECT_TRUE(child->convertToNodeSpace(world).equals({0, 0}));
  // Measured from the anchor, which sits at the child's position: (10, 10) doubled plus (100, 50).
  EXPECT_TRUE(child->convertToWorldSpaceAR(Vec2(0, 0)).equals({120, 70}));
  // The box is in the parent's units, before its scale: the 10 x 20 node on its side spans 20 x 10
  // around (10, 10), so x runs 0..20 and y 5..15.
  Rect box = child->getBoundingBox();
  EXPECT_TRUE(Vec2(box.origin.x, box.origin.y).equals({0, 5}));
  EXPECT_NEAR(box.size.width, 20, 1e-4);
  EXPECT_NEAR(box.size.height, 10, 1e-4);

  auto* other = create<Node>();
  other->setPosition(50, 0);
  scene->addChild(other);
  // The point goes through world space: (100, 80) less the other node's position (50, 0).
  EXPECT_TRUE(child->convertToNodeSpaceOf(other, Vec2(0, 0)).equals({50, 80}));
}

TEST_F(NodeTest, IgnoreAnchorPlacesTheLowerLeftCorner) {
  auto* n = create<Node>();
  n->setContentSize({10, 10});
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(20, 20);
  // Half of the 10 x 10 size lies below and left of the anchor, so the corner is at 20 - 5 = 15.
  // Without a parent, the node's outer space is the world.
  EXPECT_TRUE(n->convertToWorldSpace(Vec2()).equals({15, 15}));
  n->setIgnoreAnchorPointForPosition(true);
  EXPECT_TRUE(n->convertToWorldSpace(Vec2()).equals({20, 20}));
}

TEST_F(NodeTest, OpacityAndColourCascade) {
  auto* parent = create<Node>();
  auto* child = create<Node>();
  parent->addChild(child);
  parent->setOpacity(128);
  child->setOpacity(128);
  // 128 * 128 / 255 is 64.25, shown as 64.
  EXPECT_EQ(child->getDisplayedOpacity(), 64);
  parent->setColor({255, 0, 128});
  EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 0, 128}));
}

TEST_F(NodeTest, DisplayedValuesFollowEveryChangeOfTheTreeAbove) {
  // Setting a value a node already has changes nothing below it, yet a node that moves, or
  // changes under an ancestor that hides it, shows its own values times its new parents'.
  auto* root = create<Node>();
  auto* mid = create<Node>();
  auto* leaf = create<Node>();
  root->addChild(mid);
  mid->addChild(leaf);
  leaf->setOpacity(200);
  root->setOpacity(0);
  mid->setOpacity(51);  // still hidden: nothing shown changes
  EXPECT_EQ(leaf->getDisplayedOpacity(), 0);
  // The 51 set while hidden must surface now: the leaf shows 200 * 51 / 255 = 40.
  root->setOpacity(255);
  EXPECT_EQ(mid->getDisplayedOpacity(), 51);
  EXPECT_EQ(leaf->getDisplayedOpacity(), 40);
  mid->setOpacity(51);
  root->setColor({255, 128, 0});
  // White multiplies to no change, so the root's tint must still reach the leaf.
  mid->setColor({255, 255, 255});
  EXPECT_EQ(leaf->getDisplayedColor(), (Color3B{255, 128, 0}));

  leaf->retain();
  leaf->removeFromParent();
  // The leaf's own opacity is already 200 although it last showed 40 under mid, so setting an
  // equal value must not leave the old product on display.
  leaf->setOpacity(200);  // on its own: its own values
  EXPECT_EQ(leaf->getDisplayedOpacity(), 200);
  auto* loose = create<Node>();
  root->addChild(loose);
  loose->retain();
  loose->removeFromParent();
  loose->setColor(Color3B::white());
  EXPECT_EQ(loose->getDisplayedColor(), Color3B::white());
  loose->release();
  // Now directly under the root, the leaf no longer has mid's 51 in its product and shows its full
  // 200.
  root->addChild(leaf);
  EXPECT_EQ(leaf->getDisplayedOpacity(), 200);
  EXPECT_EQ(leaf->getDisplayedColor(), (Color3B{255, 128, 0}));
  leaf->release();
}

TEST_F(NodeTest, RunningStateAndCleanupOnRemoval) {
  auto* n = create<Node>();
  int ticks = 0;
  n->schedule([&](float) { ++ticks; }, "tick");
  scene->addChild(n);
  EXPECT_TRUE(n->isRunning());
  Director::getInstance()->mainLoop(1.0f / 60);
  EXPECT_EQ(ticks, 1);

  // mainLoop() drains the pool while the node is off the scene, so this reference alone keeps it
  // alive there.
  n->retain();
  n->removeFromParentAndCleanup(false);  // off stage: paused, not forgotten
  EXPECT_FALSE(n->isRunning());
  Director::getInstance()->mainLoop(1.0f / 60);
  EXPECT_EQ(ticks, 1);
  scene->addChild(n);
  Director::getInstance()->mainLoop(1.0f / 60);
  EXPECT_EQ(ticks, 2);

  n->removeFromParent();  // with clean-up: the timer is gone for good
  EXPECT_FALSE(n->isScheduled("tick"));
  // Coming back on stage resumes paused timers but does not restore one that clean-up removed, so
  // the count stays at 2.
  scene->addChild(n);
  Director::getInstance()->mainLoop(1.0f / 60);
  EXPECT_EQ(ticks, 2);
  n->release();
}

TEST_F(NodeTest, UnretainedObjectsDieWhenThePoolDrains) {
  auto* kept = create<Node>();
  scene->addChild(kept);
  auto* loose = create<Sprite>();
  // Without this reference the sprite would be freed inside mainLoop() and its count could not be
  // read.
  RefPtr<Sprite> watch(loose);
  Director::getInstance()->mainLoop(1.0f / 60);
  EXPECT_EQ(kept->getReferenceCount(), 1u);   // owned by the scene alone
  EXPECT_EQ(watch->getReferenceCount(), 1u);  // only the watcher holds it now
}

TEST(ResolutionPolicy, VisibleSizes) {
  struct Case {
    Size frame;
    ResolutionPolicy policy;
    Size visible;
  } cases[] = {
      {{2160, 1080}, ResolutionPolicy::FixedWidth, {1136, 568}},
      {{2048, 1536}, ResolutionPolicy::FixedHeight, {854, 640}},
      {{1136, 640}, ResolutionPolicy::FixedWidth, {1136, 640}},
      {{1136, 640}, ResolutionPolicy::FixedHeight, {1136, 640}},
  };
  for (const Case& c : cases) {
    // The policy keeps one design side and derives the other from the frame's shape: 1136 * 1080 /
    // 2160 = 568 high, and 640 * 2048 / 1536 = 853.3 wide, rounded up to 854.
    Size v = visibleSizeFor(c.frame, {1136, 640}, c.policy);
    EXPECT_EQ(v, c.visible) << c.frame.width << "x" << c.frame.height << " -> " << v.width << "x"
                            << v.height;
  }
}

// Edges belong to the rectangle on all sides, so shared corners count as an intersection while a
// gap of half a unit does not.
TEST(Geometry, RectEdgesAndTouching) {
  Rect r(0, 0, 100, 50);
  EXPECT_TRUE(r.containsPoint({100, 50}));
  EXPECT_TRUE(r.containsPoint({0, 0}));
  EXPECT_FALSE(r.containsPoint({100.01f, 0}));
  EXPECT_TRUE(r.intersectsRect(Rect(100, 50, 10, 10)));  // touching corners
  EXPECT_FALSE(r.intersectsRect(Rect(100.5f, 0, 10, 10)));
  // The right-hand factor applies first: (1, 0) turns to (0, 1), then shifts to (10, 1); the other
  // order would give (0, 11). A positive angle here turns counter-clockwise, unlike a node's
  // setRotation().
  AffineTransform t = AffineTransform::translation(10, 0) * AffineTransform::rotation(kPi / 2);
  EXPECT_TRUE(t.apply(Vec2(1, 0)).equals({10, 1}));
  EXPECT_TRUE((t.inverse() * t).apply(Vec2(3, 4)).equals({3, 4}));
}

}  // namespace
}  // namespace engine
