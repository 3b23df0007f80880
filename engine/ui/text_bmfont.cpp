/*
 * Shows text through a LabelBMFont that each setFntFile call builds anew. The string is kept in
 * the widget, so text and font may be set in either order.
 */
#include "engine/ui/text_bmfont.h"

#include "engine/scene/label.h"

namespace engine::ui {

TextBMFont::TextBMFont() = default;
TextBMFont::~TextBMFont() = default;

void TextBMFont::setFntFile(const std::string& file) {
  file_ = file;
  label_ = engine::create<LabelBMFont>(text_, file);
  if (label_) label_->setAnchorPoint({0, 0});
  // Without a label the widget shrinks to an empty size instead of keeping the old font's.
  setContentSize(label_ ? label_->getContentSize() : Size());
}

void TextBMFont::setString(const std::string& text) {
  text_ = text;
  if (!label_) return;
  label_->setString(text);
  setContentSize(label_->getContentSize());
}

void TextBMFont::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
  if (!label_) return;
  label_->setColor(getDisplayedColor());
  label_->setOpacity(getDisplayedOpacity());
  label_->visit(renderer, nodeToWorld);
}

}  // namespace engine::ui
