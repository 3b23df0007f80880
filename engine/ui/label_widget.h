// LabelWidget: the part the text widgets over one engine label share (TextAtlas, TextBMFont).
//
//   class TextAtlas : public LabelWidget<LabelAtlas> { ... };
//   // a kind makes its label from its own source and hands it over with the text it shows:
//   adoptLabel(engine::create<LabelAtlas>(text, file, w, h, start), text);
//
// The label is drawn with its lower-left corner at the widget's, tinted by the widget's colour and
// opacity; the widget's content size is the label's (zero while there is none). The string is
// kept even without a label, so a kind can make its label later from getString().
//
// Ownership: the widget holds its label; the label is not a child (getChildren() does not list it).
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/scene/label.h"
#include "engine/ui/widget.h"

namespace engine::ui {

template <class L>
class LabelWidget : public Widget {
 public:
  void setString(const std::string& text) {
    text_ = text;
    if (!label_) return;
    label_->setString(text);
    setContentSize(label_->getContentSize());
  }
  const std::string& getString() const { return text_; }

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override {
    if (!label_) return;
    label_->setColor(getDisplayedColor());
    label_->setOpacity(getDisplayedOpacity());
    label_->visit(renderer, nodeToWorld);
  }

 protected:
  // `label` (null when it could not be made) was made showing `text`; it replaces the one before.
  void adoptLabel(L* label, const std::string& text) {
    text_ = text;
    label_ = label;
    if (label_) label_->setAnchorPoint({0, 0});
    setContentSize(label_ ? label_->getContentSize() : Size());
  }

 private:
  RefPtr<L> label_;
  std::string text_;
};

}  // namespace engine::ui
