/*
 * Both setProperty overloads end in a new LabelAtlas handed to the LabelWidget base, so each call
 * replaces the atlas settings and text together.
 */
#include "engine/ui/text_atlas.h"

namespace engine::ui {

TextAtlas::TextAtlas() = default;
TextAtlas::~TextAtlas() = default;

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startChar) {
  setProperty(text, charMapFile, itemWidth, itemHeight, startChar.empty() ? '0' : startChar[0]);
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                            int itemHeight, char startChar) {
  // Where char is signed, byte 0xE9 would reach the label as -23 instead of 233 without the
  // unsigned step.
  adoptLabel(engine::create<LabelAtlas>(text, charMapFile, itemWidth, itemHeight,
                                        int(static_cast<unsigned char>(startChar))),
             text);
}

}  // namespace engine::ui
