#include "game/data/Difficulty.h"

#include <cctype>

namespace game {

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
