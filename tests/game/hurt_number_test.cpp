// A damage number's flight is one action that moves, fades and removes its node exactly as the
// composite it stands for: every frame the same position and opacity, gone in the same frame.
#include "game/world/HurtNumberFlight.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/actions/actions.h"
#include "engine/base/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace game {
namespace {

using engine::Vec2;

engine::FiniteTimeAction* composite(const engine::BezierConfig& curve) {
  using namespace engine;
  return Sequence::create({Spawn::create({EaseCubicOut::create(BezierBy::create(0.5f, curve)),
                                          FadeIn::create(0.5f)}),
                           FadeOut::create(0.5f), RemoveSelf::create()});
}

struct Flight {
  const char* name;
  std::vector<float> frames;  // dt of each frame, repeated until both nodes are gone
  uint8_t startOpacity;
  // Called on each node before every frame with the frame's index (others moving the node).
  std::function<void(engine::Node*, int)> meddle;
};

void PrintTo(const Flight& f, std::ostream* os) {
  *os << f.name;
}

class HurtNumberFlightTest : public ::testing::TestWithParam<Flight> {
 protected:
  void SetUp() override {
    scene = engine::create<engine::Scene>();
    engine::Director::getInstance()->runWithScene(scene);
  }
  void TearDown() override { engine::Director::destroyInstance(); }

  engine::Node* numberAt(Vec2 p, uint8_t opacity) {
    engine::Node* n = engine::create<engine::Node>();
    n->setPosition(p);
    n->setScale(1.5f);
    n->setOpacity(opacity);
    scene->addChild(n, 120);
    return n;
  }

  engine::Scene* scene = nullptr;
};

TEST_P(HurtNumberFlightTest, SameFramesAsTheComposite) {
  const Flight& f = GetParam();
  engine::BezierConfig curve;
  curve.endPosition = {20, 50};
  curve.controlPoint1 = {80, 120};
  curve.controlPoint2 = {117, 33};
  engine::RefPtr<engine::Node> want = numberAt({310.25f, 177.5f}, f.startOpacity);
  engine::RefPtr<engine::Node> got = numberAt({310.25f, 177.5f}, f.startOpacity);
  want->runAction(composite(curve));
  got->runAction(HurtNumberFlight::create(curve)->clone());
  engine::Director* director = engine::Director::getInstance();
  int frame = 0;
  for (; frame < 400 && (want->getParent() || got->getParent()); ++frame) {
    if (f.meddle) {
      f.meddle(want.get(), frame);
      f.meddle(got.get(), frame);
    }
    director->mainLoop(f.frames[std::size_t(frame) % f.frames.size()]);
    SCOPED_TRACE(frame);
    ASSERT_EQ(got->getPosition(), want->getPosition());
    ASSERT_EQ(got->getOpacity(), want->getOpacity());
    ASSERT_EQ(got->getParent(), want->getParent());
    ASSERT_EQ(got->getNumberOfRunningActions(), want->getNumberOfRunningActions());
  }
  EXPECT_LT(frame, 400);
  EXPECT_EQ(director->getActionManager()->getNumberOfRunningActions(), 0u);
}

const Flight kFlights[] = {
    {"at60fps", {1.0f / 60}, 255, nullptr},
    {"uneven", {0.013f, 0.04f, 0.0f, 0.021f, 0.1f}, 255, nullptr},
    {"onThePartEnds", {0.25f}, 255, nullptr},
    {"oneFrameSpansParts", {0.3f, 0.45f, 0.4f}, 255, nullptr},
    {"allInOneFrame", {2.0f}, 255, nullptr},
    {"fadesInFromFaint", {1.0f / 30}, 40, nullptr},
    {"movedWhileRising", {1.0f / 60}, 200,
     [](engine::Node* n, int frame) {
       if (frame % 7 == 3) n->setPosition(n->getPosition() + Vec2(4.5f, -3));
     }},
    {"fadedWhileFading", {1.0f / 60}, 255,
     [](engine::Node* n, int frame) {
       if (frame == 40) n->setOpacity(90);
     }},
};

INSTANTIATE_TEST_SUITE_P(Flights, HurtNumberFlightTest, ::testing::ValuesIn(kFlights),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
