/*
 * Shows text by owning one Label and forwarding the setters to it, with no copy of text or style
 * kept in the widget. Setters that can change the text's extent end in fitToLabel, so the content
 * size used by layout and hit tests stays current. The label is not added as a child; draw tints
 * and visits it directly. init has to succeed before other calls, since they use label_ without a
 * test.
 */
#include "engine/ui/text.h"

namespace engine::ui {

Text* Text::create(const std::string& text, const std::string& fontFile, float fontSize) {
  return engine::create<Text>(text, fontFile, fontSize);
}

Text::Text() = default;
Text::~Text() = default;

bool Text::init() {
  return init("", "", 0);
}

bool Text::init(const std::string& text, const std::string& fontFile, float fontSize) {
  LabelDesc desc;
  desc.text = text;
  desc.font = fontFile;
  desc.size = fontSize;
  label_ = Label::create(desc);
  if (!label_) return false;
  label_->setAnchorPoint({0, 0});
  fitToLabel();
  return true;
}

void Text::fitToLabel() {
  setContentSize(label_->getContentSize());
}

void Text::setString(const std::string& text) {
  // An unchanged string costs no new layout, so callers may set it every frame.
  if (text == label_->getString()) return;
  label_->setString(text);
  fitToLabel();
}

const std::string& Text::getString() const {
  return label_->getString();
}

void Text::setFontName(const std::string& file) {
  // Takes the label's raw size, not getFontSize(), so a size of 0 keeps meaning the default.
  label_->setFont(file, label_->getFontSize());
  fitToLabel();
}

const std::string& Text::getFontName() const {
  return label_->getFont();
}

void Text::setFontSize(float size) {
  label_->setFontSize(size);
  fitToLabel();
}

float Text::getFontSize() const {
  // The label may hold 0 for "default"; callers get the size that stands for.
  return label_->getFontSize() > 0 ? label_->getFontSize() : Label::kDefaultSize;
}

void Text::setTextColor(Color4B color) {
  label_->setTextColor(color);
}
Color4B Text::getTextColor() const {
  return label_->getTextColor();
}

void Text::enableOutline(Color4B color, int width) {
  // Negative widths count as 0.
  label_->enableOutline(color, float(width > 0 ? width : 0));
  fitToLabel();
}

void Text::disableOutline() {
  label_->disableOutline();
  fitToLabel();
}

void Text::setTextAreaSize(Size size) {
  label_->setDimensions(size);
  // The width serves both as the box and as the wrap limit: {300, 0} wraps at 300 and leaves the
  // height free.
  label_->setMaxLineWidth(size.width);
  fitToLabel();
}

void Text::setLabelDesc(const LabelDesc& desc) {
  label_->setDesc(desc);
  fitToLabel();
}

Size Text::getTextAreaSize() const {
  return label_->getDesc().dimensions;
}

void Text::setTextHorizontalAlignment(TextHAlign alignment) {
  // The label sets both axes together, so the other one is passed back unchanged.
  label_->setAlignment(alignment, label_->getDesc().vAlign);
}

TextHAlign Text::getTextHorizontalAlignment() const {
  return label_->getDesc().hAlign;
}

void Text::setTextVerticalAlignment(TextVAlign alignment) {
  label_->setAlignment(label_->getDesc().hAlign, alignment);
}

TextVAlign Text::getTextVerticalAlignment() const {
  return label_->getDesc().vAlign;
}

void Text::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
  // The label has no parent to inherit from, so it gets the widget's displayed tint before each
  // visit.
  label_->setColor(getDisplayedColor());
  label_->setOpacity(getDisplayedOpacity());
  label_->visit(renderer, nodeToWorld);
}

}  // namespace engine::ui
