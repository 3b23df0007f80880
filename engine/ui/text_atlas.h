// TextAtlas: a widget showing text from an image of equal glyph cells (digit atlases).
//
//   auto* coins = engine::create<engine::ui::TextAtlas>();
//   coins->setProperty("0", "img/num_white.png", 26, 36, "0");   // cells 26x36 from '0'
//   coins->setString("1250");
//
// It wraps an engine::LabelAtlas (engine/scene/label.h) as a LabelWidget (label_widget.h: drawing,
// setString, getString); the content size is the label's (characters x cell width by cell height).
// A missing atlas image or a cell size that is not positive is reported by the label, which then
// shows nothing. Characters outside the atlas leave their cell empty.
//
// Not here: outlines, spacing between cells, colours other than the node's tint.
#pragma once

#include <string>

#include "engine/ui/label_widget.h"

namespace engine::ui {

class TextAtlas : public LabelWidget<LabelAtlas> {
 public:
  TextAtlas();
  ~TextAtlas() override;
  bool init() { return true; }

  // The atlas image (a file through FileUtils), its cell size in pixels and the character of the
  // first cell (the first byte of startChar; "" means '0').
  void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                   int itemHeight, const std::string& startChar);
  void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                   int itemHeight, char startChar);
};

}  // namespace engine::ui
