/*
 * Splits the text into lines, sizes one translucent backing box from the longest line, then paints
 * the characters over it as small untextured quads. Each set bit of a glyph becomes its own quad
 * through box(), so no font or texture is needed. The backing goes first because later quads blend
 * over earlier ones.
 */
#include "engine/render/stats_overlay.h"

#include <algorithm>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {
namespace {

// 3x5 glyphs, rows from the top, bit 2 = left column.
constexpr unsigned char kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
constexpr float kPixel = 3;

void box(Renderer& r, float x, float y, float w, float h, Color4B c) {
  Vertex q[4] = {{{x, y}, {0, 1}, c},
                 {{x + w, y}, {1, 1}, c},
                 {{x, y + h}, {0, 0}, c},
                 {{x + w, y + h}, {1, 0}, c}};
  r.drawQuad(nullptr, q, BlendMode::Normal);
}

}  // namespace

void drawStatsOverlay(Renderer& renderer, const std::string& text, Vec2 origin) {
  std::vector<std::string> lines(1);
  for (char ch : text) {
    if (ch == '\n')
      lines.emplace_back();
    else
      lines.back() += ch;
  }
  // Width counts every character, drawable or not: "12\n7.5" has a widest line of 3, giving a box
  // 3 * 12 + 3 = 39 wide and 2 * 21 = 42 high.
  std::size_t widest = 0;
  for (auto& l : lines) widest = std::max(widest, l.size());
  const float advance = 4 * kPixel, lineHeight = 7 * kPixel;
  box(renderer, origin.x, origin.y, widest * advance + kPixel, lines.size() * lineHeight,
      {0, 0, 0, 160});
  const Color4B white{255, 255, 255, 255};
  for (std::size_t li = 0; li < lines.size(); ++li) {
    // The first line is drawn at the top.
    float baseY = origin.y + (lines.size() - 1 - li) * lineHeight + kPixel;
    for (std::size_t i = 0; i < lines[li].size(); ++i) {
      char ch = lines[li][i];
      float x = origin.x + kPixel + i * advance;
      if (ch == '.') {
        box(renderer, x + kPixel, baseY, kPixel, kPixel, white);
        continue;
      }
      // Other characters draw nothing but keep their cell, so a space works as a gap.
      if (ch < '0' || ch > '9') continue;
      // Row 0 is the glyph's top, hence 4 - row with y up; a row value of 6 (binary 110) lights
      // the left and middle columns.
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
          if (kDigits[ch - '0'][row] & (4 >> col))
            box(renderer, x + col * kPixel, baseY + (4 - row) * kPixel, kPixel, kPixel, white);
    }
  }
}

}  // namespace engine
