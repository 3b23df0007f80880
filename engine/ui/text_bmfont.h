// TextBMFont: a widget showing text in a bitmap font (BMFont text format, docs/formats.md).
//
//   auto* t = engine::create<engine::ui::TextBMFont>();
//   t->setFntFile("fonts/digits.fnt");
//   t->setString("12:30");
//
// It wraps an engine::LabelBMFont (engine/scene/label.h) drawn with its lower-left corner at the
// widget's; the content size is the label's. A missing or broken font is reported by the label,
// which then shows nothing; the string is kept and shown once a usable font is set.
//
// Not here: wrapping to a width, alignment of lines, colours other than the node's tint.
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {
class LabelBMFont;
}

namespace engine::ui {

class TextBMFont : public Widget {
 public:
  TextBMFont();
  ~TextBMFont() override;
  bool init() { return true; }

  // A .fnt file through FileUtils.
  void setFntFile(const std::string& file);
  const std::string& getFntFile() const { return file_; }
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 private:
  RefPtr<LabelBMFont> label_;
  std::string file_, text_;
};

}  // namespace engine::ui
