// BaseLayer: the skeleton of every screen and dialog.
//
// Fixed init order: the layer's own init, the visible size, initData(), initUI(), then one touch
// listener on the layer that claims every touch reaching it without swallowing (dialogs block
// what lies under them with the touch-enabled widgets of their layouts).
#pragma once

#include "engine/scene/scene.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

namespace game {

class BaseLayer : public engine::Layer {
 public:
  static BaseLayer* createLayer();
  static engine::Scene* createScene();

  bool init();
  virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
  virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
  virtual void initUI() {}
  virtual void initData() {}
  virtual void refush() {}

 protected:
  engine::Size visibleSize_;
};

// The createLayer pattern: allocate, init, name, autorelease; null on failure.
template <class T, class... Args>
T* createNamedLayer(const char* name, Args&&... args) {
  T* layer = new (std::nothrow) T();
  if (!layer || !layer->init(std::forward<Args>(args)...)) {
    delete layer;
    return nullptr;
  }
  layer->setName(name);
  layer->autorelease();
  return layer;
}

}  // namespace game
