/*
 * Hands a new scene to the director and runs no frame, so the test's first mainLoop is the scene's
 * first.
 */
#include "tests/support/action_scene.h"

#include "engine/base/director.h"
#include "engine/scene/scene.h"

namespace testing_support {

void ActionScene::SetUp() {
  scene = engine::create<engine::Scene>();
  engine::Director::getInstance()->runWithScene(scene);
}

void ActionScene::TearDown() {
  engine::Director::destroyInstance();
}

}  // namespace testing_support
