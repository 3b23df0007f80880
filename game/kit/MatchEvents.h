// MatchEvents: what the battle world and its actors tell the screen that shows the match.
//
// The world (game/world) and the actors (game/actors) lie below the screens and never name them:
// whatever they have to say upwards (a role dropped out, the player's clip changed, an opened box
// offers upgrades) is one of these calls. The navigation hub implements them by passing each on
// to the battle screen that is running, or, for the clip and the pickup button, to the prepare
// area; with neither showing, a call does nothing. The names are the battle screen's own.
//
//   matchEvents().updateSurvivalNum(rolesLeft);
//   matchEvents().showTips(Tip::Kill, killer->getRoleName(), victim->getRoleName(), 0);
//
// A test that watches what the world says routes the calls to a receiver of its own with
// setMatchEvents, and back to the hub with setMatchEvents(nullptr). Main thread only.
#pragma once

#include <string>
#include <vector>

namespace game {

class ItemSprite;
struct AttData;
struct PlayerDeath;

class MatchEvents {
 public:
  virtual ~MatchEvents() = default;

  // ---- Roles leaving the match ----------------------------------------------------------------
  // A bot dropped out; count roles remain, the player among them.
  virtual void updateSurvivalNum(int count) = 0;
  // The leaderboard changed: a role died, a killer's count grew.
  virtual void updateRank() = 0;
  // What knocked the player out; told just before gameOver(false).
  virtual void notePlayerDeath(const PlayerDeath& death) = 0;
  // The match is over for the player: won as the last one standing, or lost.
  virtual void gameOver(bool won) = 0;
  // A battle banner of a Tip kind (game/kit/TipKind.h), with its names a, b and count n.
  virtual void showTips(int type, const std::string& a, const std::string& b, int n) = 0;

  // ---- The player's panel ---------------------------------------------------------------------
  // The player's clip or spare ammunition changed (a shot, a reload, a weapon picked up).
  virtual void refushClipNum() = 0;
  // A role (the player or a bot) took an attribute pickup of kind attType (1 damage, 2 defence,
  // 3 speed, 4 critical chance); the panel shows the player's level of that kind.
  virtual void updateAttPanel(int attType) = 0;
  // The player stands by a pickup: item is the nearest one (retained by the world, not by the
  // receiver). hidePickupBtn: by none any more.
  virtual void showPickupBtn(ItemSprite* item) = 0;
  virtual void hidePickupBtn() = 0;
  // A box the player opened offers these upgrades (game/world/UpgradeOffer.h); never empty.
  virtual void showUpgrade(const std::vector<AttData>& offers) = 0;
};

// The receiver of the world's calls: the one routed by setMatchEvents, else the hub.
MatchEvents& matchEvents();
// Routes the world's calls to events (not owned; it must outlive the routing); null: to the hub.
void setMatchEvents(MatchEvents* events);

}  // namespace game
