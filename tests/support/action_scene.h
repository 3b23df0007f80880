// A fixture for action tests: an empty scene running under the director, no view, frames the
// test's to drive. TearDown drops the director and with it the scene, its nodes and actions.
//
//   struct Case { const char* name; std::vector<float> steps; };
//   class FadeTest : public testing_support::ActionSceneWith<Case> {};
//   TEST_P(FadeTest, X) { scene->addChild(n); engine::Director::getInstance()->mainLoop(1.0f / 60); }
//
// ActionScene is the same without a parameter.
#pragma once

#include <gtest/gtest.h>

namespace engine {
class Scene;
}  // namespace engine

namespace testing_support {

class ActionScene : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  engine::Scene* scene = nullptr;  // owned by the director
};

template <class Param>
class ActionSceneWith : public ActionScene, public ::testing::WithParamInterface<Param> {};

}  // namespace testing_support
