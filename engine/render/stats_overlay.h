// Internal: the frame-statistics overlay's tiny built-in digit font (no font file needed).
#pragma once

#include <string>

#include "engine/math/geometry.h"

namespace engine {
class Renderer;
// Draws digits, '.', and newlines with its lower-left at `origin` (world units), on a dark backing.
void drawStatsOverlay(Renderer& renderer, const std::string& text, Vec2 origin);
}  // namespace engine
