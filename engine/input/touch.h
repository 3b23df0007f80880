// Touches and their dispatch to one-by-one listeners.
//
// A listener is attached to a node ("scene-graph priority"): when a touch begins, listeners are
// asked front-most node first (the reverse of drawing order). A listener claims the touch by
// returning true from onTouchBegan; moved, ended and cancelled then go to the claimers only. A
// swallowing listener that claims hides the touch from the listeners after it. Nodes that are
// invisible (or have an invisible ancestor), not running or paused are skipped.
//
//   auto* l = engine::create<EventListenerTouchOneByOne>();
//   l->onTouchBegan = [](Touch* t, Event*) { return true; };
//   l->setSwallowTouches(true);
//   director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
//
// Locations are in world design units (y up). Several touches at once are told apart by id.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/ref.h"
#include "engine/math/geometry.h"

namespace engine {

class Node;

class Touch : public Ref {
 public:
  bool init() { return true; }
  int getId() const { return id_; }
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }

  // Set by the dispatcher.
  void setTouchInfo(int id, Vec2 location, bool isStart);

 private:
  int id_ = 0;
  Vec2 location_, previous_, start_;
};

// What a handler may look at besides the touch; stopPropagation() keeps later listeners from
// seeing this touch event.
class Event {
 public:
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }
  Node* getCurrentTarget() const { return currentTarget_; }
  void setCurrentTarget(Node* n) { currentTarget_ = n; }

 private:
  bool stopped_ = false;
  Node* currentTarget_ = nullptr;
};

class EventListenerTouchOneByOne : public Ref {
 public:
  bool init() { return true; }
  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

  void setSwallowTouches(bool swallow) { swallow_ = swallow; }
  bool isSwallowTouches() const { return swallow_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  Node* getAssociatedNode() const { return node_; }

 private:
  friend class EventDispatcher;
  bool swallow_ = false;
  bool enabled_ = true;
  Node* node_ = nullptr;      // not retained: the node removes its listeners when it dies
  std::vector<int> claimed_;  // ids of the touches this listener claimed
};

class EventDispatcher {
 public:
  ~EventDispatcher();
  // Retains the listener; it lives until removed or until the node is destroyed.
  void addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener, Node* node);
  void removeEventListener(EventListenerTouchOneByOne* listener);
  void removeEventListenersForTarget(const Node* node);
  void removeAllEventListeners();
  std::size_t listenerCount() const { return listeners_.size(); }

  // Raw input from the host, in world design units. A touch id already down is ignored on began.
  void touchBegan(int id, Vec2 location);
  void touchMoved(int id, Vec2 location);
  void touchEnded(int id, Vec2 location);
  void touchCancelled(int id, Vec2 location);
  // Touches currently down.
  std::size_t activeTouchCount() const { return touches_.size(); }

 private:
  enum class Phase { Moved, Ended, Cancelled };
  void dispatchToClaimers(int id, Vec2 location, Phase phase);
  // Front-most first. Sorting only some listeners (those that claimed a touch) keeps them in
  // the order the sort of all of them would (a stable sort by a strict order).
  static std::vector<EventListenerTouchOneByOne*> inPriorityOrder(
      const std::vector<EventListenerTouchOneByOne*>& listeners);
  Touch* findTouch(int id) const;

  std::vector<EventListenerTouchOneByOne*> listeners_;  // retained
  std::vector<Touch*> touches_;                         // retained, down now
};

}  // namespace engine
