// BaseLayer: the skeleton of every screen and dialog.
//
// Fixed init order: the layer's own init, the visible size, initData(), initUI(), then one touch
// listener on the layer that claims every touch reaching it without swallowing (dialogs block
// what lies under them with the touch-enabled widgets of their layouts).
#pragma once

#include <cstddef>
#include <string>

#include "engine/base/log.h"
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
  // From initUI()/initData(): the screen cannot be built (its layout is missing or damaged, which
  // the loader has logged); init() then fails and the screen is not opened.
  void refuseToOpen() { refused_ = true; }

  engine::Size visibleSize_;

 private:
  bool refused_ = false;
};

// A screen that could not be built: its name and the fault logged while building it (a file that
// is missing or damaged names itself there), or "" when none was.
struct UnbuiltScreen {
  std::string name;
  std::string fault;
};
void noteUnbuiltScreen(const char* name, std::size_t faultsBefore);
// The note of the latest screen that could not be built, taken once (empty name: none since).
UnbuiltScreen takeUnbuiltScreen();

// The createLayer pattern: allocate, init, name, autorelease; null (and the note above) on
// failure.
template <class T, class... Args>
T* createNamedLayer(const char* name, Args&&... args) {
  const std::size_t faults = engine::faultCount();
  T* layer = new (std::nothrow) T();
  if (!layer || !layer->init(std::forward<Args>(args)...)) {
    delete layer;
    noteUnbuiltScreen(name, faults);
    return nullptr;
  }
  layer->setName(name);
  layer->autorelease();
  return layer;
}

}  // namespace game
