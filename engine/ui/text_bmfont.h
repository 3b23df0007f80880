// TextBMFont: a widget showing text in a bitmap font (BMFont text format, docs/formats.md).
//
//   auto* t = engine::create<engine::ui::TextBMFont>();
//   t->setFntFile("fonts/digits.fnt");
//   t->setString("12:30");
//
// It wraps an engine::LabelBMFont (engine/scene/label.h) as a LabelWidget (label_widget.h: drawing,
// setString, getString); the content size is the label's. A missing or broken font is reported by
// the label, which then shows nothing; the string is kept and shown once a usable font is set.
//
// Not here: wrapping to a width, alignment of lines, colours other than the node's tint.
#pragma once

#include <string>

#include "engine/ui/label_widget.h"

namespace engine::ui {

class TextBMFont : public LabelWidget<LabelBMFont> {
 public:
  TextBMFont();
  ~TextBMFont() override;
  bool init() { return true; }

  // A .fnt file through FileUtils.
  void setFntFile(const std::string& file);
  const std::string& getFntFile() const { return file_; }

 private:
  std::string file_;
};

}  // namespace engine::ui
