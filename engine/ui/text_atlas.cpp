/*
 * Shows text through a LabelAtlas that each setProperty call builds anew, and takes its content
 * size from it. Before the first such call there is no label: setString only stores the text and
 * draw does nothing.
 */
#include "engine/ui/text_atlas.h"

#include "engine/scene/label.h"

namespace engine::ui {

TextAtlas::TextAtlas() = default;
TextAtlas::~TextAtlas() = default;

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startChar) {
  setProperty(text, charMapFile, itemWidth, itemHeight, startChar.empty() ? '0' : startChar[0]);
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                            int itemHeight, char startChar) {
  text_ = text;
  // The cast through unsigned char keeps bytes above 127 positive: 0xC8 becomes 200, where a
  // signed char would give -56.
  label_ = engine::create<LabelAtlas>(text, charMapFile, itemWidth, itemHeight,
                                      int(static_cast<unsigned char>(startChar)));
  if (label_) label_->setAnchorPoint({0, 0});
  setContentSize(label_ ? label_->getContentSize() : Size());
}

void TextAtlas::setString(const std::string& text) {
  // Stored even without a label, so getString returns what was set last.
  text_ = text;
  if (!label_) return;
  label_->setString(text);
  setContentSize(label_->getContentSize());
}

void TextAtlas::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
  if (!label_) return;
  label_->setColor(getDisplayedColor());
  label_->setOpacity(getDisplayedOpacity());
  label_->visit(renderer, nodeToWorld);
}

}  // namespace engine::ui
