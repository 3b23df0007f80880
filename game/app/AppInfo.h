// What the game calls itself: the view name and the window title.
#pragma once

namespace game {
inline constexpr const char* kAppName = "Stormcircuit";
// The design resolution every layout is made for.
inline constexpr float kDesignWidth = 1136;
inline constexpr float kDesignHeight = 640;
}  // namespace game
