// Button: a widget with a normal, a pressed and a disabled image and an optional title.
//
//   auto* b = engine::ui::Button::create("btn_blue_m.png", "btn_blue_m_p.png", "",
//                                        engine::ui::TextureResType::Plist);
//   b->setTitleText("START");
//   b->setTitleFontSize(28);
//   b->addClickEventListener([](engine::Ref*) { ... });
//   b->loadTextureNormal("btn_audio_3.png", engine::ui::TextureResType::Local);   // swap later
//
// Looks: pressed (touch down and still inside) shows the pressed image, or the normal image
// darkened when there is none; disabled (setEnabled(false) or setBright(false)) shows the disabled
// image, or the normal image in grey when there is none. Each image is centred in the button.
// The content size is the normal image's untrimmed size (set again whenever the normal image
// changes). The title is a Label (engine/scene/label.h) centred on the button, drawn over the
// image and under the button's children. Buttons are touch enabled from the start.
//
// Images come from the sprite-frame cache (TextureResType::Plist) or from image files (Local);
// a missing one shows the frame cache's placeholder and is reported once. An empty name removes
// that image. No nine-slicing, no zoom on press (handlers scale the button when they want to).
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {
class Label;
class Sprite;
class SpriteFrame;
}  // namespace engine

namespace engine::ui {

class Button : public Widget {
 public:
  // Null only when out of memory. Names may be empty (no image of that kind).
  static Button* create(const std::string& normal, const std::string& pressed = "",
                        const std::string& disabled = "",
                        TextureResType type = TextureResType::Local);
  Button();
  ~Button() override;
  bool init();
  bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
            TextureResType type);

  // ---- Images -------------------------------------------------------------------------------
  void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::Local);
  void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::Local);
  void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::Local);
  void loadTextures(const std::string& normal, const std::string& pressed,
                    const std::string& disabled, TextureResType type = TextureResType::Local);
  // The same with frames at hand (null: no image of that kind).
  void setNormalFrame(SpriteFrame* frame);
  void setPressedFrame(SpriteFrame* frame);
  void setDisabledFrame(SpriteFrame* frame);
  SpriteFrame* getNormalFrame() const;
  SpriteFrame* getPressedFrame() const;
  SpriteFrame* getDisabledFrame() const;

  // ---- Title --------------------------------------------------------------------------------
  void setTitleText(const std::string& text);
  const std::string& getTitleText() const;
  // A TrueType file through FileUtils ("" = the Label default font).
  void setTitleFontName(const std::string& file);
  const std::string& getTitleFontName() const;
  // Pixels per em (design units).
  void setTitleFontSize(float size);
  float getTitleFontSize() const;
  void setTitleColor(Color3B color);
  Color3B getTitleColor() const;
  // The label that draws the title (created on first use; owned by the button).
  Label* getTitleRenderer();

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 private:
  enum class Look { Normal, Pressed, Disabled };
  Look currentLook() const;
  static void setFrame(RefPtr<Sprite>& slot, SpriteFrame* frame);

  RefPtr<Sprite> normal_, pressed_, disabled_;
  RefPtr<Sprite> grey_;  // the normal image in grey, made when first needed
  RefPtr<Label> title_;
};

}  // namespace engine::ui
