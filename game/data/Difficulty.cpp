#include "game/data/Difficulty.h"

#include <cctype>

namespace game {
namespace {

// One row per level, in the order of the enum; the columns are DifficultyTuning's fields in order.
// Standard's row holds the designed numbers.
constexpr int kAny = kAnyNumberOfBots;
// clang-format off
constexpr DifficultyTuning kTuning[] = {
    // aim    react  shot   sight of  sight in  bots on  follow  landing  landing    kill heal
    // spread -ion   pause  player    grass     player   wait    grace    clearance  player bot
    {  1.0f,  2.0f,  3.0f,  300.0f,   0.0f,     1,       8.0f,   20.0f,   900.0f,    500,   300},  // Recruit
    {  0.0f,  0.0f,  0.0f,  800.0f,   0.0f,     kAny,    1.0f,   0.0f,    0.0f,      300,   300},  // Standard
    {  0.0f,  0.0f,  0.0f,  800.0f,   150.0f,   kAny,    0.8f,   0.0f,    0.0f,      250,   400},  // Veteran
};
// clang-format on

Difficulty matchLevel = Difficulty::Standard;

}  // namespace

const DifficultyTuning& difficultyTuning(Difficulty d) {
  return kTuning[difficultyCode(d)];
}

void setMatchDifficulty(Difficulty d) {
  matchLevel = d;
}

Difficulty getMatchDifficulty() {
  return matchLevel;
}

const char* difficultyName(Difficulty d) {
  switch (d) {
    case Difficulty::Recruit:
      return "Recruit";
    case Difficulty::Standard:
      return "Standard";
    case Difficulty::Veteran:
      return "Veteran";
  }
  return "Standard";
}

const char* difficultyTextKey(Difficulty d) {
  switch (d) {
    case Difficulty::Recruit:
      return "ui_difficulty_recruit";
    case Difficulty::Standard:
      return "ui_difficulty_standard";
    case Difficulty::Veteran:
      return "ui_difficulty_veteran";
  }
  return "ui_difficulty_standard";
}

bool parseDifficulty(const std::string& name, Difficulty& out) {
  for (Difficulty d : kDifficulties) {
    const std::string wanted = difficultyName(d);
    if (wanted.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(name[i])) ==
             std::tolower(static_cast<unsigned char>(wanted[i]));
    if (same) {
      out = d;
      return true;
    }
  }
  return false;
}

int difficultyCode(Difficulty d) {
  return static_cast<int>(d);
}

Difficulty difficultyOfCode(int code) {
  for (Difficulty d : kDifficulties)
    if (difficultyCode(d) == code) return d;
  return Difficulty::Recruit;
}

}  // namespace game
