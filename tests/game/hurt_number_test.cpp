// A damage number's flight is one action that moves, fades and removes its node exactly as the
// composite it stands for: every frame the same position and opacity, gone in the same frame; and
// the map's effects, stepped together by one action, keep the times their own actions had.
#include "game/world/HurtNumberFlight.h"
#include "game/world/MapEffects.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/actions/actions.h"
#include "engine/base/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tests/support/action_scene.h"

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

class HurtNumberScene : public testing_support::ActionScene {
 protected:
  engine::Node* numberAt(Vec2 p, uint8_t opacity, engine::Node* parent = nullptr) {
    engine::Node* n = engine::create<engine::Node>();
    n->setPosition(p);
    n->setScale(1.5f);
    n->setOpacity(opacity);
    (parent ? parent : scene)->addChild(n, 120);
    return n;
  }
};

class HurtNumberFlightTest : public HurtNumberScene, public ::testing::WithParamInterface<Flight> {};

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

TEST_F(HurtNumberScene, NumbersSteppedTogetherKeepTheTimesOfTheirOwnActions) {
  // Each number has a twin running the composite as its own action, made at the same moment:
  // outside frames, by actions stepping before and after the numbers' action, and by a
  // per-frame update; one pair is taken away by someone else in mid-flight.
  engine::BezierConfig curve;
  curve.endPosition = {20, 50};
  curve.controlPoint1 = {80, 120};
  curve.controlPoint2 = {104, 61};
  engine::Node* layer = engine::create<engine::Node>();
  scene->addChild(layer);
  MapEffects* numbers = MapEffects::create();
  std::vector<std::pair<engine::RefPtr<engine::Node>, engine::RefPtr<engine::Node>>> twins;
  auto hit = [&] {
    const Vec2 at(float(twins.size() * 13 % 200), float(twins.size() * 7 % 90));
    engine::Node* want = numberAt(at, 255, layer);
    want->runAction(composite(curve));
    engine::Node* got = numberAt(at, 255, layer);
    numbers->add(got, HurtNumberFlight::create(curve));
    twins.emplace_back(want, got);
  };
  using engine::CallFunc, engine::DelayTime, engine::RepeatForever, engine::Sequence;
  engine::Node* before = engine::create<engine::Node>();
  layer->addChild(before);
  before->runAction(RepeatForever::create(
      Sequence::create({DelayTime::create(0.07f), CallFunc::create(hit)})));
  layer->runAction(numbers);
  engine::Node* after = engine::create<engine::Node>();
  layer->addChild(after);
  after->runAction(RepeatForever::create(
      Sequence::create({DelayTime::create(0.11f), CallFunc::create(hit)})));
  int frame = 0;
  layer->schedule(
      [&](float) {
        if (frame % 4 == 1) hit();
      },
      "hits");
  hit();
  const float steps[] = {1.0f / 60, 0.03f, 1.0f / 60, 0.0f, 0.05f};
  engine::Director* director = engine::Director::getInstance();
  for (; frame < 150; ++frame) {
    if (frame == 12) {
      twins[1].first->removeFromParent();
      twins[1].second->removeFromParent();
    }
    if (frame == 30) hit();
    director->mainLoop(steps[frame % 5]);
    for (std::size_t i = 0; i < twins.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "frame " << frame << ", number " << i);
      const auto& [want, got] = twins[i];
      ASSERT_EQ(got->getPosition(), want->getPosition());
      ASSERT_EQ(got->getOpacity(), want->getOpacity());
      ASSERT_EQ(got->getParent() != nullptr, want->getParent() != nullptr);
    }
  }
  std::size_t flying = 0;
  for (const auto& twin : twins) flying += twin.second->getParent() ? 1 : 0;
  EXPECT_GT(flying, 10u);
  EXPECT_EQ(numbers->size(), flying);
  EXPECT_GT(twins.size(), flying + 30);
}

}  // namespace
}  // namespace game
