/*
 * Points the engine at the test resources, then gives its director a headless view and an empty
 * scene, undoing the director and view afterwards.
 */
#include "tests/support/widget_scene.h"

#include "engine/base/director.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/scene.h"
#include "tests/support/test_env.h"

namespace testing_support {

void WidgetScene::SetUp() {
  engine::FileUtils& files = engine::FileUtils::getInstance();
  files.setResourceRoot(resourceRoot());
  files.setSearchPaths({"img", "data_en", "img_en"});
  // The relative path needs the root and search paths set above. A failed assertion leaves SetUp
  // at once, and gtest skips the test body but still runs TearDown.
  ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("plist/comm.plist"));
  view = engine::HeadlessView::create({kWidth, kHeight});
  ASSERT_TRUE(view);
  engine::Director* d = engine::Director::getInstance();
  d->setView(view.get());
  // View and design heights are both 640, so the scale is 1.
  d->setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::FixedHeight);
  scene = engine::create<engine::Scene>();
  d->runWithScene(scene);
}

void WidgetScene::TearDown() {
  // The director holds a raw pointer to the view, so it goes first.
  engine::Director::destroyInstance();
  view.reset();
}

}  // namespace testing_support
