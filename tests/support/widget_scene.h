// A fixture for widget tests: the real resources (English), the shared "comm" sheet, a headless
// 1136x640 view with the design size fitted by height, and an empty scene running. The frame loop
// is the test's to drive (no frame has run after SetUp).
//
//   class MyWidgetTest : public testing_support::WidgetScene {};
//   TEST_F(MyWidgetTest, ...) { scene->addChild(engine::ui::Button::create(...)); }
//
// A fixture that adds its own set-up calls WidgetScene::SetUp() first and WidgetScene::TearDown()
// last. TearDown drops the director (and with it the scene) and then the view.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/headless_view.h"

namespace engine {
class Scene;
}  // namespace engine

namespace testing_support {

class WidgetScene : public ::testing::Test {
 protected:
  static constexpr float kWidth = 1136, kHeight = 640;  // pixels and design units alike

  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<engine::HeadlessView> view;
  engine::Scene* scene = nullptr;  // owned by the director
};

}  // namespace testing_support
