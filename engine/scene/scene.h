// Scene: the root of a node tree the director runs. Layer: a full-screen node for grouping.
// LayerColor: a layer filled with one colour.
//
//   auto* scene = engine::create<Scene>();
//   scene->addChild(engine::create<LayerColor>(Color4B{0, 0, 0, 128}));
//   Director::getInstance()->runWithScene(scene);
//
// Scenes and layers take the visible size as their content size and ignore their anchor.
#pragma once

#include "engine/scene/node.h"

namespace engine {

class Scene : public Node {
 public:
  Scene();
  bool init();
};

class Layer : public Node {
 public:
  Layer();
  bool init();
};

class LayerColor : public Layer {
 public:
  bool init() { return init(Color4B{0, 0, 0, 0}); }
  bool init(Color4B color);
  bool init(Color4B color, float width, float height);
  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
};

}  // namespace engine
