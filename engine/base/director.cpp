/*
 * Runs the game frame by frame: swaps in a waiting scene, advances clocks, steps actions and the
 * scheduler, then draws if asked and drains the autorelease pool. Scene changes are only queued by
 * replaceScene() and take effect in setNextScene(), which runFrame() calls before and after the
 * updates. One mapping from world units to pixels, worldToPixels(), serves both drawing and the
 * conversion of input points, so the two agree on scale and letterbox bars.
 */
#include "engine/base/director.h"

#include <cassert>
#include <cmath>
#include <cstdio>

#include "engine/actions/action_manager.h"
#include "engine/base/clock.h"
#include "engine/base/ref.h"
#include "engine/base/scheduler.h"
#include "engine/input/input_tap.h"
#include "engine/input/touch.h"
#include "engine/platform/view.h"
#include "engine/render/renderer.h"
#include "engine/render/stats_overlay.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {
Director*& instanceSlot() {
  static Director* instance = nullptr;
  return instance;
}
}  // namespace

// An empty frame gives the design size, which also avoids a division by zero. Example for
// FixedHeight: frame 1920x1080 and design 1136x640 give 1920 x 640 / 1080 = 1137.8, so the visible
// size is 1138x640.
Size visibleSizeFor(Size frame, Size design, ResolutionPolicy policy) {
  if (frame.width <= 0 || frame.height <= 0) return design;
  // Rounded up, with a guard against float noise turning an exact 568 into 569.
  auto roundUp = [](double v) { return float(std::ceil(v - 1e-4)); };
  if (policy == ResolutionPolicy::FixedWidth)
    return {design.width, roundUp(double(frame.height) * design.width / frame.width)};
  return {roundUp(double(frame.width) * design.height / frame.height), design.height};
}

Director* Director::getInstance() {
  Director*& slot = instanceSlot();
  if (!slot) slot = new Director();
  return slot;
}

Director* Director::peekInstance() {
  return instanceSlot();
}

void Director::destroyInstance() {
  Director*& slot = instanceSlot();
  // The slot is cleared only after the delete, so scene code that calls getInstance() during
  // teardown reaches this director and does not create a second one.
  delete slot;
  slot = nullptr;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() {
  // Scenes go first, while the subsystems their nodes unregister from still exist.
  Scene* running = runningScene_;
  Scene* next = nextScene_;
  // Cleared before the callbacks below, which therefore see no running scene.
  runningScene_ = nextScene_ = nullptr;
  if (running) {
    running->onExit();
    running->cleanup();
    running->release();
  }
  if (next) next->release();
  setOverlay(nullptr);
  AutoreleasePool::instance().drain();
  eventDispatcher_->removeAllEventListeners();
  actionManager_->removeAllActions();
  AutoreleasePool::instance().drain();
}

void Director::runWithScene(Scene* scene) {
  assert(scene && !runningScene_);
  if (!scene || runningScene_) return;
  replaceScene(scene);
  setNextScene();
}

void Director::replaceScene(Scene* scene) {
  assert(scene);
  if (!scene) return;
  // Retained before the release, so queueing the scene that is already waiting cannot free it. A
  // different waiting scene is dropped without ever being entered.
  scene->retain();
  if (nextScene_) nextScene_->release();
  nextScene_ = scene;
}

// The reference taken by replaceScene() moves to runningScene_, so nothing is retained here.
// nextScene_ is emptied before any callback runs: a replaceScene() made from onExit() or onEnter()
// stays queued for the next call.
void Director::setNextScene() {
  if (!nextScene_) return;
  Scene* old = runningScene_;
  runningScene_ = nextScene_;
  nextScene_ = nullptr;
  if (old) {
    old->onExit();
    old->cleanup();
    old->release();
  }
  runningScene_->onEnter();
  if (sceneListener_) sceneListener_(runningScene_);
}

void Director::mainLoop() {
  if (!animating_) return;
  mainLoop(view_ ? view_->nextFrameDelta() : animationInterval_);
}

void Director::mainLoop(float dt) {
  // Without a view draw is false, which is what lets runFrame() use view_ unchecked when it
  // presents.
  runFrame(dt, view_ && view_->drawsEveryFrame());
}

void Director::mainLoopUndrawn(float dt) {
  runFrame(dt, false);
}

void Director::runFrame(float dt, bool draw) {
  if (!animating_) return;
  // Touches and keys the frame makes itself are not outside input.
  InputScope insideFrame;
  setNextScene();
  deltaTime_ = dt;
  totalTime_ += dt;
  ++totalFrames_;
  advanceClock(dt);
  // Frame rate over half-second windows of frame time (also when frames are not drawn).
  statsClock_ += dt;
  ++statsFrames_;
  // The first frame gives a figure at once: 0.02 s shows 1 / 0.02 = 50. The window is not reset
  // then, but runs on until half a second has gathered.
  if (statsClock_ >= 0.5 || statsFps_ == 0) {
    statsFps_ = statsClock_ > 0 ? float(statsFrames_ / statsClock_) : 0;
    if (statsClock_ >= 0.5) statsClock_ = 0, statsFrames_ = 0;
  }
  actionManager_->update(dt);
  scheduler_->update(dt);
  // A scene queued during the updates takes over here, so this frame already draws it.
  setNextScene();
  if (draw) {
    drawScene();
    view_->present();
  }
  // Last, so that objects autoreleased during the frame survive until it has been drawn.
  AutoreleasePool::instance().drain();
}

void Director::setView(View* view) {
  view_ = view;
  setDesignResolutionSize(designSize_.width, designSize_.height, policy_);
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  designSize_ = {width, height};
  policy_ = policy;
  // Worked out only here, not on each frame; a later change of frame size leaves it alone and is
  // absorbed by worldToPixels().
  visibleSize_ = view_ ? visibleSizeFor(view_->getFrameSize(), designSize_, policy) : designSize_;
}

Size Director::getFrameSize() const {
  return view_ ? view_->getFrameSize() : designSize_;
}

Vec2 Director::convertToGL(Vec2 pixel) const {
  return worldToPixels(getFrameSize()).inverse().apply(pixel);
}

Renderer* Director::getRenderer() const {
  return view_ ? view_->getRenderer() : nullptr;
}

AffineTransform Director::worldToPixels(Size target) const {
  // Uniform scale, centred: a window resized after start-up letterboxes instead of distorting.
  // The visible size is rounded up to whole units, which can leave a gap of under two pixels on
  // one axis; that axis is stretched to fill instead (invisible) rather than showing a black row.
  const float sx = target.width / visibleSize_.width, sy = target.height / visibleSize_.height;
  const float s = std::fmin(sx, sy);
  // Example: 1138x640 units on 1920x1080 pixels give s = 1.6872, which leaves 0.21 pixels of
  // height unfilled, so scaleY becomes sy.
  const float scaleX = target.width - visibleSize_.width * s < 2 ? sx : s;
  const float scaleY = target.height - visibleSize_.height * s < 2 ? sy : s;
  const float ox = (target.width - visibleSize_.width * scaleX) / 2;
  const float oy = (target.height - visibleSize_.height * scaleY) / 2;
  // The minus sign turns y-up units into y-down pixels. With 1136x640 units on 1136x840 pixels the
  // scale is 1 and oy is 100, so world y 0 lands on pixel row 740 and y 640 on row 100.
  return {scaleX, 0, 0, -scaleY, ox, target.height - oy};
}

void Director::updateProjection() {
  Renderer* r = getRenderer();
  if (!r) return;
  r->setProjection(worldToPixels(Size(float(r->targetWidth()), float(r->targetHeight()))));
}

void Director::drawScene() {
  Renderer* r = getRenderer();
  if (!r) return;
  updateProjection();
  r->beginFrame({0, 0, 0, 255});
  // Nothing draws into the letterbox bars, whatever lies outside the visible area.
  r->pushClipRect(Rect(0, 0, visibleSize_.width, visibleSize_.height));
  if (runningScene_) runningScene_->visit(*r, AffineTransform::identity());
  if (overlay_) overlay_->visit(*r, AffineTransform::identity());
  r->popClipRect();
  if (displayStats_) drawStats(*r);
  r->endFrame();
}

void Director::setOverlay(Node* node) {
  // Retain comes first, so passing the current overlay again does not destroy it.
  if (node) node->retain();
  if (overlay_) overlay_->release();
  overlay_ = node;
}

void Director::drawStats(Renderer& renderer) {
  RenderStats s = renderer.stats();
  char text[64];
  std::snprintf(text, sizeof text, "%d\n%.1f\n%d", s.drawCalls, statsFps_, s.triangles);
  drawStatsOverlay(renderer, text, {4, 4});
}

}  // namespace engine
