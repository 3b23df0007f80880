// Difficulty: the three levels a match is played at, and how each one is named.
//
// Standard is the game as designed. Recruit (a new profile's level) and Veteran change only how
// the bots behave and how the match opens.
//
//   Difficulty d;
//   if (parseDifficulty("veteran", d)) ...               // any case
//   label->setString(dm->getStringByName(difficultyTextKey(d)));
//   DataManager::getInstance()->getDifficulty();          // the level the next match plays
#pragma once

#include <string>

namespace game {

enum class Difficulty { Recruit, Standard, Veteran };

constexpr Difficulty kDifficulties[] = {Difficulty::Recruit, Difficulty::Standard,
                                        Difficulty::Veteran};

// "Recruit", "Standard", "Veteran": the level's name on the command line and in logs.
const char* difficultyName(Difficulty d);

// The key of the level's shown name in the string table ("ui_difficulty_recruit", ...).
const char* difficultyTextKey(Difficulty d);

// The level whose name is `name` in any case ("RECRUIT", "standard"). False for anything else.
bool parseDifficulty(const std::string& name, Difficulty& out);

// The stored form in the profile (0, 1, 2) and back; a stored value out of range is Recruit.
int difficultyCode(Difficulty d);
Difficulty difficultyOfCode(int code);

}  // namespace game
