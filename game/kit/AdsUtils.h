// AdsUtils: the game's calls into the host application (advertisements, links, back key).
//
// Each call looks its static method up on the host class by name and signature; a failed lookup
// does nothing. The host answers through the exported callbacks of HostCallbacks.h.
#pragma once

#include "engine/base/ref.h"

namespace game {

// The host class the methods are looked up on.
inline constexpr const char* kHostClass = "org/stormcircuit/AppActivity";

class AdsUtils : public engine::Ref {
 public:
  static AdsUtils* adsUtils;
  static AdsUtils* getInstance();
  static void destroyInstance();

  // An interstitial on every fifth call, when ads are on.
  void showIns();
  // An interstitial every time.
  void showInstl();
  void showVideoAds();
  void gotoApp1();
  void gotoApp2();
  void setIsShowExitDialog(int flag);
  int getInsCounter() const { return insCounter_; }
  // A replay starts its match with the count the recording had.
  void setInsCounter(int count) { insCounter_ = count; }

 private:
  int insCounter_ = 0;
};

}  // namespace game
