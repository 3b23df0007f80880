// Text nodes: Label (TrueType text), LabelAtlas (digits from an image of equal cells) and
// LabelBMFont (bitmap-font text from a .fnt file).
//
//   LabelDesc d;
//   d.font = "fonts/word.ttf";  d.size = 22;  d.text = "安全区";
//   d.color = {255, 0, 0, 255};  d.outlineWidth = 2;     // black outline by default
//   auto* label = Label::create(d);
//   label->setString("120");                            // re-renders; the content size follows
//   auto* coins = engine::create<LabelAtlas>("0", "img/num_coin.png", 18, 24, '0');
//   auto* title = engine::create<LabelBMFont>("12:30", "fonts/digits.fnt");
//
// Label: UTF-8 text (any script the font covers), several lines ('\n', and optional wrapping to
// a width: at spaces, between CJK characters, inside a word only when it alone is too long), an
// outline, horizontal alignment of the lines and, inside a fixed box, vertical alignment. The text
// is laid out at once (lines, content size) and rendered into a texture when it is first drawn or
// its texture asked for (again only after the text or the style changed), then drawn as one quad;
// the content size is the text's size in pixels (= design units), or the box when one is set. Fonts
// are opened once per (file, size) through FileUtils and kept until clearFontCache(). A font that
// cannot be opened is reported once (Msg::FontLoad, naming the file); the label then has no size
// and draws nothing. A label over 4096 pixels on a side keeps its size but is reported
// (Msg::FormatError) and draws nothing.
//
// All three: the anchor defaults to (0.5, 0.5); the node's colour and opacity tint the text; the
// text is never laid out along a path, justified or shaped right-to-left.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/node.h"

namespace engine {

class Texture;

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

// How a Label looks. Zero or empty fields mean the default noted.
struct LabelDesc {
  std::string font;                   // TrueType file through FileUtils; "" = kDefaultFont
  float size = 0;                     // pixels per em (design units); 0 = 20
  std::string text;                   // UTF-8
  Color4B color{255, 255, 255, 255};  // text colour
  Color4B outlineColor{0, 0, 0, 255};
  float outlineWidth = 0;  // pixels around each glyph; 0 = no outline
  TextHAlign hAlign = TextHAlign::Left;
  TextVAlign vAlign = TextVAlign::Top;
  float maxLineWidth = 0;  // wrap lines longer than this (outline included); 0 = never
  Size dimensions;         // a fixed box for the text; 0 on an axis = fit the text
};

class Label : public Node {
 public:
  static constexpr const char* kDefaultFont = "fonts/word.ttf";
  static constexpr float kDefaultSize = 20;

  static Label* create(const LabelDesc& desc);
  Label();
  ~Label() override;
  bool init() { return init(LabelDesc{}); }
  // Always succeeds: a missing font is reported and leaves an empty label.
  bool init(const LabelDesc& desc);

  void setString(const std::string& text);
  const std::string& getString() const { return desc_.text; }
  void setTextColor(Color4B color);
  Color4B getTextColor() const { return desc_.color; }
  // Width in pixels; 0 turns the outline off.
  void enableOutline(Color4B color, float width);
  void disableOutline() { enableOutline(desc_.outlineColor, 0); }
  void setFont(const std::string& file, float size);
  void setFontSize(float size) { setFont(desc_.font, size); }
  float getFontSize() const { return desc_.size; }
  const std::string& getFont() const { return desc_.font; }
  void setAlignment(TextHAlign h, TextVAlign v);
  void setMaxLineWidth(float width);
  void setDimensions(Size box);
  // Replaces the whole style and text at once (one re-render).
  void setDesc(const LabelDesc& desc);
  const LabelDesc& getDesc() const { return desc_; }

  // Lines after wrapping.
  int getLineCount() const { return lineCount_; }
  // False when the font could not be opened.
  bool hasFont() const { return fontOk_; }
  // The rendered text (null for empty text or without a font). Owned by the label.
  Texture* getTexture() const;

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

  // Closes every cached font and forgets which files failed (they are tried and reported again).
  static void clearFontCache();

  // Output pixels per design unit (1 to 4, default 1): text is rasterised at this many times its
  // size and drawn into the same quad, so a window larger than the design size (a high-density
  // display) shows it sharp. The layout (lines, content size) does not change with it; labels
  // drawn after a change are painted again.
  static void setRasterScale(float scale);
  static float getRasterScale();

 private:
  // Lays the text out (lines, content size) and leaves the pixels to paint().
  void render();
  void paint() const;

  LabelDesc desc_;
  mutable RefPtr<Texture> texture_;
  std::vector<std::string> lines_;
  std::vector<int> widths_;  // of each line, in pixels
  mutable bool paintPending_ = false;
  mutable float paintedScale_ = 1;  // the raster scale of the texture
  int lineCount_ = 0;
  bool fontOk_ = true;
};

// Text from an image of equally sized glyph cells, in character order from `startChar`, left to
// right and then (if the image has several rows of cells) top to bottom. A character outside the
// atlas leaves its cell empty. Content size: characters x itemWidth by itemHeight.
class LabelAtlas : public Node {
 public:
  LabelAtlas();
  ~LabelAtlas() override;
  bool init() { return true; }
  // A missing image or a cell size that is not positive is reported (naming the file); the label
  // then draws nothing.
  bool init(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
            int startChar);
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 private:
  void layout();

  std::string text_;
  std::vector<uint32_t> codes_;
  RefPtr<Texture> texture_;
  int itemWidth_ = 0, itemHeight_ = 0, startChar_ = 0;
  std::vector<Vertex> vertices_;  // world-space scratch of draw(), kept between frames
  std::vector<int> indices_;
};

// Text in a bitmap font (BMFont text format, one page; see docs/formats.md). Lines break at '\n';
// a character the font lacks is skipped. Content size: the widest line's advance by the number of
// lines x lineHeight. Parsed fonts are cached by file.
class LabelBMFont : public Node {
 public:
  struct Font;

  LabelBMFont();
  ~LabelBMFont() override;
  bool init() { return true; }
  // A missing or malformed .fnt, or a missing page image, is reported once (naming the file and
  // the fault); the label then draws nothing.
  bool init(const std::string& text, const std::string& fntFile);
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  bool hasFont() const { return font_ != nullptr; }

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

  static void clearFontCache();

 private:
  void layout();

  std::string text_;
  std::shared_ptr<const Font> font_;
  std::vector<Vertex> quads_;     // local space, four per glyph
  std::vector<int> indices_;      // two triangles per quad
  std::vector<Vertex> vertices_;  // world-space scratch of draw(), kept between frames
};

}  // namespace engine
