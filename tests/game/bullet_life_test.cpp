// A bullet's life is one action that grows it, starts its flight and spends it exactly as the
// composite it stands for: the same scale and place every frame, the form and the end in the same
// frames and order, also when the form changes the scale and the end stops the action.
#include "game/actors/BulletLife.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/actions/actions.h"
#include "engine/base/director.h"
#include "engine/scene/scene.h"
#include "tests/support/action_scene.h"

namespace game {
namespace {

using engine::Vec2;

struct Life {
  const char* name;
  float flightTime;
  std::vector<float> steps;  // dt of each frame, repeated
  bool circleForm;           // the form shrinks the bullet and grows it over the flight
};

void PrintTo(const Life& c, std::ostream* os) {
  *os << c.name;
}

class BulletLifeTest : public testing_support::ActionSceneWith<Life> {};

TEST_P(BulletLifeTest, SameFramesAsTheComposite) {
  const Life& c = GetParam();
  std::vector<std::string> events;
  int frame = 0;
  auto form = [&](engine::Node* n, const char* who) {
    return [&, n, who] {
      events.push_back(std::string(who) + " form " + std::to_string(frame));
      if (c.circleForm) {
        n->setScale(0.1f);
        n->runAction(engine::ScaleTo::create(c.flightTime, 1));
      }
      n->runAction(engine::MoveTo::create(c.flightTime, {300, 40}));
    };
  };
  auto spent = [&](engine::Node* n, const char* who) {
    return [&, n, who] {
      events.push_back(std::string(who) + " spent " + std::to_string(frame));
      n->stopAllActions();
      n->runAction(engine::Sequence::create({engine::DelayTime::create(0.05f),
                                             engine::RemoveSelf::create()}));
    };
  };
  engine::RefPtr<engine::Node> want = engine::create<engine::Node>();
  engine::RefPtr<engine::Node> got = engine::create<engine::Node>();
  for (engine::Node* n : {want.get(), got.get()}) {
    n->setPosition(10, 20);
    n->setScale(0);
    scene->addChild(n);
  }
  using namespace engine;
  want->runAction(Sequence::create(
      {Spawn::create({ScaleTo::create(BulletLife::kGrowTime, 1),
                      EaseIn::create(CallFunc::create(form(want.get(), "")), 0.65f)}),
       DelayTime::create(c.flightTime), CallFunc::create(spent(want.get(), ""))}));
  got->runAction(BulletLife::create(c.flightTime, form(got.get(), ""), spent(got.get(), ""))
                     ->clone());
  std::vector<std::string> wantEvents;
  for (; frame < 400 && (want->getParent() || got->getParent()); ++frame) {
    const std::size_t before = events.size();
    Director::getInstance()->mainLoop(c.steps[std::size_t(frame) % c.steps.size()]);
    SCOPED_TRACE(frame);
    // Both made the same events this frame, the composite's first.
    const std::size_t made = events.size() - before;
    ASSERT_EQ(made % 2, 0u);
    ASSERT_TRUE(std::equal(events.begin() + long(before), events.begin() + long(before + made / 2),
                           events.begin() + long(before + made / 2)));
    ASSERT_EQ(got->getScaleX(), want->getScaleX());
    ASSERT_EQ(got->getPosition(), want->getPosition());
    ASSERT_EQ(got->getParent(), want->getParent());
    ASSERT_EQ(got->getNumberOfRunningActions(), want->getNumberOfRunningActions());
  }
  EXPECT_LT(frame, 400);
  EXPECT_EQ(events.size(), 4u);
  EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

const Life kLives[] = {
    {"at60fps", 0.4f, {1.0f / 60}, false},
    {"circleAt60fps", 0.4f, {1.0f / 60}, true},
    {"finerThanTheGrowth", 0.1f, {0.004f, 0.003f, 0.0f}, true},
    {"uneven", 0.25f, {0.013f, 0.04f, 0.0f, 0.021f, 0.1f}, false},
    {"withoutFlight", 0.0f, {1.0f / 60}, true},
    {"oneFrameForAll", 0.3f, {1.0f}, false},
    {"onTheFlightsEnd", 0.09f, {0.01f}, false},
};

INSTANTIATE_TEST_SUITE_P(Lives, BulletLifeTest, ::testing::ValuesIn(kLives),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
