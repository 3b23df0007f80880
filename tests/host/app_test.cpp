// The host's run loop while the director's frame loop stands still (a question or an overlay
// waits): the scene keeps being drawn, the still hook runs instead of frames, the game's clock does
// not move, and the --frames budget is still spent, so a headless run ends.
#include "host/app.h"

#include <gtest/gtest.h>

#include "engine/base/director.h"
#include "engine/scene/scene.h"

namespace host {
namespace {

TEST(RunHostTest, AStoppedFrameLoopStillEndsOnItsBudgetWithoutMovingTheClock) {
  HostOptions o;
  o.headless = true;
  o.frames = 30;
  engine::Director* director = engine::Director::getInstance();
  int still = 0, asked = 0;
  double clockAtStop = -1;
  const int status = runHost(
      o,
      [&] {
        director->runWithScene(engine::create<engine::Scene>());
        director->stopAnimation();
      },
      [&] {
        ++asked;
        if (still == 10 && !director->isAnimating()) {  // answered: frames run again
          clockAtStop = director->getTotalTime();
          director->startAnimation();
        }
        return false;
      },
      [&](float seconds) {
        EXPECT_FLOAT_EQ(seconds, 1.0f / 60);
        ++still;
      });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(still, 10);
  EXPECT_EQ(asked, 29);  // the 30th pass ends the run before it is asked
  EXPECT_DOUBLE_EQ(clockAtStop, 0);
}

}  // namespace
}  // namespace host
