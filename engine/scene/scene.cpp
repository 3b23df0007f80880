/*
 * Sets up full-screen nodes sized from the director's visible size, and fills a layer with one
 * colour by drawing a single quad over its content rectangle.
 */
#include "engine/scene/scene.h"

#include "engine/base/director.h"
#include "engine/render/renderer.h"

namespace engine {

Scene::Scene() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
}

bool Scene::init() {
  setContentSize(Director::getInstance()->getVisibleSize());
  return true;
}

Layer::Layer() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
}

bool Layer::init() {
  setContentSize(Director::getInstance()->getVisibleSize());
  return true;
}

bool LayerColor::init(Color4B color) {
  Size s = Director::getInstance()->getVisibleSize();
  return init(color, s.width, s.height);
}

// Splits the colour: RGB goes to the node's colour and alpha to its opacity, so draw() reads both
// back through the displayed values.
bool LayerColor::init(Color4B color, float width, float height) {
  setContentSize({width, height});
  setColor({color.r, color.g, color.b});
  setOpacity(color.a);
  return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& t) {
  Size s = getContentSize();
  Color3B c = getDisplayedColor();
  Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
  // Alpha 0, which the default init() sets, skips the quad.
  if (color.a == 0) return;
  Vertex quad[4] = {{t.apply(Vec2(0, 0)), {0, 1}, color},
                    {t.apply(Vec2(s.width, 0)), {1, 1}, color},
                    {t.apply(Vec2(0, s.height)), {0, 0}, color},
                    {t.apply(Vec2(s.width, s.height)), {1, 0}, color}};
  renderer.drawQuad(nullptr, quad, BlendMode::Normal);
}

}  // namespace engine
