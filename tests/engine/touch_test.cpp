/*
 * Feeds made-up touches into the event dispatcher and checks which node-bound listeners hear them,
 * and in what order. Listeners built by the fixture's helper append to one shared log, and
 * comparing that whole log catches a wrong order and an unwanted call alike. A touch is followed
 * by its id from began through moved to ended or cancelled, and later phases reach just the
 * listeners that claimed its began. Expected orders come from the scene tree: what is drawn last
 * is asked first.
 */
#include "engine/input/touch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

class TouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = create<Scene>();
    Director::getInstance()->runWithScene(scene);
    dispatcher = Director::getInstance()->getEventDispatcher();
  }
  void TearDown() override { Director::destroyInstance(); }

  // A node with a listener that logs "<name>:<phase>" and claims when `claims` is true.
  Node* addListener(Node* parent, const std::string& name, int z, bool claims, bool swallow) {
    auto* node = create<Node>();
    node->setName(name);
    parent->addChild(node, z);
    auto* l = create<EventListenerTouchOneByOne>();
    l->setSwallowTouches(swallow);
    // The lambdas copy `name` and `claims` because they run long after this call has returned. The
    // id is logged for began alone; later phases log only the name.
    l->onTouchBegan = [this, name, claims](Touch* t, Event*) {
      log.push_back(name + ":began" + std::to_string(t->getId()));
      return claims;
    };
    l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
    l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
    l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
    dispatcher->addEventListenerWithSceneGraphPriority(l, node);
    return node;
  }

  Scene* scene = nullptr;
  EventDispatcher* dispatcher = nullptr;
  std::vector<std::string> log;
};

// "front" declines, so it is missing from moved and ended. The other two share depth 0, where the
// later-added one comes first, and both may claim because neither swallows.
TEST_F(TouchTest, FrontMostNodeIsAskedFirstAndOnlyClaimersHearTheRest) {
  addListener(scene, "back", 0, true, false);
  addListener(scene, "front", 1, false, false);
  Node* holder = addListener(scene, "middle", 0, true, false);  // after "back": drawn above it
  (void)holder;
  dispatcher->touchBegan(0, {10, 10});
  dispatcher->touchMoved(0, {12, 10});
  dispatcher->touchEnded(0, {12, 10});
  EXPECT_EQ(
      log, (std::vector<std::string>{"front:began0", "middle:began0", "back:began0", "middle:moved",
                                     "back:moved", "middle:ended", "back:ended"}));
}

TEST_F(TouchTest, ChildrenAreInFrontOfTheirParent) {
  Node* parent = addListener(scene, "parent", 0, false, false);
  addListener(parent, "child", 0, false, false);
  addListener(parent, "below", -1, false, false);
  dispatcher->touchBegan(0, {0, 0});
  EXPECT_EQ(log, (std::vector<std::string>{"child:began0", "parent:began0", "below:began0"}));
}

// Appends the names of the nodes in drawing order, back to front.
void drawingOrder(Node* node, std::vector<std::string>& out) {
  const auto& children = node->getChildren();
  std::size_t i = 0;
  // Relies on getChildren() being sorted by depth: the loop stops at the first child that is not
  // negative, and the rest count as drawn over the node.
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
    drawingOrder(children[i], out);
  // The scene and plain nodes are unnamed and have no listener, so they add no entry, but their
  // children are still walked.
  if (!node->getName().empty()) out.push_back(node->getName() + ":began0");
  for (; i < children.size(); ++i) drawingOrder(children[i], out);
}

// A deep tree with depths of both signs at every level, some of them changed after the fact:
// the listeners are asked front-most first, whatever the nodes between them.
TEST_F(TouchTest, ListenersAreAskedInReverseDrawingOrderThroughADeepTree) {
  std::vector<Node*> nodes{scene};
  for (int i = 0; i < 40; ++i) {
    // Each pass adds one node, so the size is i + 1 and the index stays in range: i = 0 gives the
    // scene, i = 3 gives 21 % 4 = node 1.
    Node* parent = nodes[std::size_t(i * 7 % int(nodes.size()))];
    const int z = (i * 5) % 7 - 3;
    if (i % 3 == 2) {  // a plain node between listeners
      auto* plain = create<Node>();
      parent->addChild(plain, z);
      nodes.push_back(plain);
    } else {
      nodes.push_back(addListener(parent, "n" + std::to_string(i), z, false, false));
    }
  }
  // Starts at 1 to leave the scene alone. Node 5 goes from depth 3 to 5 % 5 - 2 = -2, from in
  // front of its parent to behind it, after its listener was registered.
  for (std::size_t i = 1; i < nodes.size(); i += 4) nodes[i]->setLocalZOrder(int(i % 5) - 2);
  std::vector<std::string> expected;
  drawingOrder(scene, expected);
  std::reverse(expected.begin(), expected.end());
  dispatcher->touchBegan(0, {0, 0});
  EXPECT_EQ(log, expected);
}

TEST_F(TouchTest, SwallowingClaimHidesTheTouchFromLaterListeners) {
  addListener(scene, "back", 0, true, false);
  addListener(scene, "front", 1, true, true);
  dispatcher->touchBegan(0, {0, 0});
  dispatcher->touchCancelled(0, {0, 0});
  EXPECT_EQ(log, (std::vector<std::string>{"front:began0", "front:cancelled"}));
}

// Every listener here would claim if asked, so an empty log means that none was.
TEST_F(TouchTest, InvisiblePausedAndOffStageNodesGetNoTouches) {
  Node* hidden = addListener(scene, "hidden", 0, true, false);
  hidden->setVisible(false);
  Node* parent = create<Node>();
  scene->addChild(parent);
  parent->setVisible(false);
  addListener(parent, "hiddenParent", 0, true, false);
  Node* paused = addListener(scene, "paused", 0, true, false);
  paused->pause();
  Node* off = addListener(scene, "off", 0, true, false);
  // Keeps the node alive once its parent lets go, so the touch is tried against a live node
  // outside the scene; the release at the end balances it.
  off->retain();
  off->removeFromParentAndCleanup(false);
  dispatcher->touchBegan(0, {0, 0});
  EXPECT_TRUE(log.empty());
  off->release();
}

TEST_F(TouchTest, SeveralTouchesAtOnceAreToldApartById) {
  addListener(scene, "a", 0, true, false);
  dispatcher->touchBegan(0, {0, 0});
  dispatcher->touchBegan(1, {5, 5});
  EXPECT_EQ(dispatcher->activeTouchCount(), 2u);
  dispatcher->touchEnded(1, {5, 5});
  dispatcher->touchEnded(0, {0, 0});
  EXPECT_EQ(log, (std::vector<std::string>{"a:began0", "a:began1", "a:ended", "a:ended"}));
  EXPECT_EQ(dispatcher->activeTouchCount(), 0u);
}

TEST_F(TouchTest, ListenersGoAwayWithTheirNode) {
  Node* n = addListener(scene, "a", 0, true, false);
  EXPECT_EQ(dispatcher->listenerCount(), 1u);
  n->removeFromParent();
  Director::getInstance()->mainLoop(1.0f / 60);  // the pool lets go of the last reference
  EXPECT_EQ(dispatcher->listenerCount(), 0u);
}

TEST_F(TouchTest, ARemovedListenerForgetsItsClaims) {
  auto* node = create<Node>();
  scene->addChild(node);
  auto* l = create<EventListenerTouchOneByOne>();
  // This reference keeps the listener usable between its removal and its second registration.
  l->retain();
  int began = 0;
  l->onTouchBegan = [&](Touch*, Event*) { return ++began == 1; };  // claims the first touch only
  l->onTouchEnded = [&](Touch*, Event*) { log.push_back("ended"); };
  dispatcher->addEventListenerWithSceneGraphPriority(l, node);
  dispatcher->touchBegan(0, {0, 0});
  dispatcher->removeEventListener(l);  // while its touch is down
  dispatcher->touchEnded(0, {0, 0});
  dispatcher->addEventListenerWithSceneGraphPriority(l, node);
  dispatcher->touchBegan(0, {0, 0});  // the same id again, not claimed this time
  dispatcher->touchEnded(0, {0, 0});
  // Two calls prove the listener was asked again after being re-added, so the empty log means the
  // old claim on id 0 was dropped, not that the listener was deaf.
  EXPECT_EQ(began, 2);
  EXPECT_TRUE(log.empty());
  l->release();
}

}  // namespace
}  // namespace engine
