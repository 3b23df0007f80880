// MainScene: the one scene of the whole run after loading.
//
// Every screen and dialog is a layer of it. Layers added through addLayer() are recorded by name
// so removeAllLayer() can take them all away at once; children added directly (the currency bar,
// the global tips node) are not recorded and survive.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/scene.h"

namespace game {

class MainScene : public engine::Scene {
 public:
  static MainScene* g_mainScene;
  // The existing instance, or a new one (stored in g_mainScene before its init runs).
  static MainScene* createScene();
  // Lets the instance go (tests only: the game keeps it for the whole run).
  static void destroyInstance();

  bool init();
  void addLayer(engine::Node* layer);
  void removeLayer(engine::Node* layer);
  void removeLayerByName(const std::string& name);
  void removeAllLayer();
  const std::vector<std::string>& getRecordedNames() const { return recordedNames_; }
  void update(float dt) override;

 private:
  std::vector<std::string> recordedNames_;
};

}  // namespace game
