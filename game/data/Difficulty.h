// Difficulty: the three levels a match is played at, and how each one is named.
//
// Standard is the game as designed. Recruit (a new profile's level) and Veteran change only how
// the bots behave and how the match opens: each level is one row of a table of numbers that the
// rules read through matchTuning(). Standard's row holds the designed numbers (every factor 1,
// every extra 0), and the rules draw no random number where a value leaves the design as it is,
// so a Standard match is the designed match draw for draw.
//
//   Difficulty d;
//   if (parseDifficulty("veteran", d)) ...               // any case
//   label->setString(dm->getStringByName(difficultyTextKey(d)));
//   setMatchDifficulty(dm->getDifficulty());             // the prepare area, as a match begins
//   float heal = matchTuning().botKillHeal;              // the rules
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

constexpr int kAnyNumberOfBots = 1 << 30;

// How one level bends the bots and the opening. Units: seconds, radians, map units, health.
struct DifficultyTuning {
  // A bot's shot turns by a uniform angle of up to this either way.
  float botAimSpread;
  // A bot that has just taken a new target waits this long before firing at it.
  float botReaction;
  // Added to the pause after each shot of a bot.
  float botShotPause;
  // A bot sees the player only nearer than this (it sees other bots as far as it sees anyone).
  float botSightOfPlayer;
  // A bot sees the player hidden in grass nearer than this.
  float botSightIntoGrass;
  // At most this many bots have the player as their target at once (kAnyNumberOfBots: no limit).
  int botsOnPlayerAtOnce;
  // Factor on a bot's waits between two turns towards the player (larger: less often).
  float botFollowPlayerWait;
  // After landing, bots do not take the player as a target nor turn towards him for this long.
  float playerLandingGrace;
  // No bot lands nearer to the player's landing spot than this.
  float botLandingClearance;
  // Health a kill gives back to the killer: the player, or a bot.
  float playerKillHeal;
  float botKillHeal;
};

const DifficultyTuning& difficultyTuning(Difficulty d);

// The level of the match in play; Standard until a match sets it.
void setMatchDifficulty(Difficulty d);
Difficulty getMatchDifficulty();
inline const DifficultyTuning& matchTuning() {
  return difficultyTuning(getMatchDifficulty());
}

// The stored form in the profile (0, 1, 2) and back; a stored value out of range is Recruit.
int difficultyCode(Difficulty d);
Difficulty difficultyOfCode(int code);

}  // namespace game
