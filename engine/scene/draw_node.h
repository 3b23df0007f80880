// DrawNode: a node that draws shapes: lines, circles, rectangles and polygons.
//
// Every draw*() call adds coloured triangles to the node's list, kept in its local space (design
// units) until clear(). They are drawn untextured through the renderer, tinted by the node's
// displayed colour and opacity.
//
//   auto* d = engine::create<DrawNode>();
//   d->drawSolidRect({0, 0}, {40, 20}, {255, 0, 0, 255});
//   d->drawCircle({20, 10}, 30, {255, 255, 255, 255}, 48, /*width=*/2);
//   d->drawLine({0, 0}, {40, 20}, {0, 255, 0, 255}, 3);
//   d->clear();
//
// Outlines are centred on the path (half the width on each side) and joined with mitres. Filled
// polygons must be convex (they are drawn as a fan from the first point). No anti-aliasing, no
// textures; the node's content size is left alone (getDrawBounds() tells what it covers).
#pragma once

#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/node.h"

namespace engine {

class DrawNode : public Node {
 public:
  bool init() { return true; }

  // ---- Outlines (width in design units; nothing is drawn for a width <= 0) ------------------
  void drawLine(Vec2 from, Vec2 to, Color4B color, float width = 1);
  // A polyline through `count` points; `closed` joins the last point back to the first.
  void drawPoly(const Vec2* points, int count, bool closed, Color4B color, float width = 1);
  void drawPoly(const std::vector<Vec2>& points, bool closed, Color4B color, float width = 1) {
    drawPoly(points.data(), int(points.size()), closed, color, width);
  }
  // The rectangle with opposite corners `origin` and `destination`.
  void drawRect(Vec2 origin, Vec2 destination, Color4B color, float width = 1);
  // A circle as a closed polygon of `segments` sides (at least 3).
  void drawCircle(Vec2 center, float radius, Color4B color, int segments = 32, float width = 1);

  // ---- Filled shapes ------------------------------------------------------------------------
  void drawSolidRect(Vec2 origin, Vec2 destination, Color4B color);
  void drawSolidCircle(Vec2 center, float radius, Color4B color, int segments = 32);
  void drawTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color);
  // A convex polygon filled with `fill`, with an outline of `borderWidth` (0: none).
  void drawPolygon(const Vec2* points, int count, Color4B fill, float borderWidth = 0,
                   Color4B border = {0, 0, 0, 0});
  void drawPolygon(const std::vector<Vec2>& points, Color4B fill, float borderWidth = 0,
                   Color4B border = {0, 0, 0, 0}) {
    drawPolygon(points.data(), int(points.size()), fill, borderWidth, border);
  }

  // Forgets every shape.
  void clear();
  bool isEmpty() const;
  // The local-space rectangle around everything drawn (zero when empty).
  Rect getDrawBounds() const;
  void setBlendMode(BlendMode blend) { blend_ = blend; }
  BlendMode getBlendMode() const { return blend_; }

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 protected:
  // For kinds whose shapes follow state they keep: marks the shapes out of date, and
  // redrawShapes() makes them again before they are next drawn or asked about, so a shape
  // changed every frame costs nothing while nothing draws (headless runs).
  void invalidateShapes() { shapesStale_ = true; }
  virtual void redrawShapes() {}

 private:
  void refreshShapes() const;
  int addVertex(Vec2 p, Color4B color);
  void addTriangle(int a, int b, int c);
  void stroke(const Vec2* points, int count, bool closed, Color4B color, float width);

  std::vector<Vertex> vertices_;  // local space
  std::vector<int> indices_;
  std::vector<Vertex> scratch_;  // world-space copy for drawing
  BlendMode blend_ = BlendMode::Normal;
  mutable bool shapesStale_ = false;
};

}  // namespace engine
