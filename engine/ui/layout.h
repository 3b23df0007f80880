// Layout: the panel of layouts: a rectangle with an optional background (a colour or an image),
// optional clipping of its children, and, touch enabled, a blocker of the touches that land on it.
//
//   auto* panel = engine::create<engine::ui::Layout>();
//   panel->setContentSize({600, 400});
//   panel->setBackGroundColor({0, 0, 0});
//   panel->setBackGroundColorOpacity(150);         // 0 = no colour background
//   panel->setBackGroundImage("panel_medium.png", TextureResType::Plist);   // stretched to fit
//   panel->setClippingEnabled(true);                // children cut to the rectangle
//   panel->setTouchEnabled(true);                   // swallows touches on it: a dialog's blocker
//
// The anchor defaults to (0, 0). Drawing order: the colour, then the image, both under the
// children. Clipping is rectangular (the axis-aligned world box of the content rectangle, through
// Renderer::pushClipRect); it also limits hit tests of the widgets inside. Touches: a plain
// widget's rules (off by default; swallowing by default once on). No layout managers: children
// stay where they are put.
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {
class Sprite;
class SpriteFrame;
}  // namespace engine

namespace engine::ui {

class Layout : public Widget {
 public:
  Layout();
  ~Layout() override;
  bool init() { return true; }

  // ---- Background ---------------------------------------------------------------------------
  void setBackGroundColor(Color3B color) { bgColor_ = color; }
  Color3B getBackGroundColor() const { return bgColor_; }
  // 0..255; 0 draws no colour background (the default).
  void setBackGroundColorOpacity(uint8_t opacity) { bgOpacity_ = opacity; }
  uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }
  // An image stretched over the content rectangle; "" removes it.
  void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::Local);
  // The same with a frame at hand (null: none).
  void setBackGroundImageFrame(SpriteFrame* frame);
  SpriteFrame* getBackGroundImageFrame() const;

  // ---- Clipping -----------------------------------------------------------------------------
  virtual void setClippingEnabled(bool enabled) { clipping_ = enabled; }
  bool isClippingEnabled() const { return clipping_; }
  bool isClippingChildren() const override { return clipping_; }

  void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 protected:
  // Drawn after the children, inside the clip (scroll bars).
  virtual void drawOverlay(Renderer& renderer, const AffineTransform& nodeToWorld) {
    (void)renderer, (void)nodeToWorld;
  }
  // A flat rectangle in local space.
  static void fillRect(Renderer& renderer, const AffineTransform& nodeToWorld, const Rect& rect,
                       Color4B color);

 private:
  Color3B bgColor_ = Color3B::white();
  uint8_t bgOpacity_ = 0;
  RefPtr<Sprite> bgImage_;
  bool clipping_ = false;
};

}  // namespace engine::ui
