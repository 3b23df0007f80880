// ReplayOffer: whether the host can show the last match again, for the career screen's "Watch
// last match". A window host says so as it starts (when a replay is kept) and once it has recorded
// a match; a host that cannot play one (headless runs, the browser, a replay's own window) never
// does, so the screen leaves the button out.
//
//   game::setLastMatchWatchable(!host::lastReplay(profile).empty());   // the host
//   watch->setVisible(game::isLastMatchWatchable());                   // the screen
#pragma once

namespace game {

void setLastMatchWatchable(bool watchable);
bool isLastMatchWatchable();

}  // namespace game
