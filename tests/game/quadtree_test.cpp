// The collision quadtree: placement, splitting, moves, lazy unlinking and the query rules.
#include "game/world/FXTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "tests/support/count_allocations.h"
#include "tests/support/test_env.h"

namespace game::fxcollision {
namespace {

using engine::Node;
using engine::Rect;

// A 1000 x 1000 root; its level-1 quadrants meet at (500, 500).
const Rect kMap(0, 0, 1000, 1000);

// Owner nodes and their entries; entries still alive at the end are removed, nodes released.
class World {
 public:
  explicit World(Rect bounds = kMap) : root(std::make_unique<FXTree>(0, bounds)) {}
  ~World() {
    for (FXNode* e : entries)
      if (e) e->removeFromParent();
    for (Node* n : nodes) n->release();
  }

  FXNode* add(Rect box, int type = 6, int id = 0, bool push = true) {
    auto* n = new Node();
    n->setAnchorPoint({0, 0});
    n->setContentSize(box.size);
    n->setPosition(box.origin);
    nodes.push_back(n);
    auto* e = new FXNode(n);
    e->setFXNodeType(type);
    e->setFXNodeId(id);
    entries.push_back(e);
    if (push) root->push(e);
    return e;
  }
  void moveTo(FXNode* e, float x, float y) {
    e->getOwnerNode()->setPosition(x, y);
    e->update();
  }
  void destroy(FXNode* e) {
    std::replace(entries.begin(), entries.end(), e, static_cast<FXNode*>(nullptr));
    e->removeFromParent();
  }
  std::vector<FXNode*> byRect(const Rect& r) {
    std::vector<FXNode*> out;
    root->checkByRect(out, r);
    return out;
  }

  std::unique_ptr<FXTree> root;
  std::vector<Node*> nodes;
  std::vector<FXNode*> entries;
};

// How often the entry is listed anywhere in the tree.
int occurrences(const FXTree* t, const FXNode* e) {
  int n = int(std::count(t->getObjects().begin(), t->getObjects().end(), e));
  if (t->hasChildren())
    for (uint8_t i = 0; i < 4; ++i) n += occurrences(t->getChild(i), e);
  return n;
}

bool containsRect(const Rect& outer, const Rect& inner) {
  return outer.getMinX() <= inner.getMinX() && outer.getMaxX() >= inner.getMaxX() &&
         outer.getMinY() <= inner.getMinY() && outer.getMaxY() >= inner.getMaxY();
}

// The candidates as the query procedure defines them, read from the tree's structure without
// changing it: the deepest node strictly holding the box, its descendants touching the box (each
// list, then that node's children), then the lists back up to the start node.
uint8_t referenceIndex(const FXTree* t, const Rect& r) {
  for (uint8_t q = 0; q < 4; ++q) {
    const Rect& b = t->getQuadrant(q);
    if (b.getMinX() < r.getMinX() && b.getMaxX() > r.getMaxX() && b.getMinY() < r.getMinY() &&
        b.getMaxY() > r.getMaxY())
      return q;
  }
  return kNoQuadrant;
}
void referenceScan(const FXTree* t, const FXNode* q, std::vector<FXNode*>& out) {
  for (FXNode* e : t->getObjects()) {
    const int type = e->getFXNodeType();
    if (type < 1 || type > 6 || e->getIsDead() || !e->getOwnerNode()) continue;
    if (!q || FXTree::checkCanPush(q, e)) out.push_back(e);
  }
}
void referenceCross(const FXTree* t, const Rect& box, const FXNode* q, std::vector<FXNode*>& out) {
  if (!t->hasChildren()) return;
  for (uint8_t i = 0; i < 4; ++i) {
    if (!t->getChild(i)->getBounds().intersectsRect(box)) continue;
    referenceScan(t->getChild(i), q, out);
    referenceCross(t->getChild(i), box, q, out);
  }
}
void referenceCheck(const FXTree* t, const Rect& box, const FXNode* q, std::vector<FXNode*>& out) {
  const uint8_t i = referenceIndex(t, box);
  if (i != kNoQuadrant && t->hasChildren())
    referenceCheck(t->getChild(i), box, q, out);
  else
    referenceCross(t, box, q, out);
  referenceScan(t, q, out);
}

// Listed once, in the node its ownerTree names, whose area holds its box (or at the root), and
// a query of its own box finds it.
void expectFindable(World& w, FXNode* e) {
  ASSERT_NE(e->getOwnerTree(), nullptr);
  EXPECT_EQ(occurrences(w.root.get(), e), 1);
  const auto& list = e->getOwnerTree()->getObjects();
  EXPECT_NE(std::find(list.begin(), list.end(), e), list.end());
  if (e->getOwnerTree() != w.root.get()) {
    EXPECT_TRUE(containsRect(e->getOwnerTree()->getBounds(), e->getBox()));
  }
  auto found = w.byRect(e->getBox());
  EXPECT_EQ(std::count(found.begin(), found.end(), e), 1);
}

TEST(FXTree, QuadrantsRunCounterClockwiseFromUpperRightAndGetIndexIsStrict) {
  FXTree t(0, Rect(100, 200, 400, 200));
  EXPECT_EQ(t.getQuadrant(0), Rect(300, 300, 200, 100));
  EXPECT_EQ(t.getQuadrant(1), Rect(100, 300, 200, 100));
  EXPECT_EQ(t.getQuadrant(2), Rect(100, 200, 200, 100));
  EXPECT_EQ(t.getQuadrant(3), Rect(300, 200, 200, 100));
  struct Case {
    Rect r;
    uint8_t index;
  } cases[] = {
      {Rect(310, 310, 10, 10), 0},  {Rect(110, 310, 10, 10), 1}, {Rect(110, 210, 10, 10), 2},
      {Rect(310, 210, 10, 10), 3},  {Rect(300, 310, 10, 10), 4},  // touches the vertical mid-line
      {Rect(310, 290, 10, 10), 4},                                // touches the horizontal mid-line
      {Rect(310, 310, 190, 10), 4},                               // touches the outer edge
      {Rect(290, 310, 20, 10), 4},                                // crosses the mid-line
      {Rect(600, 310, 10, 10), 4},                                // outside
  };
  for (const Case& c : cases)
    EXPECT_EQ(t.getIndex(c.r), c.index) << c.r.origin.x << "," << c.r.origin.y;
}

TEST(FXTree, TheSixthEntrySplitsALeafAndEntriesOnTheMidLineStay) {
  World w;
  FXNode* a = w.add(Rect(600, 600, 10, 10));   // quadrant 0
  FXNode* b = w.add(Rect(100, 600, 10, 10));   // 1
  FXNode* c = w.add(Rect(100, 100, 10, 10));   // 2
  FXNode* d = w.add(Rect(600, 100, 10, 10));   // 3
  FXNode* mid = w.add(Rect(495, 600, 5, 10));  // touches x = 500
  EXPECT_FALSE(w.root->hasChildren());
  EXPECT_EQ(w.root->getObjects().size(), 5u);
  FXNode* f = w.add(Rect(700, 700, 10, 10));
  ASSERT_TRUE(w.root->hasChildren());
  EXPECT_EQ(w.root->getObjects(), std::vector<FXNode*>{mid});
  EXPECT_EQ(mid->getQuadIndex(), kNoQuadrant);
  EXPECT_EQ(mid->getOwnerTree(), w.root.get());
  struct Where {
    FXNode* e;
    uint8_t quadrant;
  } placed[] = {{a, 0}, {b, 1}, {c, 2}, {d, 3}, {f, 0}};
  for (const Where& p : placed) {
    EXPECT_EQ(p.e->getQuadIndex(), p.quadrant);
    EXPECT_EQ(p.e->getOwnerTree(), w.root->getChild(p.quadrant));
    EXPECT_EQ(p.e->getOwnerTree()->getLevel(), 1);
    EXPECT_EQ(p.e->getOwnerTree()->getParent(), w.root.get());
  }
  EXPECT_EQ(w.root->getChild(0)->getObjects(), (std::vector<FXNode*>{a, f}));
  // Later entries descend at once; a box crossing the root's mid-line stays at the root.
  FXNode* g = w.add(Rect(800, 200, 10, 10));
  FXNode* h = w.add(Rect(450, 450, 100, 100));
  EXPECT_EQ(g->getOwnerTree(), w.root->getChild(3));
  EXPECT_EQ(h->getOwnerTree(), w.root.get());
  EXPECT_EQ(h->getQuadIndex(), kNoQuadrant);
}

TEST(FXTree, LevelFourNodesNeverSplit) {
  World w;
  // All inside the lower-left 62.5-unit cell of level 4, away from every mid-line.
  for (int i = 0; i < 20; ++i) w.add(Rect(2 + i, 2 + i, 1, 1));
  FXTree* t = w.root.get();
  while (t->hasChildren()) t = t->getChild(2);
  EXPECT_EQ(t->getLevel(), 4);
  EXPECT_EQ(t->getObjects().size(), 20u);
  EXPECT_FALSE(t->hasChildren());
  for (FXNode* e : w.entries) EXPECT_EQ(e->getOwnerTree(), t);
}

TEST(FXTree, AnEntryMovesToTheSiblingQuadrantAndIsRemovedFromThere) {
  World w;
  for (int i = 0; i < 6; ++i) w.add(Rect(100 + 20 * i, 100, 10, 10));  // split the root
  FXNode* role = w.add(Rect(600, 600, 10, 10), 4, 7);
  ASSERT_EQ(role->getOwnerTree(), w.root->getChild(0));
  w.moveTo(role, 300, 600);
  EXPECT_EQ(role->getOwnerTree(), w.root->getChild(1));
  EXPECT_EQ(role->getQuadIndex(), 1);
  EXPECT_TRUE(w.root->getChild(0)->getObjects().empty());
  EXPECT_EQ(w.root->getChild(1)->getObjects(), std::vector<FXNode*>{role});
  // Straddling the mid-line: up to the root.
  w.moveTo(role, 495, 600);
  EXPECT_EQ(role->getOwnerTree(), w.root.get());
  w.destroy(role);
  for (uint8_t i = 0; i < 4; ++i) EXPECT_EQ(occurrences(w.root->getChild(i), role), 0);
  EXPECT_EQ(occurrences(w.root.get(), role), 0);
}

TEST(FXTree, QueriesListDeeperNodesFirstAndTheAncestorsLast) {
  World w;
  FXNode* top = w.add(Rect(450, 450, 100, 100));  // stays at the root
  std::vector<FXNode*> inQuadrant0;
  for (int i = 0; i < 5; ++i) inQuadrant0.push_back(w.add(Rect(510 + 80 * i, 700, 10, 10)));
  ASSERT_TRUE(w.root->hasChildren());
  FXNode* other = w.add(Rect(100, 100, 10, 10));     // quadrant 2, far from the query
  FXNode* lowRight = w.add(Rect(800, 100, 10, 10));  // quadrant 3
  auto found = w.byRect(Rect(520, 690, 30, 30));
  std::vector<FXNode*> expected = inQuadrant0;
  expected.push_back(top);
  EXPECT_EQ(found, expected);
  EXPECT_EQ(std::count(found.begin(), found.end(), other), 0);
  // crossCheckByRect reads only the nodes below: the root's own list is left out.
  std::vector<FXNode*> below;
  w.root->crossCheckByRect(below, Rect(520, 690, 30, 30));
  EXPECT_EQ(below, inQuadrant0);
  // A query touching the mid-line stays at the root and reads both lower quadrants (touching
  // counts), not the upper ones.
  found = w.byRect(Rect(400, 100, 100, 10));
  EXPECT_EQ(found, (std::vector<FXNode*>{other, lowRight, top}));
}

TEST(FXTree, ARoleSeesObstaclesPickupsBoxesAndOtherRolesButNeverItselfOrTheDead) {
  World w;
  // All on the root's vertical mid-line, so that all stay in the root's list.
  FXNode* self = w.add(Rect(495, 100, 10, 10), 4, 3);
  FXNode* obstacle = w.add(Rect(495, 120, 10, 10), 6, 0);
  FXNode* item = w.add(Rect(495, 140, 10, 10), 2, 1002);
  FXNode* box = w.add(Rect(495, 160, 10, 10), 5, 1);
  FXNode* otherRole = w.add(Rect(495, 180, 10, 10), 4, 4);
  FXNode* deadRole = w.add(Rect(495, 200, 10, 10), 4, 5);
  FXNode* odd = w.add(Rect(495, 220, 10, 10), 3, 9);
  deadRole->setIsDead();
  std::vector<FXNode*> out;
  w.root->check(out, self);
  std::sort(out.begin(), out.end());
  std::vector<FXNode*> expected{obstacle, item, box, otherRole};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(out, expected);
  EXPECT_EQ(std::count(odd->getOwnerTree()->getObjects().begin(),
                       odd->getOwnerTree()->getObjects().end(), odd),
            1);  // filtered out, but still listed: type 3 is valid

  // The rule table itself, query type x candidate type (same id 1 unless noted).
  struct Case {
    int qType, qId, cType, cId;
    bool dead, expected;
  } cases[] = {
      {4, 1, 4, 1, false, false},  // itself
      {4, 1, 4, 2, true, false},   // dead
      {4, 1, 1, 1, false, true},  {4, 1, 2, 1, false, true},  {4, 1, 3, 1, false, false},
      {4, 1, 5, 1, false, true},  {4, 1, 6, 1, false, true},  {4, 1, 7, 1, false, false},
      {3, 1, 6, 0, false, true},  {3, 1, 4, 2, false, true},  {3, 1, 4, 1, false, false},
      {3, 1, 2, 1, false, false}, {3, 1, 3, 2, false, false}, {6, 0, 4, 1, false, false},
      {2, 1, 4, 1, false, false},
  };
  for (const Case& c : cases) {
    FXNode q(nullptr), e(nullptr);
    q.setFXNodeType(c.qType);
    q.setFXNodeId(c.qId);
    e.setFXNodeType(c.cType);
    e.setFXNodeId(c.cId);
    if (c.dead) e.setIsDead();
    EXPECT_EQ(FXTree::checkCanPush(&q, &e), c.expected)
        << c.qType << "/" << c.qId << " sees " << c.cType << "/" << c.cId;
  }
}

TEST(FXTree, DeadOrInvalidEntriesStayListedUntilTheNextScanUnlinksThem) {
  World w;
  FXNode* alive = w.add(Rect(100, 100, 10, 10));
  FXNode* dead = w.add(Rect(120, 100, 10, 10), 4, 2);
  FXNode* invalid = w.add(Rect(140, 100, 10, 10), 9, 0);
  dead->setIsDead();
  EXPECT_EQ(w.root->getObjects().size(), 3u);
  EXPECT_EQ(dead->getOwnerTree(), w.root.get());
  auto found = w.byRect(Rect(0, 0, 1000, 1000));
  EXPECT_EQ(found, std::vector<FXNode*>{alive});
  EXPECT_EQ(w.root->getObjects(), std::vector<FXNode*>{alive});
  EXPECT_EQ(dead->getOwnerTree(), nullptr);
  EXPECT_EQ(invalid->getOwnerTree(), nullptr);
  // An unlinked entry ignores moves and can still be destroyed.
  w.moveTo(dead, 700, 700);
  EXPECT_EQ(dead->getOwnerTree(), nullptr);
  EXPECT_EQ(occurrences(w.root.get(), dead), 0);
  w.destroy(dead);
  w.destroy(invalid);
  EXPECT_EQ(w.byRect(kMap), std::vector<FXNode*>{alive});
}

TEST(FXTree, EntriesThatDieOrChangeTypeAfterAScanAreLeftOutOfTheNextOne) {
  World w;
  FXNode* a = w.add(Rect(100, 100, 10, 10));
  FXNode* b = w.add(Rect(120, 100, 10, 10));
  FXNode* c = w.add(Rect(140, 100, 10, 10));
  FXNode* d = w.add(Rect(160, 100, 10, 10));
  EXPECT_EQ(w.byRect(kMap).size(), 4u);
  b->setIsDead();
  c->setFXNodeType(0);
  EXPECT_EQ(w.byRect(kMap), (std::vector<FXNode*>{a, d}));
  EXPECT_EQ(w.root->getObjects(), (std::vector<FXNode*>{a, d}));
  // An entry listed twice (pushed again without leaving its list) is reported by both lists
  // until it dies, then by neither.
  w.root->push(d);
  EXPECT_EQ(w.byRect(kMap), (std::vector<FXNode*>{a, d, d}));
  d->setIsDead();
  EXPECT_EQ(w.byRect(kMap), std::vector<FXNode*>{a});
  a->setFXNodeType(4);  // another valid type: still reported
  EXPECT_EQ(w.byRect(kMap), std::vector<FXNode*>{a});
}

TEST(FXTree, ClearEmptiesEveryListAndKeepsTheChildren) {
  World w;
  for (int i = 0; i < 8; ++i) w.add(Rect(100 + 100 * i, 100 + 100 * i, 10, 10));
  ASSERT_TRUE(w.root->hasChildren());
  w.root->clear();
  EXPECT_TRUE(w.root->hasChildren());
  EXPECT_TRUE(w.byRect(kMap).empty());
  for (FXNode* e : w.entries) EXPECT_EQ(e->getOwnerTree(), nullptr);
  w.root->push(w.entries[0]);
  EXPECT_EQ(w.byRect(kMap), std::vector<FXNode*>{w.entries[0]});
}

TEST(FXTree, EntriesOutliveTheirTreeSafely) {
  World w;
  for (int i = 0; i < 8; ++i) w.add(Rect(100 + 100 * i, 100, 10, 10));
  w.root.reset();
  for (FXNode* e : w.entries) {
    EXPECT_EQ(e->getOwnerTree(), nullptr);
    e->update();  // nothing to do, nothing to crash on
  }
  // ~World removes the entries: removeFromParent without a tree only deletes them.
}

// Moves across the map, one per row, each in a crowded tree so that the entry starts deep, then
// a short step. Pushed again from the grandparent only, a long jump would leave the entry in a
// node that does not cover its box, where no query finds it; and an entry that settled above the
// node it last descended into must not be moved by that stale quadrant (it would be listed twice).
TEST(FXTree, AJumpAcrossTheMapLeavesTheEntryWhereQueriesFindIt) {
  struct Case {
    const char* what;
    Rect from;
    int fromLevel;
    float toX, toY;
  } cases[] = {
      {"level-4 leaf to the opposite corner", Rect(10, 10, 8, 8), 4, 970, 970},
      {"level-4 leaf onto the root's mid-line", Rect(10, 10, 8, 8), 4, 496, 300},
      {"level-4 leaf into a distant level-4 leaf", Rect(10, 10, 8, 8), 4, 900, 60},
      {"666 units right from level 3", Rect(183, 130, 8, 8), 3, 849, 130},
      {"level 2 to another quadrant of the root", Rect(371, 300, 8, 8), 2, 700, 300},
      {"level 1 to another quadrant of the root", Rect(246, 300, 8, 8), 1, 700, 700},
      {"level 3 onto a level-1 mid-line", Rect(308, 420, 8, 8), 3, 246, 420},
      {"out of the map", Rect(10, 10, 8, 8), 4, 1200, 500},
      {"root to a deep leaf", Rect(496, 496, 8, 8), 0, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    // A 32 x 32 grid of small obstacles splits every node down to level 4.
    for (int i = 0; i < 32; ++i)
      for (int j = 0; j < 32; ++j) w.add(Rect(12 + 31.25f * i, 12 + 31.25f * j, 2, 2));
    FXNode* role = w.add(c.from, 4, 0);
    expectFindable(w, role);
    EXPECT_EQ(role->getOwnerTree()->getLevel(), c.fromLevel);
    w.moveTo(role, c.toX, c.toY);
    expectFindable(w, role);
    // And a short step afterwards still ends in the right list.
    w.moveTo(role, c.toX - 3, c.toY - 3);
    expectFindable(w, role);
  }
}

// Entries wander, jump, die and go away at random; after every step each live entry is listed
// exactly once and a query of its own box finds it.
TEST(FXTree, RandomMovesKeepEveryLiveEntryFindableAndListedOnce) {
  World w(Rect(0, 0, 2000, 1600));
  std::srand(12345);
  auto draw = [](float lo, float hi) { return lo + (hi - lo) * float(std::rand()) / RAND_MAX; };
  for (int i = 0; i < 60; ++i)
    w.add(Rect(draw(0, 1950), draw(0, 1550), draw(2, 60), draw(2, 60)), 6, i);
  std::vector<FXNode*> roles;
  for (int i = 0; i < 30; ++i)
    roles.push_back(w.add(Rect(draw(0, 1950), draw(0, 1550), 30, 40), 4, i));
  for (int step = 0; step < 4000; ++step) {
    FXNode* r = roles[std::rand() % roles.size()];
    const engine::Vec2 p = r->getOwnerNode()->getPosition();
    switch (std::rand() % 10) {
      case 0:  // a long jump, possibly off the map
        w.moveTo(r, draw(-100, 2100), draw(-100, 1700));
        break;
      case 1: {  // queries scan some lists (and unlink the dead): the candidates, in order
        const Rect q(draw(0, 2000), draw(0, 1600), draw(1, 300), draw(1, 300));
        std::vector<FXNode*> expected, found;
        referenceCheck(w.root.get(), q, nullptr, expected);
        w.root->checkByRect(found, q);
        ASSERT_EQ(found, expected) << "after step " << step;
        // Asking for those touching a rectangle leaves out the others and keeps the order.
        const Rect touching(draw(0, 2000), draw(0, 1600), draw(0, 200), draw(0, 200));
        std::vector<FXNode*> near;
        for (FXNode* e : expected)
          if (e->getBox().intersectsRect(touching)) near.push_back(e);
        std::vector<FXNode*> nearFound;
        EXPECT_EQ(w.root->checkByRect(nearFound, q, touching), expected.size());
        ASSERT_EQ(nearFound, near) << "after step " << step;
        expected.clear();
        found.clear();
        referenceCheck(w.root.get(), r->getBox(), r, expected);
        w.root->check(found, r);
        ASSERT_EQ(found, expected) << "after step " << step;
        break;
      }
      case 2:
        if (std::rand() % 20 == 0) {
          r->setIsDead();
          std::replace(roles.begin(), roles.end(), r,
                       w.add(Rect(draw(0, 1950), draw(0, 1550), 30, 40), 4, 100 + step));
        }
        break;
      default:  // a step of a few units
        w.moveTo(r, p.x + draw(-8, 8), p.y + draw(-8, 8));
        break;
    }
    for (FXNode* e : roles) {
      expectFindable(w, e);
      if (testing::Test::HasFailure()) FAIL() << "after step " << step;
    }
  }
  for (FXNode* e : w.entries)
    if (!e->getIsDead()) expectFindable(w, e);
}

TEST(FXTree, QueriesAllocateNothingButTheOutputList) {
  World w;
  for (int i = 0; i < 40; ++i) w.add(Rect(float(i * 23 % 990), float(i * 71 % 990), 8, 8), 6, i);
  FXNode* role = w.add(Rect(300, 300, 30, 40), 4, 0);
  FXNode* dead = w.add(Rect(310, 310, 5, 5), 4, 1);
  std::vector<FXNode*> out;
  out.reserve(64);
  dead->setIsDead();
  auto frames = [&] {
    w.moveTo(role, 300, 300);
    for (int i = 0; i < 100; ++i) {
      out.clear();
      w.root->checkByRect(out, Rect(float(i * 9), float(i * 7), 60, 60));
      w.root->check(out, role);
      w.root->crossCheckByRect(out, Rect(200, 200, 400, 400));
      w.moveTo(role, 300 + float(i), 300);
    }
  };
  frames();  // lets the lists and the output reach their sizes
  const long before = testing_support::allocationCount();
  frames();
  EXPECT_EQ(testing_support::allocationCount() - before, 0);
  EXPECT_EQ(dead->getOwnerTree(), nullptr);
}

TEST(FXTree, ShowAllDumpsEachLevelAndTheChildrenInOrder) {
  World w;
  w.add(Rect(450, 450, 100, 100), 6, 0);
  for (int i = 0; i < 5; ++i) w.add(Rect(600 + 10 * i, 600, 5, 5), 4, i);
  testing_support::CapturedLog log;
  w.root->showAll();
  std::string text;
  for (const auto& l : log.lines()) text += l.text + "\n";
  EXPECT_EQ(text,
            "0---------- fxNodeTYPE = 6 fxNodeID = 0\n"
            "树节  :0----------\n"
            "1---------- fxNodeTYPE = 4 fxNodeID = 0\n"
            "1---------- fxNodeTYPE = 4 fxNodeID = 1\n"
            "1---------- fxNodeTYPE = 4 fxNodeID = 2\n"
            "1---------- fxNodeTYPE = 4 fxNodeID = 3\n"
            "1---------- fxNodeTYPE = 4 fxNodeID = 4\n"
            "树节  :1----------\n"
            "树节  :2----------\n"
            "树节  :3----------\n");
}

}  // namespace
}  // namespace game::fxcollision
