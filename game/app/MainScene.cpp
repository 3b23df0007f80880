/*
 * Keeps one scene alive for the run and manages its layers by name. addLayer() records each name,
 * and removeAllLayer() works through that record; closing a single layer leaves its name there,
 * which later just finds nothing.
 */
#include "game/app/MainScene.h"

#include "game/kit/SceneManager.h"
#include "game/kit/Trace.h"
#include "game/screens/meta/MainLayer.h"

namespace game {

MainScene* MainScene::g_mainScene = nullptr;

MainScene* MainScene::createScene() {
  if (g_mainScene) return g_mainScene;
  auto* scene = new (std::nothrow) MainScene();
  if (!scene) return nullptr;
  g_mainScene = scene;  // screens built during init look it up
  scene->setName("MainScene");
  scene->retain();  // kept for the rest of the run
  if (!scene->init()) {
    // Clears the global first, then drops both references: the one from new and the one from
    // retain().
    g_mainScene = nullptr;
    scene->release();
    scene->release();
    return nullptr;
  }
  scene->autorelease();
  return scene;
}

void MainScene::destroyInstance() {
  if (g_mainScene) g_mainScene->release();
  g_mainScene = nullptr;
}

bool MainScene::init() {
  if (!engine::Scene::init()) return false;
  SceneManager::getInstance()->addLayer(MainLayer::createLayer());
  scheduleUpdate();
  return true;
}

void MainScene::update(float) {}

void MainScene::addLayer(engine::Node* layer) {
  if (!layer) return;
  // The name is taken now, so a layer renamed later would be missed by removeAllLayer().
  recordedNames_.push_back(layer->getName());
  addChild(layer);
  trace::emit("open", {{"layer", layer->getName()}});
}

void MainScene::removeLayer(engine::Node* layer) {
  if (!layer || layer->getParent() != this) return;
  // Copied before the removal, which may destroy the layer.
  const std::string name = layer->getName();
  removeChild(layer, true);
  trace::emit("close", {{"layer", name}});
}

void MainScene::removeLayerByName(const std::string& name) {
  if (engine::Node* child = getChildByName(name)) removeLayer(child);
}

void MainScene::removeAllLayer() {
  std::vector<std::string> names;
  // Empties the record before any removal. A name recorded twice is looked up twice, so two open
  // layers sharing it both go.
  names.swap(recordedNames_);
  for (const std::string& name : names) removeLayerByName(name);
}

}  // namespace game
