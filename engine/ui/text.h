// Text: a widget showing TrueType text (font file, size, colour, optional outline).
//
//   auto* t = engine::ui::Text::create("Ready", "fonts/word.ttf", 24);
//   t->setTextColor({255, 220, 0, 255});
//   t->enableOutline({0, 0, 0, 255}, 2);
//   t->setString("120");                   // the content size follows the text
//   t->setTextAreaSize({300, 0});          // wrap at 300 units
//   t->setTextHorizontalAlignment(engine::TextHAlign::Center);
//
// It wraps an engine::Label (engine/scene/label.h), drawn with its lower-left corner at the
// widget's, so the content size is the label's: the text's size, or the text area when one is
// set (0 on an axis: fit the text along it). The widget's colour and opacity tint the text on top
// of the text colour. Like every widget it can take touches (off by default).
//
// Not here: rich text, per-character colours, shadows, text along paths.
#pragma once

#include <string>

#include "engine/scene/label.h"
#include "engine/ui/widget.h"

namespace engine::ui {

class Text : public Widget {
 public:
  // Font "" = the Label default font; size 0 = the Label default size.
  static Text* create(const std::string& text = "", const std::string& fontFile = "",
                      float fontSize = 0);
  Text();
  ~Text() override;
  bool init();
  bool init(const std::string& text, const std::string& fontFile, float fontSize);

  void setString(const std::string& text);
  const std::string& getString() const;
  // A TrueType file through FileUtils.
  void setFontName(const std::string& file);
  const std::string& getFontName() const;
  // Pixels per em (design units).
  void setFontSize(float size);
  float getFontSize() const;
  void setTextColor(Color4B color);
  Color4B getTextColor() const;
  // Width in pixels around each glyph; 0 turns the outline off.
  void enableOutline(Color4B color, int width);
  void disableOutline();
  // A fixed box for the text (design units); 0 on an axis fits the text along it. A width wraps
  // the lines.
  void setTextAreaSize(Size size);
  Size getTextAreaSize() const;
  void setTextHorizontalAlignment(TextHAlign alignment);
  TextHAlign getTextHorizontalAlignment() const;
  void setTextVerticalAlignment(TextVAlign alignment);
  TextVAlign getTextVerticalAlignment() const;

  // Replaces the whole style and text at once (one re-render); a box width also wraps the lines.
  void setLabelDesc(const LabelDesc& desc);
  // The label that draws the text (owned by the widget).
  Label* getRenderer() const { return label_.get(); }

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 private:
  // Takes the label's new size after a change.
  void fitToLabel();

  RefPtr<Label> label_;
};

}  // namespace engine::ui
