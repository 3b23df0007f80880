/*
 * Each font change builds a new LabelBMFont and carries the widget's current string over to it.
 */
#include "engine/ui/text_bmfont.h"

namespace engine::ui {

TextBMFont::TextBMFont() = default;
TextBMFont::~TextBMFont() = default;

void TextBMFont::setFntFile(const std::string& file) {
  file_ = file;
  adoptLabel(engine::create<LabelBMFont>(getString(), file), getString());
}

}  // namespace engine::ui
