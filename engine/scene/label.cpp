/*
 * Draws text in three ways: glyphs rasterised by SDL_ttf into a texture per label, equal cells cut
 * from one image, and glyphs described by a .fnt file. A TrueType label works in two stages:
 * render() breaks the lines and sets the content size when a property changes, and paint() makes
 * the pixels at the first draw or getTexture() after that. The image-based kinds lay out on a
 * change and send their quads in one drawTriangles() call. Opened fonts are shared through static
 * caches, which also remember failures so that a bad file is not tried again until the cache is
 * cleared.
 */
#include "engine/scene/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/texture_cache.h"

namespace engine {
namespace {

// ---- UTF-8 ----------------------------------------------------------------------------------

struct Char {
  uint32_t code;
  // The range is half-open and neighbours touch, so any run of characters can be cut from the
  // original string by its byte offsets, malformed bytes included.
  std::size_t begin, end;  // bytes in the string
};

// Decodes UTF-8; a malformed or truncated sequence becomes U+FFFD for its first byte.
std::vector<Char> decodeUtf8(const std::string& s) {
  std::vector<Char> out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte, or 0xF8 and above, matches no pattern and gets 0, which marks it
    // malformed.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    uint32_t code = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
    // The length is checked against the end of the string before any further byte is read, so a
    // sequence cut off at the end is malformed rather than read past.
    bool ok = len > 0 && i + std::size_t(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + std::size_t(k)]);
      ok = (c >> 6) == 2;
      // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0x03 << 6 | 0x29 =
      // 0xE9.
      code = code << 6 | (c & 0x3F);
    }
    if (!ok) {
      out.push_back({0xFFFD, i, i + 1});
      // Moves on by one byte and not by the announced length, so a good character that follows a
      // broken sequence is still decoded.
      ++i;
      continue;
    }
    out.push_back({code, i, i + std::size_t(len)});
    i += std::size_t(len);
  }
  return out;
}

// Ideographic scripts break between any two characters.
bool isCjk(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

// Punctuation that must not start a line.
bool isClosing(uint32_t c) {
  // These full-width marks also fall in the isCjk() ranges, so a caller must ask this first or a
  // line could break in front of them.
  switch (c) {
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF01:
    case 0xFF1F:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF09:
    case 0x300D:
    case 0x300F:
    case 0x300B:
    case 0x3009:
    case 0x3011:
    case ',':
    case '.':
    case '!':
    case '?':
    case ':':
    case ';':
    case ')':
      return true;
    default:
      return false;
  }
}

// The largest text texture a label makes, in pixels on a side.
constexpr int kMaxTextureSide = 4096;

// ---- TrueType fonts -------------------------------------------------------------------------

class FontCache {
 public:
  static FontCache& instance() {
    static FontCache cache;
    return cache;
  }
  ~FontCache() { clear(); }

  // The font for a file name at a pixel size, or null (reported once per name).
  TTF_Font* get(const std::string& name, int size) {
    // Three steps, cheapest first: this name and size seen before, then the same file under
    // another name, then opening it. A hit here needs no file lookup. It also comes before the
    // failure check, so a size that is already open stays usable after the same name has failed at
    // another size.
    if (auto hit = byName_.find({name, size}); hit != byName_.end()) return hit->second;
    // Failures are kept by name alone: once one size has failed, further sizes of that name are
    // not tried until clear().
    if (failed_.count(name)) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) return fail(name, "the TrueType library did not start");
    FileUtils& files = FileUtils::getInstance();
    if (!files.isFileExist(name)) {
      failed_.insert(name);
      logMessage(Msg::FontLoad,
                 "'%s': font file not found (resource root '%s' and its search paths)",
                 name.c_str(), files.getResourceRoot().c_str());
      return nullptr;
    }
    const std::string path = files.fullPathForFilename(name);
    auto key = std::make_pair(path, size);
    if (auto hit = fonts_.find(key); hit != fonts_.end())
      return byName_[{name, size}] = hit->second;
    // The bytes are kept per path, so all sizes of a font share one mapping of the file.
    std::shared_ptr<const FileBytes>& bytes = data_[path];
    if (!bytes) {
      bytes = files.mapContents(name);
      if (!bytes) {
        // Indexing the map above has already made an empty entry; it is removed so that data_
        // holds only files that were read.
        data_.erase(path);
        return fail(name, "the font file cannot be read");
      }
    }
    // SDL reads straight from this memory without copying it, and the font goes on reading glyphs
    // from it while it is open. data_ must therefore keep the bytes for as long as the font lives.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    // The 1 hands the stream to SDL_ttf, which closes it with the font. The bytes under it still
    // belong to data_.
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!font) return fail(name, "not a usable TrueType font");
    fonts_[key] = font;
    byName_[{name, size}] = font;
    return font;
  }

  // The width of a text in pixels, measured once per font: labels of the same words (damage
  // numbers, names, timers) are made over and over, and measuring shapes every glyph.
  int width(TTF_Font* font, const std::string& text) {
    auto& known = widths_[font];
    if (auto hit = known.find(text); hit != known.end()) return hit->second;
    int w = 0, h = 0;
    // A text that cannot be measured counts as width 0, and that result is cached like any other.
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) w = 0;
    // Drops the whole table of this font when it is full instead of tracking which texts are old;
    // the worst outcome is that texts still in use are measured once more.
    if (known.size() >= kMaxWidthsPerFont) known.clear();  // bounded: texts keep changing
    known.emplace(text, w);
    return w;
  }

  // Closes the fonts before releasing data_, because they read from those bytes. The widths go as
  // well, since they are keyed by font address and a font opened later may get the same one.
  // Pointers returned by get() are dead after this, so callers ask again instead of keeping them.
  // If SDL_ttf has already been shut down, as can happen at program exit, the fonts can no longer
  // be closed and are just forgotten.
  void clear() {
    widths_.clear();
    if (TTF_WasInit())
      for (auto& entry : fonts_) TTF_CloseFont(entry.second);
    fonts_.clear();
    byName_.clear();
    data_.clear();
    failed_.clear();
  }

 private:
  TTF_Font* fail(const std::string& name, const char* what) {
    // insert() tells whether the name is new, which keeps the message to one per name until
    // clear().
    if (failed_.insert(name).second)
      logMessage(Msg::FontLoad, "'%s': %s (%s)", name.c_str(), what, TTF_GetError());
    return nullptr;
  }

  // Owns the fonts; byName_ only points at the same ones, so clear() closes each font once by
  // walking this map alone.
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;              // (full path, size)
  std::map<std::pair<std::string, int>, TTF_Font*> byName_;             // (name, size), same fonts
  std::unordered_map<std::string, std::shared_ptr<const FileBytes>> data_;  // full path -> bytes
  std::unordered_set<std::string> failed_;                              // names reported
  static constexpr std::size_t kMaxWidthsPerFont = 4096;
  std::unordered_map<const TTF_Font*, std::unordered_map<std::string, int>> widths_;
};

int textWidth(TTF_Font* font, const std::string& text) {
  if (text.empty()) return 0;
  return FontCache::instance().width(font, text);
}

// Splits one paragraph (no '\n') into lines no wider than `width` pixels.
void wrapParagraph(TTF_Font* font, const std::string& para, int width,
                   std::vector<std::string>& lines) {
  // Works on characters, not bytes, so a line is never cut inside a UTF-8 sequence. Each round
  // takes one line off the front and moves `start` forward by at least one character, so the loop
  // ends even when a single glyph is wider than `width`.
  const std::vector<Char> chars = decodeUtf8(para);
  const std::size_t n = chars.size();
  auto slice = [&](std::size_t from, std::size_t to) {  // chars [from, to)
    const std::size_t b = chars[from].begin, e = to < n ? chars[to].begin : para.size();
    return para.substr(b, e - b);
  };
  // Whether a line may end just before character k. It looks at k - 1, so k must be at least 1.
  // Closing punctuation is ruled out before the ideographic test, but a space always allows a
  // break.
  auto breakBefore = [&](std::size_t k) {
    const uint32_t c = chars[k].code, p = chars[k - 1].code;
    if (c == ' ') return true;
    if (isClosing(c)) return false;
    return p == ' ' || isCjk(c) || isCjk(p);
  };
  std::size_t start = 0;
  while (start < n) {
    if (textWidth(font, slice(start, n)) <= width) {
      lines.push_back(slice(start, n));
      return;
    }
    // The most characters from `start` that fit (at least one).
    std::size_t lo = start + 1, hi = n;
    // Binary search over the count of characters, taking it that a longer slice is not narrower.
    // Rounding `mid` up matters: with lo = 3 and hi = 4, rounding down would give 3 again and
    // never finish.
    while (lo < hi) {
      const std::size_t mid = (lo + hi + 1) / 2;
      if (textWidth(font, slice(start, mid)) <= width)
        lo = mid;
      else
        hi = mid - 1;
    }
    // Stays at the last character that fits if the search below finds no break, so a word longer
    // than the line is split in the middle.
    std::size_t cut = lo;
    for (std::size_t k = lo; k > start; --k) {
      // k equals n when a single character is left and is itself too wide; chars[k] would then be
      // past the end. Example: in "ab cd" with four characters fitting, k = 4 is inside "cd", and
      // k = 3 follows the space, so the cut is 3.
      if (k < n && breakBefore(k)) {
        cut = k;
        break;
      }
    }
    // Spaces at the break belong to neither line: they are trimmed here from the end, keeping at
    // least one character, and skipped below before the next line. In "ab cd" cut at 3 the line is
    // "ab" and the next starts at "c".
    std::size_t end = cut;
    while (end > start + 1 && chars[end - 1].code == ' ') --end;
    lines.push_back(slice(start, end));
    start = cut;
    while (start < n && chars[start].code == ' ') ++start;
  }
}

// Paints white text rendered by SDL_ttf into `dst` (straight RGBA, dw x dh) at (x, y) in `color`.
void blendText(SDL_Surface* text, std::vector<uint8_t>& dst, int dw, int dh, int x, int y,
               Color4B color) {
  // Takes ownership of `text` and frees it on every path. A null surface, which is what SDL_ttf
  // returns when rendering fails, leaves `dst` as it was.
  if (!text) return;
  // RGBA32 is R, G, B, A in byte order on every platform, so alpha is at offset 3. Only alpha is
  // read: the glyphs are white and their coverage is all that matters.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(text);
  if (!rgba) return;
  SDL_LockSurface(rgba);
  for (int sy = 0; sy < rgba->h; ++sy) {
    const int ty = y + sy;
    // Text may stick out of the box, with x or y negative when it is centred or end-aligned; the
    // parts outside are clipped pixel by pixel.
    if (ty < 0 || ty >= dh) continue;
    // Rows are stepped by the pitch, since SDL may pad them beyond width * 4 bytes.
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + std::size_t(sy) * rgba->pitch;
    for (int sx = 0; sx < rgba->w; ++sx) {
      const int tx = x + sx;
      if (tx < 0 || tx >= dw) continue;
      const float sa = row[sx * 4 + 3] / 255.0f * (color.a / 255.0f);
      // Besides saving work, this keeps `oa` above zero for the division below.
      if (sa <= 0) continue;
      uint8_t* d = &dst[(std::size_t(ty) * dw + tx) * 4];
      const float da = d[3] / 255.0f;
      // Source-over blending for straight alpha: the colours are weighted by their alphas and
      // divided by the resulting alpha. Over an empty pixel the text colour comes out unchanged;
      // half-covering white over opaque black gives (255 * 0.5 + 0) / 1, rounded to 128.
      const float oa = sa + da * (1 - sa);
      const uint8_t src[3] = {color.r, color.g, color.b};
      for (int c = 0; c < 3; ++c)
        d[c] = uint8_t(std::lround((src[c] * sa + d[c] * da * (1 - sa)) / oa));
      d[3] = uint8_t(std::lround(oa * 255));
    }
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
}

// The pixel of a straight colour times a tint.
Color4B tinted(Color3B tint, uint8_t opacity) {
  return {tint.r, tint.g, tint.b, opacity};
}

// Two triangles, 0-1-2 and 2-1-3, for corners pushed in the order bottom left, bottom right, top
// left, top right. `base` is the vertex count before those four are added, so this is called
// first.
void pushQuadIndices(std::vector<int>& indices, int base) {
  for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(base + k);
}

}  // namespace

// ---- Label ----------------------------------------------------------------------------------

namespace {

// `scale`: output pixels per design unit (the layout is always made at 1).
TTF_Font* openFont(const LabelDesc& desc, float scale = 1) {
  const std::string& name = desc.font.empty() ? std::string(Label::kDefaultFont) : desc.font;
  // A size of zero or less means the default. The scale is applied before rounding, so size 12.5
  // at scale 2 opens a 25-pixel font and not twice a rounded 13.
  const float size = (desc.size > 0 ? desc.size : Label::kDefaultSize) * scale;
  return FontCache::instance().get(name, std::clamp(int(std::lround(size)), 1, 1024));
}

// One value for all labels. The layout does not use it, so content sizes and line breaks stay the
// same when it changes; only the density of the painted texture does.
float rasterScale = 1;

}  // namespace

Label* Label::create(const LabelDesc& desc) {
  return engine::create<Label>(desc);
}

Label::Label() {
  setAnchorPoint({0.5f, 0.5f});
}

Label::~Label() = default;

// Succeeds even when the font is missing: the label then draws nothing and has the size of its
// box.
bool Label::init(const LabelDesc& desc) {
  desc_ = desc;
  render();
  return true;
}

void Label::setString(const std::string& text) {
  if (text == desc_.text) return;
  desc_.text = text;
  render();
}

// The text colour is baked into the pixels, so a change needs a repaint. The node's own colour and
// opacity are applied to the vertices in draw() and need none.
void Label::setTextColor(Color4B color) {
  if (color == desc_.color) return;
  desc_.color = color;
  render();
}

void Label::enableOutline(Color4B color, float width) {
  if (color == desc_.outlineColor && width == desc_.outlineWidth) return;
  desc_.outlineColor = color;
  desc_.outlineWidth = width;
  render();
}

void Label::setFont(const std::string& file, float size) {
  if (file == desc_.font && size == desc_.size) return;
  desc_.font = file;
  desc_.size = size;
  render();
}

void Label::setAlignment(TextHAlign h, TextVAlign v) {
  if (h == desc_.hAlign && v == desc_.vAlign) return;
  desc_.hAlign = h;
  desc_.vAlign = v;
  render();
}

void Label::setMaxLineWidth(float width) {
  if (width == desc_.maxLineWidth) return;
  desc_.maxLineWidth = width;
  render();
}

void Label::setDimensions(Size box) {
  if (box == desc_.dimensions) return;
  desc_.dimensions = box;
  render();
}

// Replaces everything at once with a single layout, where separate setters would each run one.
void Label::setDesc(const LabelDesc& desc) {
  desc_ = desc;
  render();
}

// Paints first if a layout is waiting. The result is null when there is nothing to show: no font,
// no visible text, or a size beyond the limit.
Texture* Label::getTexture() const {
  paint();
  return texture_.get();
}

// Labels keep no font pointer between calls and open the font again by name, so they survive this.
// Names that failed before get a fresh try.
void Label::clearFontCache() {
  FontCache::instance().clear();
}

// The layout half of the work, always at scale 1. It leaves lines_, widths_, lineCount_ and the
// content size for paint(). The pending flag is dropped at the start and set again only at the
// very end, so each early return leaves nothing to paint.
void Label::render() {
  lineCount_ = 0;
  lines_.clear();
  widths_.clear();
  paintPending_ = false;
  // Rounded up to whole units, so the later conversions to int lose nothing; 0 on an axis means
  // that it fits the text.
  const Size box(std::max(0.0f, std::ceil(desc_.dimensions.width)),
                 std::max(0.0f, std::ceil(desc_.dimensions.height)));
  TTF_Font* font = openFont(desc_);
  fontOk_ = font != nullptr;
  if (!font || desc_.text.empty()) {
    texture_ = nullptr;
    setContentSize(box);
    return;
  }
  const int outline = std::clamp(int(std::lround(desc_.outlineWidth)), 0, 64);
  // Measured without the outline. Setting it empties the font's glyph cache even when it does
  // not change, and the fonts are left without one after painting.
  if (TTF_GetFontOutline(font) != 0) TTF_SetFontOutline(font, 0);

  // Lines: paragraphs at '\n', each wrapped to the width if there is one.
  const float wrapWidth = desc_.maxLineWidth > 0 ? desc_.maxLineWidth : box.width;
  // The outline takes room on both sides: a width of 200 with an outline of 2 leaves 196 for the
  // glyphs. At least 1 is kept, because 0 means no wrapping, and the cap keeps a huge width within
  // int range.
  const int wrap = wrapWidth > 0 ? std::max(1, int(std::min(wrapWidth, 1e9f)) - 2 * outline) : 0;
  std::size_t from = 0;
  // The <= lets a trailing newline produce a last empty line: "a\n" gives "a" and "", two lines.
  while (from <= desc_.text.size()) {
    std::size_t nl = desc_.text.find('\n', from);
    if (nl == std::string::npos) nl = desc_.text.size();
    std::string para = desc_.text.substr(from, nl - from);
    // Text with CRLF line ends would otherwise carry a '\r' into the measured and drawn line.
    if (!para.empty() && para.back() == '\r') para.pop_back();
    if (wrap > 0 && !para.empty())
      wrapParagraph(font, para, wrap, lines_);
    else
      lines_.push_back(para);
    from = nl + 1;
  }
  lineCount_ = int(lines_.size());

  int widest = 0;
  for (const std::string& line : lines_) {
    widths_.push_back(textWidth(font, line));
    widest = std::max(widest, widths_.back());
  }
  const int skip = TTF_FontLineSkip(font), height = TTF_FontHeight(font);
  const int textW = widest + 2 * outline;
  // Full line steps between lines, but only the font height for the last: 3 lines with a skip of
  // 30, a height of 28 and an outline of 2 make 60 + 28 + 4 = 92.
  const int textH = (lineCount_ - 1) * skip + height + 2 * outline;
  const float fullW = box.width > 0 ? box.width : float(textW);
  const float fullH = box.height > 0 ? box.height : float(textH);
  setContentSize(Size(fullW, fullH));
  if (fullW > kMaxTextureSide || fullH > kMaxTextureSide) {
    // Its pixels alone would take gigabytes: say so instead of running out of memory.
    logMessage(Msg::FormatError,
               "label '%.40s': %.0fx%.0f pixels, more than %d on a side; not drawn",
               desc_.text.c_str(), double(fullW), double(fullH), kMaxTextureSide);
    texture_ = nullptr;
    return;
  }
  // Text of empty lines alone has no pixels, yet the content size set above still reserves its
  // space.
  if (int(fullW) <= 0 || int(fullH) <= 0 || widest <= 0) {
    texture_ = nullptr;
    return;
  }
  // Rasterising the glyphs is most of a label's cost and only a drawing needs it: it waits for
  // the first draw or getTexture(), so text that changes between two frames is painted once.
  paintPending_ = true;
}

// Limited to 1 to 4, so a texture is never coarser than the layout.
void Label::setRasterScale(float scale) {
  rasterScale = std::clamp(scale, 1.0f, 4.0f);
}

float Label::getRasterScale() {
  return rasterScale;
}

// Const because reading the texture may trigger it; it changes only drawing state, not the layout.
// The flag is cleared before the font is opened, so a font that cannot be opened is not asked for
// again on every frame.
void Label::paint() const {
  if (!paintPending_) return;
  paintPending_ = false;
  const Size size = getContentSize();
  float scale = rasterScale;
  // Falls back to one pixel per unit when the scaled size would pass the limit: 1500 units at
  // scale 3 would need 4500 pixels. render() has already made sure that scale 1 fits.
  if (size.width * scale > kMaxTextureSide || size.height * scale > kMaxTextureSide) scale = 1;
  paintedScale_ = scale;
  TTF_Font* font = openFont(desc_, scale);  // the cache may have been cleared since the layout
  if (!font) {
    texture_ = nullptr;
    return;
  }
  const int outline = std::clamp(int(std::lround(desc_.outlineWidth * scale)), 0, 256);
  // The lines stay as the layout broke them; only their widths are measured in the larger font.
  std::vector<int> widths = widths_;
  // At scale 1 the widths from the layout still hold. A larger font does not grow exactly in
  // proportion, so multiplying them would put lines slightly off.
  if (scale != 1)
    for (std::size_t i = 0; i < lines_.size(); ++i) widths[i] = textWidth(font, lines_[i]);
  int widest = 0;
  for (int w : widths) widest = std::max(widest, w);
  const int skip = TTF_FontLineSkip(font), height = TTF_FontHeight(font);
  const int textW = widest + 2 * outline;
  const int textH = (lineCount_ - 1) * skip + height + 2 * outline;
  const int boxW = int(std::ceil(int(size.width) * scale)),
            boxH = int(std::ceil(int(size.height) * scale));

  // The result is negative when the text is larger than its room: centring 120 in 100 starts at
  // -10, and blendText() clips what falls outside.
  auto place = [](int room, int used, int align) {  // align: 0 start, 1 centre, 2 end
    return align == 0 ? 0 : align == 1 ? (room - used) / 2 : room - used;
  };
  const int hAlign = int(desc_.hAlign), vAlign = int(desc_.vAlign);
  // Alignment works twice: the block of lines within the box, then each line within the widest
  // one. Centred, with a box of 200, a widest line of 116 and an outline of 2, the block starts at
  // 40, and a line of 60 starts 28 further in, at 68.
  const int blockX = place(boxW, textW, hAlign), blockY = place(boxH, textH, vAlign);
  std::vector<uint8_t> pixels(std::size_t(boxW) * boxH * 4, 0);
  const SDL_Color white{255, 255, 255, 255};
  TTF_SetFontOutline(font, 0);
  for (int i = 0; i < lineCount_; ++i) {
    const std::string& line = lines_[std::size_t(i)];
    if (line.empty()) continue;
    const int x = blockX + place(widest, widths[std::size_t(i)], hAlign);
    const int y = blockY + i * skip;
    // The outlined glyphs go down first and the plain ones on top, shifted by the outline width so
    // that both share a centre. The outline is reset after each line, since the font is shared and
    // measuring expects it at 0.
    if (outline > 0) {
      // Rendered with an outline, the glyphs grow by the width on every side.
      TTF_SetFontOutline(font, outline);
      blendText(TTF_RenderUTF8_Blended(font, line.c_str(), white), pixels, boxW, boxH, x, y,
                desc_.outlineColor);
      TTF_SetFontOutline(font, 0);
    }
    blendText(TTF_RenderUTF8_Blended(font, line.c_str(), white), pixels, boxW, boxH, x + outline,
              y + outline, desc_.color);
  }
  // Text that changes without changing size, such as a counter, reuses its texture instead of
  // creating a new one.
  if (texture_ && texture_->getPixelsWide() == boxW && texture_->getPixelsHigh() == boxH)
    texture_->updatePixels(pixels.data());
  else
    texture_ = engine::create<Texture>(boxW, boxH, pixels.data());
}

void Label::draw(Renderer& renderer, const AffineTransform& t) {
  if (getDisplayedOpacity() == 0) return;
  if (texture_ && paintedScale_ != rasterScale) paintPending_ = true;
  paint();
  if (!texture_) return;
  const Size s = getContentSize();
  const Color4B color = tinted(getDisplayedColor(), getDisplayedOpacity());
  // Row 0 of the pixels is the top of the text while local y grows upwards, so v is 1 at y = 0 and
  // 0 at the full height. The quad uses the content size, so a denser texture covers the same
  // area.
  const Vertex quad[4] = {{t.apply(Vec2(0, 0)), {0, 1}, color},
                          {t.apply(Vec2(s.width, 0)), {1, 1}, color},
                          {t.apply(Vec2(0, s.height)), {0, 0}, color},
                          {t.apply(Vec2(s.width, s.height)), {1, 0}, color}};
  renderer.drawQuad(texture_.get(), quad, BlendMode::Normal);
}

// ---- LabelAtlas -----------------------------------------------------------------------------

LabelAtlas::LabelAtlas() {
  setAnchorPoint({0.5f, 0.5f});
}

LabelAtlas::~LabelAtlas() = default;

bool LabelAtlas::init(const std::string& text, const std::string& charMapFile, int itemWidth,
                      int itemHeight, int startChar) {
  itemWidth_ = itemWidth;
  itemHeight_ = itemHeight;
  startChar_ = startChar;
  texture_ = TextureCache::getInstance().addImage(charMapFile);  // reports a missing image
  // A cell must be at least one pixel and fit the image, which gives draw() at least one column
  // and one row and keeps it from dividing by zero. The label still gets its text and size without
  // a texture; it just draws nothing.
  if (texture_ && (itemWidth <= 0 || itemHeight <= 0 || itemWidth > texture_->getPixelsWide() ||
                   itemHeight > texture_->getPixelsHigh())) {
    logMessage(Msg::FormatError, "'%s': digit atlas cells of %dx%d do not fit a %dx%d image",
               charMapFile.c_str(), itemWidth, itemHeight, texture_->getPixelsWide(),
               texture_->getPixelsHigh());
    texture_ = nullptr;
  }
  text_ = text;
  layout();
  return true;
}

void LabelAtlas::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  layout();
}

void LabelAtlas::layout() {
  codes_.clear();
  // Decoded once per change, so drawing need not go through the UTF-8 again.
  for (const Char& c : decodeUtf8(text_)) codes_.push_back(c.code);
  const float w = float(std::max(itemWidth_, 0)), h = float(std::max(itemHeight_, 0));
  setContentSize(Size(w * float(codes_.size()), codes_.empty() ? 0 : h));
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& t) {
  if (!texture_ || codes_.empty() || getDisplayedOpacity() == 0) return;
  const int tw = texture_->getPixelsWide(), th = texture_->getPixelsHigh();
  // Only whole cells count; a strip left over at the right or bottom of the image is ignored.
  const int columns = tw / itemWidth_, cells = columns * (th / itemHeight_);
  const Color4B color = tinted(getDisplayedColor(), getDisplayedOpacity());
  const float w = float(itemWidth_), h = float(itemHeight_);
  std::vector<Vertex>& vertices = vertices_;
  std::vector<int>& indices = indices_;
  vertices.clear();
  indices.clear();
  for (std::size_t i = 0; i < codes_.size(); ++i) {
    // Made signed before subtracting, so characters before the first cell come out negative and
    // are skipped. With startChar 48 and 4 columns, '7' (55) is index 7: column 3, row 1.
    const long index = long(codes_[i]) - startChar_;
    if (index < 0 || index >= cells) continue;
    const int col = int(index % columns), row = int(index / columns);
    const float u0 = float(col * itemWidth_) / float(tw),
                u1 = float((col + 1) * itemWidth_) / float(tw);
    const float v0 = float(row * itemHeight_) / float(th),
                v1 = float((row + 1) * itemHeight_) / float(th);
    // Placed by position in the text, not by quads made, so a character without a cell leaves a
    // gap. This agrees with layout(), which counts it in the width.
    const float x0 = w * float(i), x1 = x0 + w;
    pushQuadIndices(indices, int(vertices.size()));
    vertices.push_back({t.apply(Vec2(x0, 0)), {u0, v1}, color});
    vertices.push_back({t.apply(Vec2(x1, 0)), {u1, v1}, color});
    vertices.push_back({t.apply(Vec2(x0, h)), {u0, v0}, color});
    vertices.push_back({t.apply(Vec2(x1, h)), {u1, v0}, color});
  }
  if (!indices.empty())
    renderer.drawTriangles(texture_.get(), vertices.data(), int(vertices.size()), indices.data(),
                           int(indices.size()), BlendMode::Normal);
}

// ---- LabelBMFont ----------------------------------------------------------------------------

struct LabelBMFont::Font {
  // Position and size are in page pixels, measured from the top left of the image; the offsets and
  // the advance place the glyph relative to the pen.
  struct Glyph {
    int x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0;
  };
  int lineHeight = 0, base = 0;
  RefPtr<Texture> page;
  std::unordered_map<uint32_t, Glyph> glyphs;
  // Extra advance between two characters, keyed by (left, right); the order matters.
  std::map<std::pair<uint32_t, uint32_t>, int> kerning;
};

namespace {

struct FntCache {
  // Holds shared pointers, so clearing the cache does not destroy a font that a label still holds.
  std::unordered_map<std::string, std::shared_ptr<const LabelBMFont::Font>> fonts;  // by name
  std::unordered_set<std::string> failed;
  static FntCache& instance() {
    static FntCache cache;
    return cache;
  }
};

// One line of a .fnt file: a tag and key=value pairs (values optionally in double quotes).
bool splitFntLine(const std::string& line, std::string& tag,
                  std::unordered_map<std::string, std::string>& fields, std::string& error) {
  // An empty line yields an empty tag and no fields, and succeeds. A key given twice keeps its
  // last value. On failure only `error` is meaningful, because `fields` may be half filled.
  fields.clear();
  std::size_t i = 0;
  auto skipSpace = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
  };
  skipSpace();
  const std::size_t tagStart = i;
  while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
  tag = line.substr(tagStart, i - tagStart);
  while (true) {
    skipSpace();
    if (i >= line.size()) return true;
    const std::size_t keyStart = i;
    while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
    const std::string key = line.substr(keyStart, i - keyStart);
    if (i >= line.size() || line[i] != '=') {
      error = "'" + key + "' has no value";
      return false;
    }
    ++i;
    std::string value;
    // Quotes let a value contain spaces, as file names may; without them it ends at the next
    // blank. The quotes themselves are dropped.
    if (i < line.size() && line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string::npos) {
        error = "unterminated quote after '" + key + "='";
        return false;
      }
      value = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      const std::size_t valueStart = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
      value = line.substr(valueStart, i - valueStart);
    }
    fields[key] = value;
  }
}

std::shared_ptr<const LabelBMFont::Font> loadFnt(const std::string& name) {
  FntCache& cache = FntCache::instance();
  // Keyed by the resolved path, so two spellings of one file share the font.
  const std::string resolved = FileUtils::getInstance().findFullPath(name);
  // A file that is not found has no path, so its failure is remembered under the name as given.
  const std::string& key = resolved.empty() ? name : resolved;
  if (auto hit = cache.fonts.find(key); hit != cache.fonts.end()) return hit->second;
  if (cache.failed.count(key)) return nullptr;
  auto fail = [&](Msg id, int lineNo, const std::string& what) {
    cache.failed.insert(key);
    if (lineNo > 0)
      logMessage(id, "'%s' line %d: %s", name.c_str(), lineNo, what.c_str());
    else
      logMessage(id, "'%s': %s", name.c_str(), what.c_str());
    return nullptr;
  };
  FileUtils& files = FileUtils::getInstance();
  std::string text;
  if (!files.getContents(name, text)) {  // reported by FileUtils
    cache.failed.insert(key);
    return nullptr;
  }
  auto font = std::make_shared<LabelBMFont::Font>();
  std::string pageFile;
  bool haveCommon = false;
  // Glyph bounds can be checked only once the page image is loaded, after the whole file has been
  // read. Until then each glyph waits with its line number for the message; glyphCodes runs
  // parallel to it.
  std::vector<std::pair<int, LabelBMFont::Font::Glyph>> glyphLines;  // (line, glyph) for checks
  std::vector<uint32_t> glyphCodes;
  std::unordered_map<std::string, std::string> fields;
  std::string tag, error;
  int lineNo = 0;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t nl = text.find('\n', from);
    if (nl == std::string::npos) nl = text.size();
    const std::string line = text.substr(from, nl - from);
    from = nl + 1;
    ++lineNo;
    if (!splitFntLine(line, tag, fields, error)) return fail(Msg::ParseError, lineNo, error);
    // Reads an integer field; false (with `error` set) when present but not a number, or absent
    // and required.
    auto number = [&](const char* key, int& out, bool required) {
      auto it = fields.find(key);
      if (it == fields.end()) {
        if (required) error = std::string("'") + key + "' is missing";
        return !required;
      }
      char* end = nullptr;
      const long v = std::strtol(it->second.c_str(), &end, 10);
      // *end catches trailing text such as "12px", and the empty check catches a value with no
      // digits at all. The range limit also rejects what strtol() saturates, and keeps sums such
      // as x + width far from overflowing an int.
      if (it->second.empty() || *end != '\0' || v < -1000000 || v > 1000000) {
        error = std::string("'") + key + "' is not a number: '" + it->second + "'";
        return false;
      }
      out = int(v);
      return true;
    };
    if (tag == "common") {
      if (!number("lineHeight", font->lineHeight, true) || !number("base", font->base, false))
        return fail(Msg::ParseError, lineNo, error);
      if (font->lineHeight <= 0)
        return fail(Msg::FormatError, lineNo, "lineHeight must be positive");
      haveCommon = true;
    } else if (tag == "page") {
      int id = 0;
      if (!number("id", id, true)) return fail(Msg::ParseError, lineNo, error);
      // The font keeps a single texture and draws with a single call, so a second page has nowhere
      // to go.
      if (id != 0) return fail(Msg::FormatError, lineNo, "only page 0 is supported");
      auto it = fields.find("file");
      if (it == fields.end() || it->second.empty())
        return fail(Msg::FormatError, lineNo, "the page names no file");
      pageFile = it->second;
    } else if (tag == "char") {
      int id = 0;
      LabelBMFont::Font::Glyph g;
      if (!number("id", id, true) || !number("x", g.x, true) || !number("y", g.y, true) ||
          !number("width", g.width, true) || !number("height", g.height, true) ||
          !number("xoffset", g.xoffset, false) || !number("yoffset", g.yoffset, false) ||
          !number("xadvance", g.xadvance, true))
        return fail(Msg::ParseError, lineNo, error);
      if (id < 0 || g.width < 0 || g.height < 0 || g.x < 0 || g.y < 0)
        return fail(Msg::FormatError, lineNo, "negative glyph id, position or size");
      glyphLines.push_back({lineNo, g});
      glyphCodes.push_back(uint32_t(id));
    } else if (tag == "kerning") {
      int first = 0, second = 0, amount = 0;
      if (!number("first", first, true) || !number("second", second, true) ||
          !number("amount", amount, true))
        return fail(Msg::ParseError, lineNo, error);
      font->kerning[{uint32_t(first), uint32_t(second)}] = amount;
    }
    // Other lines (info, chars, kernings, blank) carry nothing the label needs.
  }
  if (!haveCommon) return fail(Msg::FormatError, 0, "no 'common' line with lineHeight");
  if (pageFile.empty()) return fail(Msg::FormatError, 0, "no 'page id=0 file=...' line");
  const std::string fullPath = files.fullPathForFilename(name);
  // The image is looked for next to the .fnt file, not relative to the resource root.
  font->page = TextureCache::getInstance().addImage(FileUtils::directoryOf(fullPath) + pageFile);
  if (!font->page)
    return fail(Msg::FormatError, 0, "page image '" + pageFile + "' cannot be loaded");
  const int pw = font->page->getPixelsWide(), ph = font->page->getPixelsHigh();
  for (std::size_t i = 0; i < glyphLines.size(); ++i) {
    const auto& [at, g] = glyphLines[i];
    if (g.x + g.width > pw || g.y + g.height > ph)
      return fail(Msg::FormatError, at,
                  "glyph lies outside the " + std::to_string(pw) + "x" + std::to_string(ph) +
                      " page image");
    // Runs in file order, so of two lines with the same id the later one wins.
    font->glyphs[glyphCodes[i]] = g;
  }
  // Stored only after every check has passed, so a half-read font never reaches the cache.
  cache.fonts[key] = font;
  return font;
}

}  // namespace

LabelBMFont::LabelBMFont() {
  setAnchorPoint({0.5f, 0.5f});
}

LabelBMFont::~LabelBMFont() = default;

bool LabelBMFont::init(const std::string& text, const std::string& fntFile) {
  font_ = loadFnt(fntFile);
  text_ = text;
  layout();
  return true;
}

void LabelBMFont::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  layout();
}

// Also forgets the failures, so a file that has since appeared or been corrected can be loaded.
void LabelBMFont::clearFontCache() {
  FntCache::instance().fonts.clear();
  FntCache::instance().failed.clear();
}

// Builds the quads in local space, with the pen moving right and the lines going down from the
// top. draw() only transforms them, so this runs when the text changes and not per frame.
void LabelBMFont::layout() {
  quads_.clear();
  indices_.clear();
  if (!font_ || text_.empty()) {
    setContentSize({});
    return;
  }
  const Font& f = *font_;
  const std::vector<Char> chars = decodeUtf8(text_);
  int lines = 1;
  for (const Char& c : chars) lines += c.code == '\n';
  // The number of lines is needed before any glyph is placed, since y grows upwards and the first
  // line starts at the full height.
  const float height = float(lines * f.lineHeight);
  const float pw = float(f.page->getPixelsWide()), ph = float(f.page->getPixelsHigh());
  float pen = 0, widest = 0, top = height;
  uint32_t previous = 0;
  for (const Char& c : chars) {
    if (c.code == '\n') {
      widest = std::max(widest, pen);
      pen = 0;
      top -= float(f.lineHeight);
      previous = 0;
      continue;
    }
    auto it = f.glyphs.find(c.code);
    // A character the font lacks takes no room and leaves `previous` alone, so its neighbours are
    // kerned as if they were adjacent.
    if (it == f.glyphs.end()) continue;
    const Font::Glyph& g = it->second;
    // Zero marks the start of a line, where there is no left neighbour. Kerning moves the pen
    // itself and so shifts the rest of the line: after an advance of 20, a kerning of -2 puts the
    // next glyph at 18.
    if (previous) {
      auto k = f.kerning.find({previous, c.code});
      if (k != f.kerning.end()) pen += float(k->second);
    }
    previous = c.code;
    // A glyph without area, typically the space, makes no quad but still advances the pen.
    if (g.width > 0 && g.height > 0) {
      const float x0 = pen + float(g.xoffset), x1 = x0 + float(g.width);
      // yoffset counts down from the top of the line: with a top of 64, an offset of 4 and a
      // height of 20, the glyph spans y 40 to 60.
      const float y1 = top - float(g.yoffset), y0 = y1 - float(g.height);
      const float u0 = float(g.x) / pw, u1 = float(g.x + g.width) / pw;
      const float v0 = float(g.y) / ph, v1 = float(g.y + g.height) / ph;
      const Color4B white{255, 255, 255, 255};
      pushQuadIndices(indices_, int(quads_.size()));
      quads_.push_back({{x0, y0}, {u0, v1}, white});
      quads_.push_back({{x1, y0}, {u1, v1}, white});
      quads_.push_back({{x0, y1}, {u0, v0}, white});
      quads_.push_back({{x1, y1}, {u1, v0}, white});
    }
    pen += float(g.xadvance);
  }
  // The last line has no newline to record its width, so it is counted here.
  widest = std::max(widest, pen);
  setContentSize(Size(widest, height));
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& t) {
  if (!font_ || quads_.empty() || getDisplayedOpacity() == 0) return;
  const Color4B color = tinted(getDisplayedColor(), getDisplayedOpacity());
  std::vector<Vertex>& vertices = vertices_;
  // Works on a copy so that quads_ stays in local space; transforming it in place would pile one
  // frame's transform on the next. The indices refer to positions in the list and are reused
  // unchanged.
  vertices.assign(quads_.begin(), quads_.end());
  for (Vertex& v : vertices) {
    v.position = t.apply(v.position);
    v.color = color;
  }
  renderer.drawTriangles(font_->page.get(), vertices.data(), int(vertices.size()), indices_.data(),
                         int(indices_.size()), BlendMode::Normal);
}

}  // namespace engine
