// The director: runs the scene and owns the frame loop.
//
// One per process. It holds the running scene, the scheduler, the action manager, the touch
// dispatcher and the view (the window or the headless surface), and turns the design resolution
// and resolution policy into the visible size. One call to mainLoop() is one frame:
//   (1) actions step, (2) per-frame steps, (3) timers, then posted functions, (4) drawing, then the
//   autorelease pool drains.
//
//   Director* d = Director::getInstance();
//   d->setView(view);                                   // from platform/view.h
//   d->setDesignResolutionSize(1136, 640, ResolutionPolicy::FixedHeight);
//   d->runWithScene(scene);
//   while (running) { view->pollEvents(); d->mainLoop(); }
//
// It does not own the window's event loop or pacing: the host does.
#pragma once

#include <functional>
#include <memory>

#include "engine/math/geometry.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;
class View;

enum class ResolutionPolicy {
  // The design width is kept; visible height = frame height x design width / frame width, rounded
  // up.
  FixedWidth,
  // The design height is kept; visible width = frame width x design height / frame height, rounded
  // up.
  FixedHeight,
};

// The visible size in design units for a frame (pixels), a design size and a policy.
Size visibleSizeFor(Size frame, Size design, ResolutionPolicy policy);

class Director {
 public:
  static Director* getInstance();
  // The instance if one exists (never creates one).
  static Director* peekInstance();
  // Ends the run: drops the scene and every subsystem's state (tests use it between cases).
  static void destroyInstance();

  // ---- Scenes -------------------------------------------------------------------------------
  void runWithScene(Scene* scene);
  // The new scene takes over at the start of the next frame; the old one exits and is released.
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const { return runningScene_; }
  // Told each time a scene becomes the running one (after the old one left).
  void setSceneListener(std::function<void(Scene*)> listener) {
    sceneListener_ = std::move(listener);
  }

  // ---- Frame loop ---------------------------------------------------------------------------
  // One frame with the view's frame time (fixed 1/60 s headless). Does nothing while stopped.
  void mainLoop();
  // One frame of exactly dt seconds (tests and headless runs).
  void mainLoop(float dt);
  // The same frame, not drawn whatever the view: for frames nobody would see (a replay playing
  // several frames in one pass of the window shows only the newest, drawScene()).
  void mainLoopUndrawn(float dt);
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  void setAnimationInterval(float seconds) { animationInterval_ = seconds; }
  float getAnimationInterval() const { return animationInterval_; }
  // Seconds of the frame being run.
  float getDeltaTime() const { return deltaTime_; }
  unsigned long getTotalFrames() const { return totalFrames_; }
  // Seconds of frame time since the first frame.
  double getTotalTime() const { return totalTime_; }

  // The frame-statistics overlay (frame rate, draw calls), drawn last when on.
  void setDisplayStats(bool on) { displayStats_ = on; }
  bool isDisplayStats() const { return displayStats_; }
  // A node drawn over every scene (retained; nullptr removes it). It is no part of the scene
  // graph: it hears no touch, runs no action and is not scheduled, so whatever it shows cannot
  // change what the game does.
  void setOverlay(Node* node);
  Node* getOverlay() const { return overlay_; }

  // ---- View and resolution ------------------------------------------------------------------
  // The view is owned by the caller and must outlive its use here.
  void setView(View* view);
  View* getView() const { return view_; }
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  Size getDesignResolutionSize() const { return designSize_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  // The frame size in pixels (the window's, or the headless surface's).
  Size getFrameSize() const;
  // Design units visible on screen; with either policy this is also the window size.
  Size getVisibleSize() const { return visibleSize_; }
  Size getWinSize() const { return visibleSize_; }
  Vec2 getVisibleOrigin() const { return Vec2(); }
  // Converts a point in frame pixels (y down) to world design units (y up).
  Vec2 convertToGL(Vec2 pixel) const;

  // ---- Subsystems ---------------------------------------------------------------------------
  Scheduler* getScheduler() const { return scheduler_.get(); }
  ActionManager* getActionManager() const { return actionManager_.get(); }
  EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }
  Renderer* getRenderer() const;

  // Draws the running scene into the view now (the frame loop does this every frame).
  void drawScene();

 private:
  Director();
  ~Director();
  void runFrame(float dt, bool draw);
  void setNextScene();
  void updateProjection();
  AffineTransform worldToPixels(Size target) const;
  void drawStats(Renderer& renderer);

  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actionManager_;
  std::unique_ptr<EventDispatcher> eventDispatcher_;
  Scene* runningScene_ = nullptr;  // retained
  Scene* nextScene_ = nullptr;     // retained
  Node* overlay_ = nullptr;        // retained
  std::function<void(Scene*)> sceneListener_;
  View* view_ = nullptr;
  Size designSize_{1136, 640};
  ResolutionPolicy policy_ = ResolutionPolicy::FixedHeight;
  Size visibleSize_{1136, 640};
  bool animating_ = true;
  bool displayStats_ = false;
  float animationInterval_ = 1.0f / 60;
  float deltaTime_ = 0;
  double totalTime_ = 0;
  unsigned long totalFrames_ = 0;
  double statsClock_ = 0;
  int statsFrames_ = 0;
  float statsFps_ = 0;
};

}  // namespace engine
