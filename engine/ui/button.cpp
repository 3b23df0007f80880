/*
 * Draws a button from sprites and a label it holds itself rather than as child nodes: draw() picks
 * one sprite for the current look, centres and tints it, then visits it and the title with the
 * button's own transform. The load functions turn names into frames for the frame setters, which
 * fill or clear a sprite slot. The normal frame also sets the content size and drops the grey
 * copy, which draw() rebuilds when a disabled look next needs it.
 */
#include "engine/ui/button.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/render/texture.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"

namespace engine::ui {
namespace {

// How much a pressed button without a pressed image is darkened (x / 255).
constexpr uint8_t kPressedShade = 190;

// Multiplies two channels as fractions of 255, rounded to nearest: mul(128, 190) is (24320 + 127)
// / 255 = 95, and 255 leaves the other value unchanged.
uint8_t mul(uint8_t a, uint8_t b) {
  return uint8_t((a * b + 127) / 255);
}

// The frame's pixels in grey (luminance, lifted a little so dark art stays readable), as a frame
// of a small texture of its own with the same rotation, offset and untrimmed size. Made once per
// source frame.
SpriteFrame* greyFrameOf(SpriteFrame* source) {
  // The key is a raw pointer, so the entry holds the source frame too: no later frame can then
  // take its address and be handed the wrong grey image. Entries are never removed.
  struct Entry {
    RefPtr<SpriteFrame> source, grey;
  };
  // Never destroyed, like the texture cache: textures must not die after the renderers at exit.
  static auto& cache = *new std::unordered_map<const SpriteFrame*, Entry>();
  auto hit = cache.find(source);
  if (hit != cache.end()) return hit->second.grey.get();

  Texture* tex = source->getTexture();
  const Rect& r = source->getRect();
  // Clamped to the texture so the copy loop stays inside the pixel array; starting the upper
  // bounds at x0 and y0 keeps width and height from going negative.
  const int x0 = std::clamp(int(r.getMinX()), 0, tex->getPixelsWide());
  const int y0 = std::clamp(int(r.getMinY()), 0, tex->getPixelsHigh());
  const int x1 = std::clamp(int(r.getMaxX()), x0, tex->getPixelsWide());
  const int y1 = std::clamp(int(r.getMaxY()), y0, tex->getPixelsHigh());
  const int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) return source;
  std::vector<uint8_t> px(std::size_t(w) * h * 4);
  const std::vector<uint8_t>& src = tex->getPixels();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* s = &src[(std::size_t(y0 + y) * tex->getPixelsWide() + (x0 + x)) * 4];
      uint8_t* d = &px[(std::size_t(y) * w + x) * 4];
      // The weights add up to 256, so the shift keeps luminance in 0..255, which the next line
      // maps to 60..210. Pure red gives 255 * 77 >> 8 = 76, then 60 + 44 = 104.
      const int lum = (s[0] * 77 + s[1] * 150 + s[2] * 29) >> 8;
      const uint8_t v = uint8_t(60 + lum * 150 / 255);
      d[0] = d[1] = d[2] = v;
      d[3] = s[3];
    }
  }
  auto* greyTex = create<Texture>(w, h, px.data());
  if (!greyTex) return source;
  greyTex->setPath(tex->getPath() + " (grey)");
  // The pixels were copied as they lie in the source texture, so a rotated frame stays rotated;
  // only the rectangle moves to the origin.
  auto* grey = create<SpriteFrame>(greyTex, Rect(0, 0, float(w), float(h)), source->isRotated(),
                                   source->getOffset(), source->getOriginalSize());
  if (!grey) return source;
  cache[source] = Entry{source, grey};
  return grey;
}

}  // namespace

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled, TextureResType type) {
  return engine::create<Button>(normal, pressed, disabled, type);
}

Button::Button() = default;
Button::~Button() = default;

bool Button::init() {
  setTouchEnabled(true);
  return true;
}

bool Button::init(const std::string& normal, const std::string& pressed,
                  const std::string& disabled, TextureResType type) {
  init();
  loadTextures(normal, pressed, disabled, type);
  return true;
}

// Reuses the slot's sprite when there is one. A null frame empties the slot, which makes draw()
// take its fallback for that look.
void Button::setFrame(RefPtr<Sprite>& slot, SpriteFrame* frame) {
  if (!frame) {
    slot = nullptr;
    return;
  }
  if (!slot) {
    slot = engine::create<Sprite>();
    if (!slot) return;
  }
  slot->setSpriteFrame(frame);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
  setNormalFrame(loadWidgetFrame(name, type));
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
  setPressedFrame(loadWidgetFrame(name, type));
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
  setDisabledFrame(loadWidgetFrame(name, type));
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled, TextureResType type) {
  loadTextureNormal(normal, type);
  loadTexturePressed(pressed, type);
  loadTextureDisabled(disabled, type);
}

void Button::setNormalFrame(SpriteFrame* frame) {
  setFrame(normal_, frame);
  // The grey sprite was made from the old normal frame and would go on showing it. A null frame
  // leaves the content size as it was.
  grey_ = nullptr;
  if (frame) setContentSize(frame->getOriginalSize());
}

void Button::setPressedFrame(SpriteFrame* frame) {
  setFrame(pressed_, frame);
}
void Button::setDisabledFrame(SpriteFrame* frame) {
  setFrame(disabled_, frame);
}

SpriteFrame* Button::getNormalFrame() const {
  return normal_ ? normal_->getSpriteFrame() : nullptr;
}
SpriteFrame* Button::getPressedFrame() const {
  return pressed_ ? pressed_->getSpriteFrame() : nullptr;
}
SpriteFrame* Button::getDisabledFrame() const {
  return disabled_ ? disabled_->getSpriteFrame() : nullptr;
}

// Null if the label can't be created, so the setters test the result. The getters read title_
// directly and never create a label.
Label* Button::getTitleRenderer() {
  if (!title_) {
    title_ = engine::create<Label>();
    if (title_) title_->setAlignment(TextHAlign::Center, TextVAlign::Center);
  }
  return title_.get();
}

void Button::setTitleText(const std::string& text) {
  if (Label* l = getTitleRenderer()) l->setString(text);
}

const std::string& Button::getTitleText() const {
  static const std::string empty;
  return title_ ? title_->getString() : empty;
}

void Button::setTitleFontName(const std::string& file) {
  if (Label* l = getTitleRenderer()) l->setFont(file, l->getFontSize());
}

const std::string& Button::getTitleFontName() const {
  static const std::string empty;
  return title_ ? title_->getFont() : empty;
}

void Button::setTitleFontSize(float size) {
  if (Label* l = getTitleRenderer()) l->setFontSize(size);
}

float Button::getTitleFontSize() const {
  return title_ && title_->getFontSize() > 0 ? title_->getFontSize() : Label::kDefaultSize;
}

void Button::setTitleColor(Color3B color) {
  if (Label* l = getTitleRenderer()) l->setTextColor({color.r, color.g, color.b, 255});
}

Color3B Button::getTitleColor() const {
  if (!title_) return Color3B::white();
  Color4B c = title_->getTextColor();
  return {c.r, c.g, c.b};
}

// Disabled is tested first, so a button disabled while held down doesn't look pressed.
Button::Look Button::currentLook() const {
  if (!isEnabled() || !isBright()) return Look::Disabled;
  if (isHighlighted()) return Look::Pressed;
  return Look::Normal;
}

void Button::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
  const Size size = getContentSize();
  const Color3B tint = getDisplayedColor();
  const uint8_t opacity = getDisplayedOpacity();
  Sprite* sprite = normal_.get();
  Color3B shade = tint;
  switch (currentLook()) {
    case Look::Normal:
      break;
    case Look::Pressed:
      if (pressed_) {
        sprite = pressed_.get();
      } else {
        // Only the image is darkened, to 190 per channel under a white tint; the title keeps the
        // plain tint.
        shade = {mul(tint.r, kPressedShade), mul(tint.g, kPressedShade),
                 mul(tint.b, kPressedShade)};
      }
      break;
    case Look::Disabled:
      if (disabled_) {
        sprite = disabled_.get();
      } else if (normal_) {
        // Kept until the normal frame changes, so later draws skip the conversion. If the sprite
        // can't be made, the coloured normal image is drawn.
        if (!grey_) {
          grey_ = engine::create<Sprite>();
          if (grey_) grey_->setSpriteFrame(greyFrameOf(normal_->getSpriteFrame()));
        }
        if (grey_) sprite = grey_.get();
      }
      break;
  }
  if (sprite) {
    sprite->setPosition(size.width / 2, size.height / 2);
    sprite->setColor(shade);
    sprite->setOpacity(opacity);
    sprite->visit(renderer, nodeToWorld);
  }
  if (title_ && !title_->getString().empty()) {
    title_->setPosition(size.width / 2, size.height / 2);
    title_->setColor(tint);
    title_->setOpacity(opacity);
    title_->visit(renderer, nodeToWorld);
  }
}

}  // namespace engine::ui
