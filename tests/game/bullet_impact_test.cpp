// A spent bullet's impact is one action that plays the impact frames and removes the bullet
// exactly as the sequence it stands for: the same frame shown every frame, gone in the same frame.
#include "game/actors/BulletImpact.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/actions/actions.h"
#include "engine/base/director.h"
#include "engine/render/texture.h"
#include "engine/resources/animation_cache.h"
#include "engine/resources/animate.h"
#include "engine/scene/scene.h"
#include "tests/support/action_scene.h"
#include "engine/scene/sprite.h"

namespace game {
namespace {

// One row of the test table: an animation of `frames` frames shown for `delay` seconds each, and
// the frame times it is played with.
struct Impact {
  const char* name;
  int frames;
  float delay;
  bool restoreFrame;
  std::vector<float> steps;  // dt of each frame, repeated until both bullets are gone
};

void PrintTo(const Impact& c, std::ostream* os) {
  *os << c.name;
}

class BulletImpactTest : public testing_support::ActionSceneWith<Impact> {};

// Two sprites run in one scene on one clock, the first with the plain sequence and the second with
// BulletImpact, and are compared after every frame.
TEST_P(BulletImpactTest, SameFramesAsTheSequence) {
  const Impact& c = GetParam();
  // One texel per impact frame and one more for the flight frame, so each sprite frame covers a
  // different part of the texture.
  auto* texture = engine::create<engine::Texture>(c.frames + 1, 1);
  std::vector<engine::SpriteFrame*> frames;
  for (int i = 0; i < c.frames; ++i)
    frames.push_back(engine::create<engine::SpriteFrame>(texture, engine::Rect(float(i), 0, 1, 1)));
  auto* flight = engine::create<engine::SpriteFrame>(texture, engine::Rect(float(c.frames), 0, 1, 1));
  auto* animation = engine::Animation::create(frames, c.delay);
  animation->setRestoreOriginalFrame(c.restoreFrame);
  // The references keep both sprites alive after they leave the scene, so their parents can still
  // be read.
  engine::RefPtr<engine::Sprite> want = engine::create<engine::Sprite>();
  engine::RefPtr<engine::Sprite> got = engine::create<engine::Sprite>();
  for (engine::Sprite* s : {want.get(), got.get()}) {
    s->setSpriteFrame(flight);
    scene->addChild(s);
  }
  want->runAction(engine::Sequence::create({engine::Animate::create(animation),
                                            engine::RemoveSelf::create()}));
  // Running the clone also checks that a copy carries everything the action needs.
  got->runAction(BulletImpact::create(animation)->clone());
  engine::Director* director = engine::Director::getInstance();
  int frame = 0;
  // The loop ends only when both are gone, so a sprite that leaves early fails the parent check.
  // The cap stops an endless run: nine frames of 0.05 s need about 27 steps of 1/60 s.
  for (; frame < 400 && (want->getParent() || got->getParent()); ++frame) {
    director->mainLoop(c.steps[std::size_t(frame) % c.steps.size()]);
    SCOPED_TRACE(frame);
    ASSERT_EQ(got->getSpriteFrame(), want->getSpriteFrame());
    ASSERT_EQ(got->getParent(), want->getParent());
    ASSERT_EQ(got->getNumberOfRunningActions(), want->getNumberOfRunningActions());
  }
  EXPECT_LT(frame, 400);
  EXPECT_EQ(director->getActionManager()->getNumberOfRunningActions(), 0u);
}

// The steps are finer than the delay, equal to it, zero, or longer than the whole animation (1 s
// against 0.45 s).
const Impact kImpacts[] = {
    {"asBulletsEnd", 9, 0.05f, false, {1.0f / 60}},
    {"uneven", 9, 0.05f, false, {0.013f, 0.04f, 0.0f, 0.021f, 0.1f}},
    {"onTheFrameEnds", 4, 0.05f, false, {0.05f}},
    {"allInOneFrame", 9, 0.05f, false, {1.0f}},
    {"restoresTheFlightFrame", 3, 0.1f, true, {1.0f / 30}},
    {"withoutDelay", 2, 0.0f, false, {1.0f / 60}},
};

INSTANTIATE_TEST_SUITE_P(Impacts, BulletImpactTest, ::testing::ValuesIn(kImpacts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
