/*
 * Builds a layer in a fixed order and routes its touches to virtual handlers. The visible size is
 * stored before the hooks run, so initData and initUI can use it, and initUI can rely on what
 * initData prepared.
 */
#include "game/kit/BaseLayer.h"

#include "engine/base/director.h"
#include "engine/input/touch.h"
#include "game/kit/UIUtils.h"

namespace game {

BaseLayer* BaseLayer::createLayer() {
  return createNamedLayer<BaseLayer>("BaseLayer");
}

engine::Scene* BaseLayer::createScene() {
  return UIUtils::createScene(engine::create<engine::Layer>());
}

bool BaseLayer::init() {
  if (!engine::Layer::init()) return false;
  visibleSize_ = engine::Director::getInstance()->getVisibleSize();
  initData();
  initUI();
  auto* listener = engine::create<engine::EventListenerTouchOneByOne>();
  // The lambdas call the virtual handlers, so a subclass changes touch behaviour by overriding,
  // without registering its own listener.
  listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
    return onTouchBegan(t, e);
  };
  listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
  listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      listener, this);
  return true;
}

// Returning true claims the touch; without it the moved and ended handlers would not be called.
bool BaseLayer::onTouchBegan(engine::Touch*, engine::Event*) {
  return true;
}
void BaseLayer::onTouchMoved(engine::Touch*, engine::Event*) {}
void BaseLayer::onTouchEnded(engine::Touch*, engine::Event*) {}

}  // namespace game
