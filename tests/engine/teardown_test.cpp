// Views, renderers and textures that outlive the engine's registries: held in statics and torn
// down at exit, after the registries' own statics. Run in a child process that exits for real;
// under the sanitizers a touch of freed state fails the child.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "engine/base/director.h"
#include "engine/base/ref.h"
#include "engine/platform/headless_view.h"
#include "engine/render/texture.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "tests/support/test_env.h"

namespace engine {
namespace {

// Constructed before main, so destroyed after every function-local static made later.
std::unique_ptr<HeadlessView> g_lateView;
RefPtr<Texture> g_lateTexture;
RefPtr<Node> g_lateLabel;

int exitStatusOfChild(void (*body)()) {
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    std::exit(0);  // runs the static destructors
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(TeardownTest, AViewAndATextureDestroyedAtExitTouchNothingFreed) {
  EXPECT_EQ(exitStatusOfChild([] {
              g_lateView = HeadlessView::create({64, 64});
              Director* director = Director::getInstance();
              director->setView(g_lateView.get());
              const uint8_t px[4] = {255, 0, 0, 255};
              g_lateTexture = create<Texture>(1, 1, px);
              Scene* scene = create<Scene>();
              scene->addChild(create<Sprite>(g_lateTexture.get()));
              LabelDesc desc;
              desc.text = "late";
              desc.font = std::string(STORMCIRCUIT_SOURCE_DIR) + "/res/fonts/word.ttf";
              g_lateLabel = Label::create(desc);
              scene->addChild(g_lateLabel.get());
              director->runWithScene(scene);
              director->mainLoop();
              g_lateView->saveScreenshot("/dev/null");  // paints, so the renderer is in use
            }),
            0);
}

}  // namespace
}  // namespace engine
