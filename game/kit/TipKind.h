// TipKind: the kinds of the battle screen's banners (MatchEvents::showTips(type, a, b, n)).
//
// The numbers are the design's own: the type is an int in the hub's, the world's and the banner's
// interfaces, and a banner's text is the tips dictionary's "tips_<type>" (tools/data_texts.py).
// Kinds 2..6 play a notice sound; 7..9 fill the names a and b into their text; MultiKill shows the
// kill panel with a's name and n kills instead of a text.
//
//   hub->showTips(Tip::Landed, "", "", 0);
//   matchEvents().showTips(Tip::Kill, killer->getRoleName(), victim->getRoleName(), 0);
#pragma once

namespace game {

struct Tip {
  enum Kind : int {
    Jump = 1,            // the plane: pick a landing spot
    Landed = 2,          // on the ground: grab a weapon
    BoxesDropped = 3,    // a wave of supply boxes
    SafeZoneMarked = 4,  // the next safe circle is shown
    GasSpreading = 5,    // the gas closes in
    AirStrike = 6,       // a strike is coming
    GasDeath = 7,        // a lost in the gas
    StrikeDeath = 8,     // a caught in a strike
    Kill = 9,            // a knocked out b
    MultiKill = 10,      // a's kill count n, on the kill panel
  };
};

}  // namespace game
