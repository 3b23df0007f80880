// The collision broad phase in one battle frame, four ways over the same scene.
//
// The scene is the battle map's: the 126 obstacles of the "collision" group of map/fight.tmx,
// 30 roles (the player and 29 bots) walking every frame, 38 weapons, 24 drops and 10 boxes in
// the pickup set, 120 bullets in flight. One frame: every role moves (and its entry follows);
// every role asks for the pickups within 80 and the obstacles within 25 of its box, every bot for
// the other roles touching its box; every bullet moves and asks for the obstacles and roles
// touching its box. Each candidate then gets the exact rectangle test, as the game's rules do.
//
//   Tree   the three collision quadtrees (FXTree)
//   TouchingTree  the same trees asked for the candidates touching the query only (the touching
//          queries), as the game's bullets and walking ask
//   Brute  a scan of the same boxes, one plain array per set
//   Box2D  three b2DynamicTree answering the same rectangle queries
//   MotionOnly  the frame without queries, the part all share
//
// The argument scales the scene: 2, 4 and 10 copies of the map side by side, with as many times
// the roles, bullets and pickups. Before timing, a few frames of all four are compared query by
// query: the exact hits must be the same sets, or the benchmark stops with an error.
#include <benchmark/benchmark.h>
#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/ref.h"
#include "engine/resources/file_utils.h"
#include "engine/scene/node.h"
#include "engine/tilemap/tmx_map.h"
#include "game/world/FXTree.h"

namespace {

using engine::Node;
using engine::Rect;
using engine::Vec2;
using game::fxcollision::FXNode;
using game::fxcollision::FXTree;

constexpr int kRoles = 30, kBullets = 120, kWeapons = 38, kDrops = 24, kBoxes = 10;
constexpr float kPickupReach = 80, kObstacleReach = 25;
constexpr float kMapSide = 6000;

// The exact test all run on their candidates: Rect::intersectsRect without its branches,
// so that the plain scan is not held back by mispredictions.
inline bool touches(const Rect& a, const Rect& b) {
  return (a.getMaxX() >= b.getMinX()) & (b.getMaxX() >= a.getMinX()) &
         (a.getMaxY() >= b.getMinY()) & (b.getMaxY() >= a.getMinY());
}

Rect grown(const Rect& r, float d) {
  return Rect(r.getMinX() - d, r.getMinY() - d, r.size.width + 2 * d, r.size.height + 2 * d);
}

// The obstacles of one copy of the battle map (loaded once), y up.
const std::vector<Rect>* fightObstacles() {
  static std::vector<Rect> rects;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    engine::FileUtils::getInstance().setResourceRoot(STORMCIRCUIT_DEFAULT_RES);
    if (engine::TMXTiledMap* map = engine::TMXTiledMap::create("map/fight.tmx")) {
      for (const engine::ValueMap& o : map->getObjectGroup("collision"))
        rects.emplace_back(o.at("x").asFloat(), o.at("y").asFloat(), o.at("width").asFloat(),
                           o.at("height").asFloat());
    }
    engine::AutoreleasePool::instance().drain();
  }
  return rects.empty() ? nullptr : &rects;
}

// What every method sees: fixed boxes, and roles and bullets moved by one seeded generator, so
// that the methods replay the very same frames.
struct Scene {
  Rect world;
  std::vector<Rect> obstacles, pickups;  // pickups: weapons and drops first, then boxes
  int boxesFrom = 0;
  std::vector<Rect> playAreas;  // the walkable middle of each copy
  std::vector<Node*> roleNodes;
  std::vector<Rect> roleBoxes;
  std::vector<Vec2> roleVelocity;
  std::vector<Rect> bulletBoxes;
  std::vector<Vec2> bulletVelocity;
  std::vector<int> bulletLife;
  std::mt19937 rng{20260101};

  Scene(const std::vector<Rect>& map, int scale) {
    const int cols = scale == 10 ? 5 : scale == 1 ? 1 : 2, rows = scale / cols;
    world = Rect(0, 0, kMapSide * cols, kMapSide * rows);
    for (int c = 0; c < scale; ++c) {
      const Vec2 at(kMapSide * float(c % cols), kMapSide * float(c / cols));
      for (const Rect& r : map) obstacles.emplace_back(r.origin + at, r.size);
      playAreas.emplace_back(at.x + 1300, at.y + 1300, 3400, 3400);
    }
    for (int i = 0; i < (kWeapons + kDrops) * scale; ++i)
      pickups.push_back(placed(i % scale, 60, 40));
    boxesFrom = int(pickups.size());
    for (int i = 0; i < kBoxes * scale; ++i) pickups.push_back(placed(i % scale, 70, 70));
    for (int i = 0; i < kRoles * scale; ++i) {
      auto* n = new Node();
      n->setContentSize({50, 70});
      n->setAnchorPoint({0.5f, 0.5f});
      const Rect spot = placed(i % scale, 50, 70);
      n->setPosition(spot.getMidX(), spot.getMidY());
      roleNodes.push_back(n);
      roleBoxes.push_back(n->getBoundingBox());
      roleVelocity.push_back(direction(4));
    }
    for (int i = 0; i < kBullets * scale; ++i) {
      bulletBoxes.emplace_back();
      bulletVelocity.emplace_back();
      bulletLife.push_back(0);
      fire(i);
    }
  }
  ~Scene() {
    for (Node* n : roleNodes) n->release();
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  float uniform(float lo, float hi) {
    return lo + (hi - lo) * float(rng() >> 8) * (1.0f / 16777216.0f);
  }
  Vec2 direction(float speed) {
    const float a = uniform(0, 2 * engine::kPi);
    return Vec2(std::cos(a), std::sin(a)) * speed;
  }
  Rect placed(int copy, float w, float h) {
    const Rect& a = playAreas[copy];
    return Rect(uniform(a.getMinX(), a.getMaxX() - w), uniform(a.getMinY(), a.getMaxY() - h), w, h);
  }
  int areaOf(const Rect& r) const {
    const int cols = int(world.size.width / kMapSide);
    return std::min(int(r.getMidY() / kMapSide), int(world.size.height / kMapSide) - 1) * cols +
           std::min(int(r.getMidX() / kMapSide), cols - 1);
  }
  // From a random role, in a random direction, for 90 frames.
  void fire(int i) {
    const Rect& from = roleBoxes[rng() % roleBoxes.size()];
    bulletBoxes[i] = Rect(from.getMidX() - 5, from.getMidY() - 5, 10, 10);
    bulletVelocity[i] = direction(12);
    bulletLife[i] = 90;
  }

  void moveRole(int i) {
    Node* n = roleNodes[i];
    if (rng() % 60 == 0) roleVelocity[i] = direction(4);
    Vec2 p = n->getPosition() + roleVelocity[i];
    const Rect& a = playAreas[areaOf(roleBoxes[i])];
    if (p.x < a.getMinX() + 30 || p.x > a.getMaxX() - 30) roleVelocity[i].x = -roleVelocity[i].x;
    if (p.y < a.getMinY() + 40 || p.y > a.getMaxY() - 40) roleVelocity[i].y = -roleVelocity[i].y;
    p = n->getPosition() + roleVelocity[i];
    n->setPosition(p);
    roleBoxes[i] = n->getBoundingBox();
  }
  void moveBullet(int i) {
    Rect& b = bulletBoxes[i];
    b.origin += bulletVelocity[i];
    if (--bulletLife[i] <= 0 || !playAreas[areaOf(b)].containsPoint(b.origin)) fire(i);
  }
};

// ---- The three methods -----------------------------------------------------------------------
// Each answers: the obstacles and pickups touching a rectangle, the roles touching a bullet, the
// other roles touching a bot; calling hit(index) for every exact hit.

template <bool kTouching>
class TreeMethodOf {
 public:
  explicit TreeMethodOf(Scene& s)
      : s_(s), obstacles_(0, s.world), roles_(0, s.world), pickups_(0, s.world) {
    // The ids index the scene's box arrays (the game's ids need not be unique).
    auto add = [](FXTree& tree, Node* owner, int type, int id) {
      auto* e = new FXNode(owner);
      e->setFXNodeType(type);
      e->setFXNodeId(id);
      tree.push(e);
      return e;
    };
    for (std::size_t i = 0; i < s.obstacles.size(); ++i)
      fixed_.push_back(add(obstacles_, boxNode(s.obstacles[i]), 6, int(i)));
    for (std::size_t i = 0; i < s.pickups.size(); ++i)
      fixed_.push_back(add(pickups_, boxNode(s.pickups[i]), int(i) < s.boxesFrom ? 2 : 5, int(i)));
    for (std::size_t i = 0; i < s.roleNodes.size(); ++i)
      roleEntries_.push_back(add(roles_, s.roleNodes[i], 4, int(i)));
    out_.reserve(256);
  }
  ~TreeMethodOf() {
    for (FXNode* e : roleEntries_) e->removeFromParent();
    for (FXNode* e : fixed_) {
      Node* owner = e->getOwnerNode();
      e->removeFromParent();
      owner->release();
    }
  }

  void roleMoved(int i) { roleEntries_[i]->update(); }
  // Obstacles the root keeps (borders, and those on its centre lines): every query reads them.
  std::size_t obstaclesAtRoot() const { return obstacles_.getObjects().size(); }
  template <class Hit>
  void obstacles(const Rect& q, Hit&& hit) {
    out_.clear();
    ask(obstacles_, q);
    exact(s_.obstacles, q, hit);
  }
  template <class Hit>
  void pickups(const Rect& q, Hit&& hit) {
    out_.clear();
    ask(pickups_, q);
    exact(s_.pickups, q, hit);
  }
  template <class Hit>
  void rolesTouching(const Rect& q, Hit&& hit) {
    out_.clear();
    ask(roles_, q);
    exact(s_.roleBoxes, q, hit);
  }
  template <class Hit>
  void rolesNear(int self, Hit&& hit) {
    out_.clear();
    if (kTouching)
      roles_.check(out_, roleEntries_[self], s_.roleBoxes[self]);
    else
      roles_.check(out_, roleEntries_[self]);
    exact(s_.roleBoxes, s_.roleBoxes[self], hit);
  }
  std::size_t candidates = 0;

 private:
  void ask(FXTree& tree, const Rect& q) {
    if (kTouching)
      tree.checkByRect(out_, q, q);
    else
      tree.checkByRect(out_, q);
  }
  static Node* boxNode(const Rect& r) {
    auto* n = new Node();
    n->setAnchorPoint({0, 0});
    n->setContentSize(r.size);
    n->setPosition(r.origin);
    return n;
  }
  template <class Hit>
  void exact(const std::vector<Rect>& boxes, const Rect& q, Hit& hit) {
    candidates += out_.size();
    for (const FXNode* e : out_) {
      const int i = e->getFXNodeId();
      if (touches(boxes[i], q)) hit(i);
    }
  }

  Scene& s_;
  FXTree obstacles_, roles_, pickups_;
  std::vector<FXNode*> fixed_, roleEntries_, out_;
};

using TreeMethod = TreeMethodOf<false>;
using TouchingTreeMethod = TreeMethodOf<true>;

class BruteMethod {
 public:
  explicit BruteMethod(Scene& s) : s_(s) {}
  void roleMoved(int) {}
  template <class Hit>
  void obstacles(const Rect& q, Hit&& hit) {
    scan(s_.obstacles, q, -1, hit);
  }
  template <class Hit>
  void pickups(const Rect& q, Hit&& hit) {
    scan(s_.pickups, q, -1, hit);
  }
  template <class Hit>
  void rolesTouching(const Rect& q, Hit&& hit) {
    scan(s_.roleBoxes, q, -1, hit);
  }
  template <class Hit>
  void rolesNear(int self, Hit&& hit) {
    scan(s_.roleBoxes, s_.roleBoxes[self], self, hit);
  }
  std::size_t candidates = 0;

 private:
  template <class Hit>
  void scan(const std::vector<Rect>& boxes, const Rect& q, int skip, Hit& hit) {
    candidates += boxes.size();
    const int n = int(boxes.size());
    for (int i = 0; i < n; ++i)
      if (touches(boxes[i], q) & (i != skip)) hit(i);
  }
  Scene& s_;
};

class Box2DMethod {
 public:
  explicit Box2DMethod(Scene& s) : s_(s) {
    for (std::size_t i = 0; i < s.obstacles.size(); ++i)
      obstacles_.CreateProxy(aabb(s.obstacles[i]), tag(i));
    for (std::size_t i = 0; i < s.pickups.size(); ++i)
      pickups_.CreateProxy(aabb(s.pickups[i]), tag(i));
    for (std::size_t i = 0; i < s.roleBoxes.size(); ++i) {
      roleProxies_.push_back(roles_.CreateProxy(aabb(s.roleBoxes[i]), tag(i)));
      lastRoleBoxes_.push_back(s.roleBoxes[i]);
    }
  }

  void roleMoved(int i) {
    const Rect& now = s_.roleBoxes[i];
    const Vec2 d = now.origin - lastRoleBoxes_[i].origin;
    roles_.MoveProxy(roleProxies_[i], aabb(now), b2Vec2(d.x, d.y));
    lastRoleBoxes_[i] = now;
  }
  template <class Hit>
  void obstacles(const Rect& q, Hit&& hit) {
    query(obstacles_, s_.obstacles, q, -1, hit);
  }
  template <class Hit>
  void pickups(const Rect& q, Hit&& hit) {
    query(pickups_, s_.pickups, q, -1, hit);
  }
  template <class Hit>
  void rolesTouching(const Rect& q, Hit&& hit) {
    query(roles_, s_.roleBoxes, q, -1, hit);
  }
  template <class Hit>
  void rolesNear(int self, Hit&& hit) {
    query(roles_, s_.roleBoxes, s_.roleBoxes[self], self, hit);
  }
  std::size_t candidates = 0;

 private:
  static b2AABB aabb(const Rect& r) {
    b2AABB a;
    a.lowerBound.Set(r.getMinX(), r.getMinY());
    a.upperBound.Set(r.getMaxX(), r.getMaxY());
    return a;
  }
  static void* tag(std::size_t i) { return reinterpret_cast<void*>(i); }

  template <class Hit>
  struct Callback {
    const b2DynamicTree& tree;
    const std::vector<Rect>& boxes;
    const Rect& q;
    int skip;
    Hit& hit;
    std::size_t& candidates;
    bool QueryCallback(int32 proxy) {
      ++candidates;
      const int i = int(reinterpret_cast<std::uintptr_t>(tree.GetUserData(proxy)));
      if ((i != skip) & touches(boxes[i], q)) hit(i);
      return true;
    }
  };
  template <class Hit>
  void query(const b2DynamicTree& tree, const std::vector<Rect>& boxes, const Rect& q, int skip,
             Hit& hit) {
    Callback<Hit> cb{tree, boxes, q, skip, hit, candidates};
    tree.Query(&cb, aabb(q));
  }

  Scene& s_;
  b2DynamicTree obstacles_, roles_, pickups_;
  std::vector<int32> roleProxies_;
  std::vector<Rect> lastRoleBoxes_;
};

// The frame without any query: what the three share (moving roles and bullets, their boxes).
class MotionOnly {
 public:
  explicit MotionOnly(Scene&) {}
  void roleMoved(int) {}
  template <class Hit>
  void obstacles(const Rect&, Hit&&) {}
  template <class Hit>
  void pickups(const Rect&, Hit&&) {}
  template <class Hit>
  void rolesTouching(const Rect&, Hit&&) {}
  template <class Hit>
  void rolesNear(int, Hit&&) {}
  std::size_t candidates = 0;
};

// One frame; `hit` sees every exact hit, `next` marks the end of each query.
template <class Method, class Hit, class Next>
void frame(Scene& s, Method& m, Hit&& hit, Next&& next) {
  const int roles = int(s.roleNodes.size()), bullets = int(s.bulletBoxes.size());
  for (int i = 0; i < roles; ++i) {
    s.moveRole(i);
    m.roleMoved(i);
  }
  for (int i = 0; i < roles; ++i) {
    const Rect& box = s.roleBoxes[i];
    m.pickups(grown(box, kPickupReach), hit);
    next();
    m.obstacles(grown(box, kObstacleReach), hit);
    next();
    if (i > 0) {  // role 0 is the player, who does not steer by the others
      m.rolesNear(i, hit);
      next();
    }
  }
  for (int i = 0; i < bullets; ++i) {
    s.moveBullet(i);
    const Rect box = s.bulletBoxes[i];
    m.obstacles(box, hit);
    next();
    m.rolesTouching(box, hit);
    next();
  }
}

// Sorted hits of every query of `frames` frames, queries separated by -1.
template <class Method>
std::vector<int> record(const std::vector<Rect>& map, int scale, int frames) {
  Scene s(map, scale);
  Method m(s);
  std::vector<int> log, one;
  for (int f = 0; f < frames; ++f)
    frame(
        s, m, [&](int i) { one.push_back(i); },
        [&] {
          std::sort(one.begin(), one.end());
          log.insert(log.end(), one.begin(), one.end());
          log.push_back(-1);
          one.clear();
        });
  return log;
}

bool sameHitsEverywhere(const std::vector<Rect>& map, int scale) {
  static std::vector<int> checked;
  if (std::count(checked.begin(), checked.end(), scale)) return true;
  const auto tree = record<TreeMethod>(map, scale, 20);
  if (tree != record<BruteMethod>(map, scale, 20) || tree != record<Box2DMethod>(map, scale, 20) ||
      tree != record<TouchingTreeMethod>(map, scale, 20))
    return false;
  checked.push_back(scale);
  return true;
}

template <class Method>
__attribute__((noinline)) long runFrame(Scene& s, Method& m) {
  long hits = 0;
  frame(
      s, m, [&](int) { ++hits; }, [] {});
  return hits;
}

template <class Method>
void BM_QuadtreeFrame(benchmark::State& state) {
  const std::vector<Rect>* map = fightObstacles();
  if (!map) {
    state.SkipWithError("map/fight.tmx has no collision group");
    return;
  }
  const int scale = int(state.range(0));
  if (!sameHitsEverywhere(*map, scale)) {
    state.SkipWithError("the methods disagree about the hits");
    return;
  }
  Scene s(*map, scale);
  Method m(s);
  for (int warm = 0; warm < 30; ++warm) runFrame(s, m);
  m.candidates = 0;
  long hits = 0;
  for (auto _ : state) hits += runFrame(s, m);
  const double frames = double(state.iterations());
  state.counters["obstacles"] = double(s.obstacles.size());
  state.counters["hits/frame"] = double(hits) / frames;
  state.counters["candidates/frame"] = double(m.candidates) / frames;
  if constexpr (std::is_same_v<Method, TreeMethod> || std::is_same_v<Method, TouchingTreeMethod>)
    state.counters["obstaclesAtRoot"] = double(m.obstaclesAtRoot());
}

BENCHMARK_TEMPLATE(BM_QuadtreeFrame, TreeMethod)->Arg(1)->Arg(2)->Arg(4)->Arg(10);
BENCHMARK_TEMPLATE(BM_QuadtreeFrame, TouchingTreeMethod)->Arg(1)->Arg(2)->Arg(4)->Arg(10);
BENCHMARK_TEMPLATE(BM_QuadtreeFrame, BruteMethod)->Arg(1)->Arg(2)->Arg(4)->Arg(10);
BENCHMARK_TEMPLATE(BM_QuadtreeFrame, Box2DMethod)->Arg(1)->Arg(2)->Arg(4)->Arg(10);
BENCHMARK_TEMPLATE(BM_QuadtreeFrame, MotionOnly)->Arg(1)->Arg(2)->Arg(4)->Arg(10);

}  // namespace
