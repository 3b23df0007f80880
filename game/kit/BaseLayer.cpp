/*
 * Runs the start-up steps shared by screens and keeps a single note about the latest one that
 * failed to build. createNamedLayer() calls init() and writes the note on failure; it stays until
 * takeUnbuiltScreen() empties it or a later failure overwrites it.
 */
#include "game/kit/BaseLayer.h"

#include "engine/base/director.h"
#include "engine/input/touch.h"
#include "game/kit/UIUtils.h"

namespace game {
namespace {
UnbuiltScreen& unbuilt() {
  static UnbuiltScreen note;
  return note;
}
}  // namespace

void noteUnbuiltScreen(const char* name, std::size_t faultsBefore) {
  // The last fault counts only if the total rose during this build, say from 2 to 3; otherwise an
  // older, unrelated fault would be blamed.
  unbuilt() = {name, engine::faultCount() > faultsBefore ? engine::lastFault() : std::string()};
}

UnbuiltScreen takeUnbuiltScreen() {
  UnbuiltScreen note = std::move(unbuilt());
  // A moved-from string has unspecified content, so the note is emptied explicitly.
  unbuilt() = {};
  return note;
}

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
  // Checked after both hooks, so initUI() still runs when initData() has refused.
  if (refused_) return false;
  auto* listener = engine::create<engine::EventListenerTouchOneByOne>();
  listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
    return onTouchBegan(t, e);
  };
  listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
  listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      listener, this);
  return true;
}

bool BaseLayer::onTouchBegan(engine::Touch*, engine::Event*) {
  return true;
}
void BaseLayer::onTouchMoved(engine::Touch*, engine::Event*) {}
void BaseLayer::onTouchEnded(engine::Touch*, engine::Event*) {}

}  // namespace game
