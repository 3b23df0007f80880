/*
 * Runs actions on the nodes of a small scene and compares the nodes, after frames of chosen
 * length, with values worked out by hand. A test adds a node, gives it actions and usually calls
 * frame(), which runs a whole turn of the Director's main loop, so starting, stepping, ending and
 * freeing happen together as in a running program. The nodes of a test share one Director and its
 * action manager, which are torn down afterwards. Later tests turn to composites, stopping,
 * removal in the middle of a step and the memory use of stepping.
 */
#include "engine/actions/actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/base/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tests/support/count_allocations.h"

namespace engine {
namespace {

// Gives ProgressTo something to write to: the action works on a ProgressTarget, which a plain Node
// is not. The interval tests use this class for all kinds, so one sort of node serves the whole
// table.
class ProgressNode : public Node, public ProgressTarget {
 public:
  void setPercentage(float p) override { percent = p; }
  float getPercentage() const override { return percent; }
  float percent = 0;
};

// Counts its living objects, so a test can tell that a node was really freed and not just taken
// off the stage. The count is static and must be back at 0 when a test ends, or the next one
// starts with a wrong number.
class CountedNode : public Node {
 public:
  CountedNode() { ++alive; }
  ~CountedNode() override { --alive; }
  static int alive;
};
int CountedNode::alive = 0;

// The same count for an action, to see when the manager lets go of it.
class CountedDelay : public DelayTime {
 public:
  CountedDelay() { ++alive; }
  ~CountedDelay() override { --alive; }
  static int alive;
};
int CountedDelay::alive = 0;

// Puts a new scene on stage before each test and destroys the Director after it, so running
// actions and nodes do not leak from one test into the next.
class ActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = create<Scene>();
    Director::getInstance()->runWithScene(scene);
  }
  void TearDown() override { Director::destroyInstance(); }

  // The scene keeps the node alive. A test that wants to read a node after taking it off the stage
  // must retain it first and release it at the end.
  template <class T = Node>
  T* addNode() {
    T* n = create<T>();
    scene->addChild(n);
    return n;
  }
  // One whole main loop with a chosen time step. Objects dropped during the frame are gone when it
  // returns, which is why the tests can check the counts of living objects right after it.
  static void frame(float dt) { Director::getInstance()->mainLoop(dt); }
  static unsigned long frameNumber() { return Director::getInstance()->getTotalFrames(); }

  // Not an owning pointer: it is good until TearDown destroys the Director.
  Scene* scene = nullptr;
};

// ---- Hello ------------------------------------------------------------------------------------

TEST_F(ActionsTest, HelloMoveFadeAndRemove) {
  auto* node = addNode<CountedNode>();
  node->setPosition({0, 0});
  node->runAction(Sequence::create({
      MoveTo::create(0.5f, {100, 0}),
      FadeOut::create(0.5f),
      RemoveSelf::create(),
  }));
  // The frames land at 0.25, 0.5, 0.75 and 1 s. The move is halfway at the first and done at the
  // second, where the fade has not yet changed anything. At 0.75 s the opacity is 255 x 0.5 =
  // 127.5, which rounds to 128.
  frame(0.25f);
  EXPECT_FLOAT_EQ(node->getPositionX(), 50);
  frame(0.25f);
  EXPECT_EQ(node->getPosition(), Vec2(100, 0));
  EXPECT_EQ(node->getOpacity(), 255);
  frame(0.25f);
  EXPECT_EQ(node->getOpacity(), 128);
  EXPECT_EQ(CountedNode::alive, 1);
  frame(0.25f);  // the fade ends and the node goes in the same frame
  EXPECT_EQ(CountedNode::alive, 0);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

// ---- Interval kinds at sampled times ----------------------------------------------------------

using Values = std::vector<float>;

// One row of the table. setUp has to run before the action starts, because the action takes its
// start values from the node at that moment. make builds a new action at each call, so no two
// samples share running state.
struct KindCase {
  std::string name;
  std::function<void(Node*)> setUp;
  std::function<FiniteTimeAction*()> make;  // with a duration of 2 s
  std::function<Values(Node*)> read;
  std::vector<std::pair<float, Values>> samples;  // progress -> values, worked out by hand
};

// The readers turn a property into a list of floats, so one loop can compare all kinds, whether
// they have one, two or three components.
Values position(Node* n) {
  return {n->getPositionX(), n->getPositionY()};
}
Values scale(Node* n) {
  return {n->getScaleX(), n->getScaleY()};
}
Values rotation(Node* n) {
  return {n->getRotation()};
}
Values opacity(Node* n) {
  return {float(n->getOpacity())};
}
Values color(Node* n) {
  Color3B c = n->getColor();
  return {float(c.r), float(c.g), float(c.b)};
}
// The cast is unchecked: this reader must only be given a ProgressNode.
Values percent(Node* n) {
  return {static_cast<ProgressNode*>(n)->percent};
}

// The sample times are fractions of the 2 s duration. MoveTo from 10 to 110 at 0.25 gives 10 + 100
// x 0.25 = 35. ScaleBy multiplies the start scale, so 1.5 by a factor of 2 heads for 3 and stands
// at 2.25 halfway. RotateBy does not wrap: 30 + 360 ends at 390.
std::vector<KindCase> kindCases() {
  // Two control points, then the end point.
  const BezierConfig curve{{80, 120}, {110, 40}, {20, 50}};
  return {
      {"MoveTo",
       [](Node* n) {
         n->setPosition({10, 20});
       },
       [] {
         return MoveTo::create(2, {110, -30});
       },
       position,
       {{0.25f, {35, 7.5f}}, {0.5f, {60, -5}}, {1, {110, -30}}}},
      {"MoveBy",
       [](Node* n) {
         n->setPosition({10, 20});
       },
       [] {
         return MoveBy::create(2, {40, -8});
       },
       position,
       {{0.25f, {20, 18}}, {1, {50, 12}}}},
      {"BezierBy",
       [](Node* n) {
         // The curve's points are offsets from the start. Halfway the weights are 3/8 for both
         // control points and 1/8 for the end, so x = 10 + 0.375 x (80 + 110) + 0.125 x 20 =
         // 83.75.
         n->setPosition({10, 10});
       },
       [curve] { return BezierBy::create(2, curve); },
       position,
       {{0.25f, {59.53125f, 67.03125f}}, {0.5f, {83.75f, 76.25f}}, {1, {30, 60}}}},
      {"BezierTo",
       [](Node* n) {
         // Here the same points are absolute positions. Measured from the start, the x values are
         // 70, 100 and 10, so halfway x = 10 + 0.375 x 170 + 0.125 x 10 = 75.
         n->setPosition({10, 10});
       },
       [curve] { return BezierTo::create(2, curve); },
       position,
       {{0.5f, {75, 67.5f}}, {1, {20, 50}}}},
      {"ScaleTo",
       [](Node* n) { n->setScale(1, 2); },
       [] { return ScaleTo::create(2, 3, 0.5f); },
       scale,
       {{0.25f, {1.5f, 1.625f}}, {1, {3, 0.5f}}}},
      {"ScaleToUniform",
       [](Node* n) { n->setScale(1, 2); },
       [] { return ScaleTo::create(2, 0); },
       scale,
       {{0.5f, {0.5f, 1}}, {1, {0, 0}}}},
      {"ScaleBy",
       [](Node* n) { n->setScale(1.5f, 2); },
       [] { return ScaleBy::create(2, 2, 3); },
       scale,
       {{0.5f, {2.25f, 4}}, {1, {3, 6}}}},
      {"RotateTo",
       [](Node* n) { n->setRotation(30); },
       [] { return RotateTo::create(2, 90); },
       rotation,
       {{0.5f, {60}}, {1, {90}}}},
      {"RotateToBackwards",
       [](Node* n) { n->setRotation(30); },
       [] { return RotateTo::create(2, -45); },
       rotation,
       {{0.5f, {-7.5f}}, {1, {-45}}}},
      {"RotateBy",
       [](Node* n) { n->setRotation(30); },
       [] { return RotateBy::create(2, 360); },
       rotation,
       {{0.25f, {120}}, {1, {390}}}},
      {"FadeTo",
       [](Node* n) { n->setOpacity(255); },
       [] { return FadeTo::create(2, 55); },
       opacity,
       {{0.25f, {205}}, {0.5f, {155}}, {1, {55}}}},
      {"FadeIn",
       [](Node* n) { n->setOpacity(0); },
       [] { return FadeIn::create(2); },
       opacity,
       {{0.5f, {128}}, {1, {255}}}},  // 127.5 rounds up
      {"FadeOut",
       [](Node* n) { n->setOpacity(255); },
       [] { return FadeOut::create(2); },
       opacity,
       {{0.25f, {191}}, {1, {0}}}},
      {"TintTo",
       [](Node* n) {
         // Channels round to the nearest step, halves up: red is 127.5 halfway and reads 128, blue
         // is 100 + 77.5 and reads 178.
         n->setColor({255, 0, 100});
       },
       [] {
         return TintTo::create(2, {0, 128, 255});
       },
       color,
       {{0.5f, {128, 64, 178}}, {1, {0, 128, 255}}}},
      {"ProgressTo",
       [](Node* n) { static_cast<ProgressNode*>(n)->percent = 20; },
       [] { return ProgressTo::create(2, 100); },
       percent,
       {{0.5f, {60}}, {1, {100}}}},
      {"DelayTime",
       [](Node* n) {
         // A delay must leave the node as it is, so the start position is expected at both
         // samples.
         n->setPosition({3, 4});
       },
       [] { return DelayTime::create(2); },
       position,
       {{0.5f, {3, 4}}, {1, {3, 4}}}},
  };
}

TEST_F(ActionsTest, IntervalKindsFollowTheirCurves) {
  for (const KindCase& c : kindCases()) {
    for (const auto& [progress, expected] : c.samples) {
      SCOPED_TRACE(c.name + " at " + std::to_string(progress));
      // A new node and action per sample: one frame goes straight from the start to the sampled
      // time, and nothing is left over from the sample before. Earlier nodes stay in the scene and
      // may keep moving, but their values are no longer read.
      Node* n = addNode<ProgressNode>();
      c.setUp(n);
      FiniteTimeAction* action = c.make();
      EXPECT_FLOAT_EQ(action->getDuration(), 2);
      n->runAction(action);
      frame(2 * progress);
      Values got = c.read(n);
      ASSERT_EQ(got.size(), expected.size());
      for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-4f) << i;
      // At progress 1 the action has to be gone in the same frame that wrote its end value.
      EXPECT_EQ(n->getNumberOfRunningActions(), progress < 1 ? 1u : 0u);
    }
  }
}

TEST_F(ActionsTest, ClonesBehaveLikeTheirOriginal) {
  for (const KindCase& c : kindCases()) {
    SCOPED_TRACE(c.name);
    Node* a = addNode<ProgressNode>();
    Node* b = addNode<ProgressNode>();
    Node* fresh = addNode<ProgressNode>();
    c.setUp(a);
    c.setUp(b);
    c.setUp(fresh);
    FiniteTimeAction* original = c.make();
    a->runAction(original);
    frame(0.5f);
    // A clone of a running action is a new, unstarted one.
    FiniteTimeAction* copy = original->clone();
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->getTarget(), nullptr);
    EXPECT_FLOAT_EQ(copy->getDuration(), original->getDuration());
    // The clone and a newly made action start together on equal nodes and get the same steps, so
    // their values can be compared exactly. If the clone had taken over the half second the
    // original had already run, it would be ahead here.
    b->runAction(copy);
    fresh->runAction(c.make());
    frame(0.7f);
    EXPECT_EQ(c.read(b), c.read(fresh));
    frame(2);
    EXPECT_EQ(c.read(b), c.read(a));  // both at the end
  }
}

TEST_F(ActionsTest, ProgressToLeavesOtherNodesAlone) {
  Node* plain = addNode();
  plain->setPosition({1, 2});
  // The target has no percentage, so the action has nothing to write, yet it must still last its
  // time and end normally.
  plain->runAction(ProgressTo::create(0.5f, 100));
  frame(0.25f);
  frame(0.25f);
  EXPECT_EQ(plain->getPosition(), Vec2(1, 2));
  EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

// Awkward numbers at 60 frames a second: the last frame writes the exact end value, and the
// action ends in the frame that reaches its duration.
TEST_F(ActionsTest, FinishedActionsLeaveExactEndValues) {
  // atEnd compares with == on purpose. The expected values are built with the same float sums and
  // products as start plus offset or start times factor, so an end value that was merely
  // interpolated close to the target would fail.
  struct Case {
    const char* name;
    float duration;
    std::function<FiniteTimeAction*(float)> make;
    std::function<bool(Node*)> atEnd;
  };
  const std::vector<Case> cases = {
      {"MoveTo", 0.7f,
       [](float d) {
         return MoveTo::create(d, {0.3f, 1.9f});
       },
       [](Node* n) { return n->getPosition() == Vec2(0.3f, 1.9f); }},
      {"MoveBy", 0.35f,
       [](float d) {
         return MoveBy::create(d, {0.2f, -7.7f});
       },
       [](Node* n) { return n->getPosition() == Vec2(0.1f, 0.7f) + Vec2(0.2f, -7.7f); }},
      {"BezierBy", 0.3f,
       [](float d) {
         return BezierBy::create(d, {{3, 9}, {-1, 4}, {0.7f, 0.3f}});
       },
       [](Node* n) { return n->getPosition() == Vec2(0.1f, 0.7f) + Vec2(0.7f, 0.3f); }},
      {"RotateBy", 0.7f, [](float d) { return RotateBy::create(d, 33.3f); },
       [](Node* n) { return n->getRotation() == 10.1f + 33.3f; }},
      {"RotateTo", 0.1f, [](float d) { return RotateTo::create(d, -0.7f); },
       [](Node* n) { return n->getRotation() == -0.7f; }},
      {"ScaleBy", 0.3f, [](float d) { return ScaleBy::create(d, 0.3f); },
       [](Node* n) { return n->getScaleX() == 1.1f * 0.3f && n->getScaleY() == 1.1f * 0.3f; }},
      {"EaseBackInMoveTo", 0.7f,
       [](float d) {
         return EaseBackIn::create(MoveTo::create(d, {0.3f, 1.9f}));
       },
       [](Node* n) { return n->getPosition() == Vec2(0.3f, 1.9f); }},
      {"EaseElasticOutRotateBy", 0.7f,
       [](float d) { return EaseElasticOut::create(RotateBy::create(d, 33.3f)); },
       [](Node* n) { return n->getRotation() == 10.1f + 33.3f; }},
      {"SequenceOfMoves", 0.3f,
       [](float d) {
         // The first move leaves no trace at the end, because the MoveTo after it sets an absolute
         // position. The last MoveBy must add to exactly that position.
         return Sequence::create({MoveBy::create(d / 3, {1, 0}),
                                  MoveTo::create(d / 3, {0.3f, 1.9f}),
                                  MoveBy::create(d / 3, {0.1f, 0.1f})});
       },
       [](Node* n) { return n->getPosition() == Vec2(0.3f, 1.9f) + Vec2(0.1f, 0.1f); }},
  };
  const float dt = 1.0f / 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = addNode();
    n->setPosition({0.1f, 0.7f});
    n->setRotation(10.1f);
    n->setScale(1.1f);
    n->runAction(c.make(c.duration));
    // For 0.7 s this is 42 frames: after 41 the action must still run, after 42 it must be gone.
    // Adding 1/60 as a float 42 times need not give exactly 0.7, so counting time without a
    // tolerance could end a frame off on either side.
    const int frames = int(std::lround(c.duration * 60));
    for (int i = 1; i < frames; ++i) frame(dt);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "ended a frame early";
    frame(dt);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << "still running after its duration";
    EXPECT_TRUE(c.atEnd(n));
  }
}

TEST_F(ActionsTest, FadesRoundToTheNearestStepHalvesAwayFromZero) {
  // Every progress of a fine grid (eases overshoot both ends), the exact halves between steps and
  // the floats just below them: the opacity is the value rounded as std::round does, clamped.
  struct Ends {
    uint8_t from, to;
  };
  const Ends ends[] = {{0, 255}, {255, 0}, {3, 128}, {200, 77}, {0, 1}, {9, 9}};
  for (const Ends& e : ends) {
    std::vector<float> progress;
    // Progress from about -0.32 to 1.32. The divisor is a power of two, so these values are exact
    // floats, and k = 4096 gives exactly 1.
    for (int k = -1300; k <= 5400; ++k) progress.push_back(float(k) / 4096);
    const int span = std::abs(int(e.to) - int(e.from));
    for (int step = 0; span > 0 && step < span; ++step) {
      // The progress at which the value lies halfway between two whole opacities. For 0 to 1 it is
      // 0.5, where the value 0.5 rounds to 1, while the float just below it must still give 0.
      const float half = (float(step) + 0.5f) / float(span);
      progress.push_back(half);
      progress.push_back(std::nextafter(half, 0.0f));
    }
    Node* n = addNode();
    n->setOpacity(e.from);
    FadeTo* fade = FadeTo::create(1, e.to);
    // The fade is driven by hand, without the manager. The progress values do not only rise, since
    // the halves start again near 0 after the grid has passed 1, so the result must depend on the
    // current value alone.
    fade->startWithTarget(n);
    for (float t : progress) {
      fade->update(t);
      // At exactly 1 the end value counts as it stands. Elsewhere the value may leave the range,
      // as 0 to 255 does at progress 1.3, and is clamped after rounding.
      const float v = t == 1.0f ? float(e.to)
                                : std::round(float(e.from) + (float(e.to) - float(e.from)) * t);
      const int want = int(std::clamp(v, 0.0f, 255.0f));
      ASSERT_EQ(int(n->getOpacity()), want) << int(e.from) << "->" << int(e.to) << " at " << t;
    }
  }
}

// ---- Easing -----------------------------------------------------------------------------------

TEST_F(ActionsTest, EasesShapeTheirInnerAction) {
  struct Case {
    const char* name;
    std::function<FiniteTimeAction*(FiniteTimeAction*)> wrap;
    std::vector<std::pair<float, float>> samples;  // progress -> eased progress, by hand
  };
  // Some of the sums: EaseIn raises progress to the given power, so 0.25 with 0.5 is its root,
  // 0.5. EaseCubicOut at 0.5 is 1 - 0.5^3 = 0.875. EaseSineOut at 1/3 is the sine of 30 degrees.
  // EaseElasticOut with a period of 0.4 at 0.2 is a quarter turn at a strength of 2^-2, so 1.25.
  const std::vector<Case> cases = {
      {"EaseIn 2",
       [](FiniteTimeAction* a) { return EaseIn::create(a, 2); },
       {{0.25f, 0.0625f}, {0.5f, 0.25f}}},
      {"EaseIn 0.5", [](FiniteTimeAction* a) { return EaseIn::create(a, 0.5f); }, {{0.25f, 0.5f}}},
      {"EaseBackIn",
       [](FiniteTimeAction* a) { return EaseBackIn::create(a); },
       {{0.5f, -0.0876975f}, {0.25f, -0.0641365f}}},
      {"EaseBackOut",
       [](FiniteTimeAction* a) { return EaseBackOut::create(a); },
       {{0.5f, 1.0876975f}, {0.75f, 1.0641365f}}},
      {"EaseBounceOut",
       [](FiniteTimeAction* a) { return EaseBounceOut::create(a); },
       {{0.25f, 0.47265625f}, {0.5f, 0.765625f}, {0.9f, 0.988125f}, {0.95f, 0.98453125f}}},
      {"EaseElasticOut",
       [](FiniteTimeAction* a) { return EaseElasticOut::create(a); },
       {{0.25f, 0.9116117f}, {0.5f, 1.015625f}}},
      {"EaseElasticOut 0.4",
       [](FiniteTimeAction* a) { return EaseElasticOut::create(a, 0.4f); },
       {{0.2f, 1.25f}, {0.5f, 1.0f}}},
      {"EaseSineOut",
       [](FiniteTimeAction* a) { return EaseSineOut::create(a); },
       {{0.5f, 0.70710678f}, {1.0f / 3, 0.5f}}},
      {"EaseCubicOut",
       [](FiniteTimeAction* a) { return EaseCubicOut::create(a); },
       {{0.5f, 0.875f}, {0.25f, 0.578125f}}},
  };
  for (const Case& c : cases) {
    for (const auto& [progress, eased] : c.samples) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(progress));
      Node* n = addNode();
      // With a move of 100 the position shows the eased progress as a percentage. Values below 0
      // or above 100 are right for the back and elastic curves, so the inner action must not clamp
      // its progress.
      FiniteTimeAction* action = c.wrap(MoveBy::create(2, {100, 0}));
      EXPECT_FLOAT_EQ(action->getDuration(), 2);
      n->runAction(action);
      frame(2 * progress);
      EXPECT_NEAR(n->getPositionX(), 100 * eased, 1e-3f);
      frame(2);
      EXPECT_EQ(n->getPositionX(), 100);  // every curve ends exactly at 1
    }
    // Clones keep the curve and its parameter.
    Node* a = addNode();
    Node* b = addNode();
    FiniteTimeAction* original = c.wrap(MoveBy::create(1, {100, 0}));
    a->runAction(original);
    b->runAction(original->clone());
    frame(0.2f);
    EXPECT_EQ(a->getPositionX(), b->getPositionX()) << c.name;
  }
}

TEST_F(ActionsTest, EasedSequenceMapsEasedTimeOntoItsParts) {
  Node* n = addNode();
  n->runAction(EaseIn::create(
      Sequence::create({MoveBy::create(0.5f, {100, 0}), MoveBy::create(0.5f, {0, 100})}), 2));
  frame(0.5f);  // eased 0.25: halfway through the first part
  EXPECT_NEAR(n->getPositionX(), 50, 1e-3f);
  EXPECT_NEAR(n->getPositionY(), 0, 1e-3f);
  frame(0.25f);  // eased 0.5625: the first part is done, the second an eighth in
  EXPECT_EQ(n->getPositionX(), 100);
  EXPECT_NEAR(n->getPositionY(), 12.5f, 1e-3f);
  frame(0.25f);
  EXPECT_EQ(n->getPosition(), Vec2(100, 100));
}

TEST_F(ActionsTest, EasedInstantStillRunsAtOnce) {
  // A scale-in together with an eased call, as a bullet's launch does it.
  Node* n = addNode();
  n->setScale(0);
  int calls = 0;
  // The eased call has no duration, so there is no fraction of time to ease, yet it must fire
  // once. One frame of 1/60 s is longer than the 0.01 s scale, so the whole Spawn ends in the
  // first frame.
  n->runAction(Sequence::create({
      Spawn::create(
          {ScaleTo::create(0.01f, 1), EaseIn::create(CallFunc::create([&] { ++calls; }), 0.65f)}),
      DelayTime::create(1),
  }));
  frame(1.0f / 60);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(n->getScale(), 1);
  frame(1);
  EXPECT_EQ(calls, 1);
}

// ---- Timing of composites ---------------------------------------------------------------------

TEST_F(ActionsTest, SequenceOfHalvesEndsInTheFrameThatReachesOneSecond) {
  for (float dt : {1.0f / 60, 1.0f / 30, 0.1f, 0.125f, 1.0f / 3, 0.3f, 0.7f}) {
    SCOPED_TRACE(dt);
    Node* n = addNode();
    unsigned long endFrame = 0;
    const unsigned long startFrame = frameNumber();
    n->runAction(Sequence::create({
        DelayTime::create(0.5f),
        DelayTime::create(0.5f),
        CallFunc::create([&] { endFrame = frameNumber(); }),
    }));
    // The limit of 100 frames keeps a sequence that never ends from hanging the test.
    for (int i = 0; i < 100 && n->getNumberOfRunningActions() > 0; ++i) frame(dt);
    // Frames needed to cover one second: 60 for 1/60, 4 for 0.3 and 2 for 0.7. The small amount
    // taken off keeps a quotient a hair above a whole number from counting as one more frame.
    const long expected = long(std::ceil(1.0 / dt - 1e-3));
    EXPECT_EQ(long(endFrame - startFrame), expected);
  }
}

TEST_F(ActionsTest, OvershootCarriesIntoTheNextPart) {
  Node* n = addNode();
  n->runAction(Sequence::create({MoveBy::create(0.5f, {100, 0}), MoveBy::create(0.5f, {0, 100})}));
  // After 0.6 s the first part is over by 0.1 s, and this time belongs to the second: 100 x 0.1 /
  // 0.5 = 20. If the rest were dropped, y would still be 0 there.
  const std::vector<Vec2> expected = {{60, 0}, {100, 20}, {100, 80}, {100, 100}};
  for (Vec2 e : expected) {
    frame(0.3f);
    EXPECT_TRUE(n->getPosition().equals(e, 1e-3f))
        << n->getPositionX() << ", " << n->getPositionY() << " want " << e.x << ", " << e.y;
  }
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, InstantPartsRunInTheFrameThePartBeforeThemEnds) {
  Node* n = addNode();
  std::vector<unsigned long> calls;
  const unsigned long start = frameNumber();
  // Notes the frame number counted from the start of the test, so the first frame is 1.
  auto record = [&] { calls.push_back(frameNumber() - start); };
  n->runAction(Sequence::create({
      CallFunc::create(record),
      MoveTo::create(0.5f, {10, 0}),
      Hide::create(),
      CallFunc::create(record),
      DelayTime::create(0.5f),
      Show::create(),
      CallFuncN::create([&](Node* target) {
        EXPECT_EQ(target, n);
        record();
      }),
  }));
  // The frames end at 0.25, 0.5, 0.75 and 1 s. The first call comes in frame 1; the move ends in
  // frame 2 and takes Hide and the second call with it; the delay ends in frame 4 together with
  // Show and the last call. Nothing is recorded in frame 3.
  frame(0.25f);
  EXPECT_EQ(calls, (std::vector<unsigned long>{1}));
  EXPECT_TRUE(n->isVisible());
  frame(0.25f);
  EXPECT_EQ(calls, (std::vector<unsigned long>{1, 2}));
  EXPECT_FALSE(n->isVisible());
  EXPECT_EQ(n->getPosition(), Vec2(10, 0));
  frame(0.25f);
  frame(0.25f);
  EXPECT_EQ(calls, (std::vector<unsigned long>{1, 2, 4}));
  EXPECT_TRUE(n->isVisible());
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// Parts held by value: a move, an instant count and a fade, as a PartedAction.
class MoveCountFade : public PartedAction<MoveCountFade> {
 public:
  // The durations given to setParts must match those of the members, in the same order; the 0
  // stands for the counting part, which takes no time. The counter belongs to the caller and has
  // to outlive the action and its clones.
  bool init(int* count) {
    count_ = count;
    move_.init(0.3f, {30, -6});
    fade_.init(0.2f, 40);
    setParts({0.3f, 0, 0.2f});
    return true;
  }
  // Builds a new action from the counter alone. Progress is not copied, and the clone adds to the
  // same counter.
  MoveCountFade* clone() const override { return create<MoveCountFade>(count_); }

 private:
  // Lets the base class call the private part functions below.
  friend PartedAction<MoveCountFade>;
  void startPart(std::size_t i) {
    if (i == 0) move_.startWithTarget(target_);
    if (i == 2) fade_.startWithTarget(target_);
  }
  // The middle part adds one at each call, so it must be updated exactly once per run. The test
  // would see a second call as a count of 2.
  void updatePart(std::size_t i, float t) {
    if (i == 0) move_.update(t);
    if (i == 1) ++*count_;
    if (i == 2) fade_.update(t);
  }
  void stopPart(std::size_t i) {
    if (i == 0) move_.stop();
    if (i == 2) fade_.stop();
  }
  int* count_ = nullptr;
  MoveBy move_;
  FadeTo fade_;
};

TEST_F(ActionsTest, PartedActionStepsItsPartsAsASequenceDoes) {
  // Step patterns that repeat until the end. They cover even frames, a long step over two
  // boundaries, a step of zero, the whole action in a single frame, and a pair that stops just
  // short of the boundary at 0.3 s and then just passes it.
  const std::vector<std::vector<float>> frames = {
      {1.0f / 60}, {0.1f}, {0.013f, 0.3f, 0.0f, 0.05f}, {1.0f}, {0.29999f, 0.00002f}};
  for (const auto& steps : frames) {
    SCOPED_TRACE(steps.size());
    int wantCount = 0, gotCount = 0;
    Node* want = addNode();
    Node* got = addNode();
    want->runAction(Sequence::create({MoveBy::create(0.3f, {30, -6}),
                                      CallFunc::create([&wantCount] { ++wantCount; }),
                                      FadeTo::create(0.2f, 40)}));
    // The clone is what runs, so this also checks that a clone works without its original ever
    // having started.
    got->runAction(create<MoveCountFade>(&gotCount)->clone());
    for (int k = 0; k < 60 && want->getNumberOfRunningActions(); ++k) {
      frame(steps[std::size_t(k) % steps.size()]);
      ASSERT_EQ(got->getPosition(), want->getPosition()) << k;
      ASSERT_EQ(got->getOpacity(), want->getOpacity()) << k;
      ASSERT_EQ(gotCount, wantCount) << k;
      ASSERT_EQ(got->getNumberOfRunningActions(), want->getNumberOfRunningActions()) << k;
    }
    EXPECT_EQ(want->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(gotCount, 1);
  }
}

// A Spawn lasts as long as its longest part, here 0.5 s. At 0.4 s the rotation is 90 x 0.4 / 0.5 =
// 72. At 0.8 s the move has already had 0.3 s, the 0.1 s of overshoot included, and stands at 60.
TEST_F(ActionsTest, SpawnRunsPartsTogetherAndCarriesOvershoot) {
  Node* n = addNode();
  n->runAction(Sequence::create({
      Spawn::create({ScaleTo::create(0.3f, 2), RotateBy::create(0.5f, 90)}),
      MoveBy::create(0.5f, {100, 0}),
  }));
  frame(0.4f);
  EXPECT_EQ(n->getScale(), 2);  // the short part is done
  EXPECT_NEAR(n->getRotation(), 72, 1e-3f);
  frame(0.4f);
  EXPECT_EQ(n->getRotation(), 90);
  EXPECT_NEAR(n->getPositionX(), 60, 1e-3f);
  frame(0.4f);
  EXPECT_EQ(n->getPositionX(), 100);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatCarriesOvershootFromLoopToLoop) {
  Node* n = addNode();
  auto* repeat = Repeat::create(MoveBy::create(0.4f, {10, 0}), 3);
  EXPECT_FLOAT_EQ(repeat->getDuration(), 1.2f);
  n->runAction(repeat);
  // Steps of 0.3 s against loops of 0.4 s. At 0.6 s the second loop is half done: 10 + 5 = 15.
  // This works only if each loop starts from where the one before it ended and gets the time left
  // over.
  for (float x : {7.5f, 15.0f, 22.5f}) {
    frame(0.3f);
    EXPECT_NEAR(n->getPositionX(), x, 1e-3f);
  }
  frame(0.3f);
  EXPECT_EQ(n->getPositionX(), 30);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatStartsEachLoopInTheFrameThePreviousEnds) {
  Node* n = addNode();
  int calls = 0;
  n->runAction(Repeat::create(
      Sequence::create({CallFunc::create([&] { ++calls; }), DelayTime::create(0.25f)}), 3));
  frame(0.25f);
  EXPECT_EQ(calls, 2);  // loop 1 ends at 0.25 s, where loop 2 begins
  frame(0.25f);
  EXPECT_EQ(calls, 3);
  frame(0.25f);
  EXPECT_EQ(calls, 3);  // no fourth loop
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

  // Parts that take no time: all loops at once; zero loops: nothing.
  int instant = 0;
  // The calls of the zero-loop action would add 100, so a wrong run is easy to tell from a wrong
  // number of the four expected ones.
  n->runAction(Repeat::create(CallFunc::create([&] { ++instant; }), 4));
  n->runAction(Repeat::create(CallFunc::create([&] { instant += 100; }), 0));
  frame(0.01f);
  EXPECT_EQ(instant, 4);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverKeepsExactTimeAndNeverEnds) {
  Node* n = addNode();
  n->runAction(RepeatForever::create(RotateBy::create(0.4f, 90)));
  // The steps do not fit evenly into the loops, so time lost at a loop's end would add up. Ten
  // steps make 3 s, and 3 / 0.4 is 7.5 loops, or 675 degrees.
  for (int i = 0; i < 10; ++i) frame(0.3f);  // 3 s: 7.5 loops
  EXPECT_NEAR(n->getRotation(), 7.5f * 90, 1e-2f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);

  // A loop that takes no time runs once per frame instead of hanging.
  Node* m = addNode();
  int calls = 0;
  m->runAction(RepeatForever::create(Sequence::create({CallFunc::create([&] { ++calls; })})));
  // Five frames give five calls. Looping on while time is left would never return here, as such a
  // loop uses up none.
  for (int i = 0; i < 5; ++i) frame(0.1f);
  EXPECT_EQ(calls, 5);
}

TEST_F(ActionsTest, EndlessLoopOfParts) {
  // The gas puff's shape: in sequence, scale and fade together; for ever.
  Node* n = addNode();
  n->setOpacity(0);
  n->runAction(RepeatForever::create(Sequence::create({
      Spawn::create({ScaleTo::create(2, 20), FadeTo::create(2, 200)}),
      Spawn::create({ScaleTo::create(1, 30), FadeTo::create(1, 0)}),
      Spawn::create({ScaleTo::create(0.3f, 5), FadeTo::create(0.3f, 0)}),
  })));
  // The first loop scales from 1, the second from 5, where the loop before it ended. The actions
  // must therefore read their start values anew each time their part begins. Opacity starts the
  // second loop from 0, so it stands at 200 x 0.35 = 70 at the end.
  frame(2);
  EXPECT_EQ(n->getScale(), 20);
  EXPECT_EQ(n->getOpacity(), 200);
  frame(1.3f);  // one whole loop: back to its end state
  EXPECT_NEAR(n->getScale(), 5, 1e-3f);
  frame(0.7f);  // 0.7 s into the first part again: 5 + 15 x 0.35
  EXPECT_NEAR(n->getScale(), 10.25f, 1e-2f);
  EXPECT_EQ(n->getOpacity(), 70);
}

TEST_F(ActionsTest, ConcurrentRelativeActionsAddUp) {
  // Two endless spins on one node, as repeated level-up offers start them.
  Node* n = addNode();
  n->runAction(RepeatForever::create(RotateBy::create(0.1f, 60)));
  n->runAction(RepeatForever::create(RotateBy::create(0.1f, 60)));
  n->runAction(MoveBy::create(1, {100, 0}));
  n->runAction(MoveBy::create(1, {0, 50}));
  // Half a second is five loops of 60 degrees for each spin, 600 together. Each action has to add
  // its own change to what the node has at that moment. One that wrote start plus progress would
  // wipe out the other's share.
  for (int i = 0; i < 4; ++i) frame(0.125f);
  EXPECT_NEAR(n->getRotation(), 2 * 60 * 5, 1e-2f);
  EXPECT_NEAR(n->getPositionX(), 50, 1e-3f);
  EXPECT_NEAR(n->getPositionY(), 25, 1e-3f);
}

TEST_F(ActionsTest, ReverseUndoesRelativeActions) {
  Node* n = addNode();
  n->setPosition({5, 5});
  n->setRotation(10);
  n->setScale(2);
  auto* forward = Sequence::create({MoveBy::create(0.5f, {40, -20}), RotateBy::create(0.5f, 90),
                                    ScaleBy::create(0.5f, 4), DelayTime::create(0.5f)});
  // Reversing turns round the order of the parts as well as each part, so the way back begins with
  // the delay and ends with the move.
  Sequence* back = forward->reverse();
  ASSERT_NE(back, nullptr);
  EXPECT_FLOAT_EQ(back->getDuration(), 2);
  n->runAction(Sequence::create({forward, back}));
  // At 1.25 s the way out is still scaling, and the move is complete. The remaining 2.75 s reach
  // the full 4 s, and the node must be exactly where it began.
  frame(1.25f);
  EXPECT_EQ(n->getPosition(), Vec2(45, -15));
  frame(2.75f);
  EXPECT_EQ(n->getPosition(), Vec2(5, 5));
  EXPECT_EQ(n->getRotation(), 10);
  EXPECT_EQ(n->getScale(), 2);

  // There is no reverse when a part has none, as with a call, or when a scale factor of 0 would
  // need division by zero. The result is then null.
  EXPECT_EQ(Sequence::create({MoveBy::create(1, {1, 1}), CallFunc::create(nullptr)})->reverse(),
            nullptr);
  EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
}

// A clone that shared a nested part with its original would have that part stepped for two nodes
// at once. The sequence nests Spawn, Repeat and an ease to reach these cases. It lasts 0.3 + 0.2 +
// 0.4 + 0.1 = 1 s.
TEST_F(ActionsTest, CompositeClonesAreDeepAndIndependent) {
  auto make = [] {
    return Sequence::create({
        Spawn::create({MoveBy::create(0.3f, {30, 0}), FadeTo::create(0.2f, 100)}),
        Repeat::create(RotateBy::create(0.1f, 45), 2),
        EaseBackOut::create(ScaleTo::create(0.4f, 3)),
        TintTo::create(0.1f, {10, 20, 30}),
    });
  };
  Node* a = addNode();
  Node* b = addNode();
  Sequence* original = make();
  a->runAction(original);
  // Cloned after the original was started, but before any step, so both nodes run in the same
  // frames and must agree after each one.
  b->runAction(original->clone());
  for (int i = 0; i < 15; ++i) {  // 1.05 s: past the end
    frame(0.07f);
    EXPECT_EQ(a->getPosition(), b->getPosition());
    EXPECT_EQ(a->getOpacity(), b->getOpacity());
    EXPECT_EQ(a->getRotation(), b->getRotation());
    EXPECT_EQ(a->getScale(), b->getScale());
    EXPECT_EQ(a->getColor(), b->getColor());
  }
  EXPECT_EQ(b->getPosition(), Vec2(30, 0));
  EXPECT_EQ(b->getRotation(), 90);
  EXPECT_EQ(b->getScale(), 3);
  EXPECT_EQ(b->getColor(), (Color3B{10, 20, 30}));
  EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
}

// ---- Stopping ---------------------------------------------------------------------------------

TEST_F(ActionsTest, StopByTagStopsOnlyThatTag) {
  Node* n = addNode();
  auto tagged = [](FiniteTimeAction* a, int tag) {
    a->setTag(tag);
    return a;
  };
  // Two moves share tag 1. Stopping by tag after 0.25 s ends the first of them, leaving x at 25,
  // while y goes on to 50 and the spin is not touched.
  n->runAction(tagged(MoveBy::create(1, {100, 0}), 1));
  n->runAction(tagged(MoveBy::create(1, {0, 100}), 1));
  Action* spin = n->runAction(tagged(RotateBy::create(1, 100), 2));
  EXPECT_EQ(n->getActionByTag(2), spin);
  EXPECT_EQ(n->getActionByTag(3), nullptr);

  frame(0.25f);
  n->stopActionByTag(1);  // the first with the tag only
  frame(0.25f);
  EXPECT_NEAR(n->getPositionX(), 25, 1e-3f);
  EXPECT_NEAR(n->getPositionY(), 50, 1e-3f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 2u);

  // This scale is stopped before its first step, so the node must keep its scale of 1.
  n->runAction(tagged(ScaleTo::create(1, 3), 1));
  n->stopAllActionsByTag(1);
  frame(0.25f);
  EXPECT_NEAR(n->getPositionY(), 50, 1e-3f);
  EXPECT_EQ(n->getScale(), 1);
  EXPECT_NEAR(n->getRotation(), 75, 1e-3f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);

  n->stopAllActions();
  frame(0.25f);
  EXPECT_NEAR(n->getRotation(), 75, 1e-3f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ActionThatStopsItsNodeEndsAtOnce) {
  // A callback that stops every action and starts another, as a notice that shows anew does.
  Node* n = addNode();
  int later = 0;
  n->runAction(Sequence::create({
      DelayTime::create(0.1f),
      CallFunc::create([&] {
        // Stops the sequence that is making this call. The manager is in the middle of stepping
        // it, so it must stay usable until the call returns, and then neither the later call nor
        // the last move may run.
        n->stopAllActions();
        n->runAction(MoveBy::create(0.5f, {10, 0}));
      }),
      CallFunc::create([&] { ++later; }),
      MoveBy::create(1, {0, 99}),
  }));
  frame(0.1f);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(n->getPosition(), Vec2(0, 0));  // the new action starts stepping next frame
  // Half of the new 0.5 s move, so x is 5. A y other than 0 would mean the old sequence went on.
  frame(0.25f);
  EXPECT_NEAR(n->getPositionX(), 5, 1e-3f);
  EXPECT_EQ(n->getPositionY(), 0);
}

// ---- Removal ----------------------------------------------------------------------------------

TEST_F(ActionsTest, RemovalWithCleanupStopsTheNodesActions) {
  Node* parent = addNode();
  Node* child = create<Node>();
  parent->addChild(child);
  child->runAction(MoveBy::create(1, {100, 0}));
  parent->runAction(RepeatForever::create(RotateBy::create(1, 10)));
  parent->retain();  // keep them to look at them
  child->retain();
  frame(0.5f);
  parent->removeFromParent();  // clean-up reaches the subtree
  EXPECT_EQ(parent->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
  scene->addChild(parent);  // back on stage, nothing resumes
  frame(0.5f);
  // Both values are still those of the first half second: 50 of 100 and 5 of 10 degrees.
  EXPECT_NEAR(child->getPositionX(), 50, 1e-3f);
  EXPECT_NEAR(parent->getRotation(), 5, 1e-3f);
  child->release();
  parent->release();
}

TEST_F(ActionsTest, ManyNodesComingAndGoingKeepTheOthersInOrder) {
  // Nodes leave in and between frames, with and without actions, and the survivors' actions keep
  // stepping in the order they started; a pause and a tag look-up reach only their own node.
  std::vector<int> order;
  std::vector<Node*> nodes;
  for (int i = 0; i < 12; ++i) nodes.push_back(addNode());
  // Starts first and so is stepped before the actions of node 4. From that frame on nodes[4]
  // points to a freed node and must not be used.
  nodes[0]->runAction(CallFunc::create([&] { nodes[4]->removeFromParent(); }));
  for (int i = 0; i < 12; ++i) {
    Node* n = nodes[i];
    if (i % 3 == 2) continue;  // some never run an action
    // Eight nodes get an endless counter and a long move each. The counters write their node's
    // index, so the list shows the order in which the manager steps them.
    n->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(0.1f), CallFunc::create([&order, i] { order.push_back(i); })})));
    n->runAction(MoveBy::create(10, {10, 0}));
  }
  frame(0.1f);  // 4 goes while the frame steps, before its turn
  EXPECT_EQ(order, (std::vector<int>{0, 1, 3, 6, 7, 9, 10}));
  nodes[1]->removeFromParent();
  nodes[2]->removeFromParent();  // had no actions
  nodes[9]->pause();
  nodes[10]->getActionByTag(5);
  order.clear();
  frame(0.1f);
  EXPECT_EQ(order, (std::vector<int>{0, 3, 6, 7, 10}));
  // Pausing keeps the actions in the manager. The six nodes left with actions, 0, 3, 6, 7, 9 and
  // 10, have two each, so 12 in all, the paused ones included.
  EXPECT_EQ(nodes[9]->getNumberOfRunningActions(), 2u);
  EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 12u);
}

TEST_F(ActionsTest, AnActionWhoseEndFreesAnotherNodeLeavesTheRestWhole) {
  // The only reference to a node with actions sits in another node's callback: removing that
  // callback frees the node, and with it its own actions, in the middle of the removal.
  struct Owner : Ref {
    // Created with one reference, which the owner holds and gives back in its destructor. The node
    // is never on stage.
    Node* held = new CountedNode;
    ~Owner() override { held->release(); }
  };
  auto* owner = new Owner;
  owner->held->runAction(RepeatForever::create(RotateBy::create(1, 10)));
  Node* holder = addNode();
  holder->runAction(RepeatForever::create(Sequence::create(
      {DelayTime::create(1), CallFunc::create([keep = RefPtr<Owner>(owner)] {})})));
  // Gives up the reference from creation. The one inside the callback is now the last, so the
  // callback's end is the owner's end.
  owner->release();
  Node* other = addNode();
  other->runAction(MoveBy::create(1, {100, 0}));
  frame(0.1f);  // the pool lets go: the manager holds the actions alone
  EXPECT_EQ(CountedNode::alive, 1);
  EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 3u);
  // One removal sets off a chain: the sequence goes, then its callback, the owner, the held node
  // and that node's spin. The manager's list thus changes again while it is still removing, and
  // the entry of the other node must come through unharmed.
  holder->removeFromParent();
  EXPECT_EQ(CountedNode::alive, 0);
  EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 1u);
  // Together with the first 0.1 s this is half of the move, so no step was lost or made twice.
  frame(0.4f);
  EXPECT_NEAR(other->getPositionX(), 50, 1e-3f);
}

TEST_F(ActionsTest, RemovalWithoutCleanupPausesUntilTheNodeReturns) {
  Node* n = addNode();
  // Without this reference the node would be freed when its parent lets go.
  n->retain();
  n->runAction(MoveBy::create(1, {100, 0}));
  frame(0.25f);
  n->removeFromParentAndCleanup(false);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  frame(0.5f);
  EXPECT_NEAR(n->getPositionX(), 25, 1e-3f);  // paused while off-stage
  scene->addChild(n);
  // Time off-stage does not count: 0.25 s before and 0.25 s after make x = 50, although a whole
  // second has passed.
  frame(0.25f);
  EXPECT_NEAR(n->getPositionX(), 50, 1e-3f);
  frame(0.5f);
  EXPECT_EQ(n->getPositionX(), 100);
  n->release();

  // Actions started on a node that is not on stage wait for it too.
  Node* off = create<Node>();
  off->retain();
  off->runAction(MoveBy::create(1, {100, 0}));
  frame(0.5f);
  EXPECT_EQ(off->getPositionX(), 0);
  scene->addChild(off);
  frame(0.5f);
  EXPECT_NEAR(off->getPositionX(), 50, 1e-3f);
  off->release();
}

TEST_F(ActionsTest, RemoveSelfEndsTheSequenceAndFreesTheNode) {
  auto* n = addNode<CountedNode>();
  int after = 0;
  n->runAction(Sequence::create({
      DelayTime::create(0.2f),
      RemoveSelf::create(),
      CallFunc::create([&] { ++after; }),
  }));
  n->runAction(RotateBy::create(1, 90));
  // RemoveSelf runs in the second frame. Its clean-up stops the rest of the sequence and the
  // rotation too, so the later call never comes, and the node is freed before the frame ends.
  // After that n must not be used.
  frame(0.1f);
  EXPECT_EQ(CountedNode::alive, 1);
  frame(0.1f);
  EXPECT_EQ(CountedNode::alive, 0);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
  frame(0.1f);

  // Without clean-up the node leaves but its other actions keep (paused) hold of it.
  auto* kept = addNode<CountedNode>();
  kept->retain();
  // The removal without clean-up happens at the start of the frame below. Both actions stay
  // registered but paused, so two are still counted until the node itself is deleted.
  kept->runAction(Sequence::create({RemoveSelf::create(false), MoveBy::create(1, {10, 0})}));
  kept->runAction(MoveBy::create(1, {0, 10}));
  frame(0.5f);
  EXPECT_EQ(kept->getParent(), nullptr);
  EXPECT_EQ(kept->getNumberOfRunningActions(), 2u);
  kept->release();  // deleting the node drops its actions
  EXPECT_EQ(CountedNode::alive, 0);
  EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ActionsRemovedDuringTheStepAreFreedWhenItEnds) {
  // The removed entries wait in the list (skipped) while they are few, but the actions and what
  // they hold go at the end of the step, and the others keep stepping in order.
  std::vector<Node*> bystanders;
  // These come first in the manager's list, the counted delay after them and the call that removes
  // its node last. So the delay has already had its step when it is taken out in the same frame.
  for (int i = 0; i < 20; ++i) {
    bystanders.push_back(addNode());
    bystanders.back()->runAction(MoveBy::create(1, {10, 0}));
  }
  Node* n = addNode<CountedNode>();
  n->runAction(create<CountedDelay>(5.0f));
  addNode()->runAction(CallFunc::create([n] { n->removeFromParent(); }));
  EXPECT_EQ(CountedDelay::alive, 1);
  frame(0.5f);
  EXPECT_EQ(CountedDelay::alive, 0);
  EXPECT_EQ(CountedNode::alive, 0);
  frame(0.25f);
  // 0.5 + 0.25 s of a 10 unit move. A survivor skipped or stepped twice because of the gap in the
  // list would show a different x.
  for (Node* b : bystanders) EXPECT_FLOAT_EQ(b->getPositionX(), 7.5f);
  EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 20u);
}

// ---- Cost -------------------------------------------------------------------------------------

TEST_F(ActionsTest, SteppingAllocatesNothing) {
  int calls = 0;
  // A loop lasts 0.2 + 0.2 + 0.15 = 0.55 s and holds an ease, a Spawn, a call and a Repeat, so
  // starting parts anew is measured along with plain stepping.
  for (int i = 0; i < 50; ++i) {
    Node* n = addNode();
    n->runAction(RepeatForever::create(Sequence::create({
        EaseSineOut::create(MoveBy::create(0.2f, {10, 0})),
        Spawn::create({FadeTo::create(0.1f, 10), ScaleTo::create(0.2f, 2)}),
        CallFunc::create([&calls] { ++calls; }),
        Repeat::create(RotateBy::create(0.05f, 5), 3),
    })));
  }
  ActionManager* manager = Director::getInstance()->getActionManager();
  manager->update(0.01f);  // first steps may size scratch space
  const long before = testing_support::allocationCount();
  // The manager is updated directly, so allocations elsewhere in the main loop do not count. 200
  // steps cover about 3.3 s, or six loops per node.
  for (int i = 0; i < 200; ++i) manager->update(1.0f / 60);
  EXPECT_EQ(testing_support::allocationCount() - before, 0);
  // More than one call per node shows that the loops really started again while the allocations
  // were being counted.
  EXPECT_GT(calls, 50);
}

}  // namespace
}  // namespace engine
