/*
 * Forwards ad and dialog requests to static methods of the host class. showIns() is gated by the
 * profile and counted, while showInstl() makes the same host call at once.
 */
#include "game/kit/AdsUtils.h"

#include "engine/bridge/host_bridge.h"
#include "game/data/DataManager.h"

namespace game {
namespace {
void callHost(const char* method) {
  engine::HostBridge::getInstance().callStaticVoidMethod(kHostClass, method);
}
}  // namespace

AdsUtils* AdsUtils::adsUtils = nullptr;

AdsUtils* AdsUtils::getInstance() {
  if (!adsUtils) adsUtils = new AdsUtils();
  return adsUtils;
}

void AdsUtils::destroyInstance() {
  if (adsUtils) adsUtils->release();
  adsUtils = nullptr;
}

void AdsUtils::showIns() {
  if (!DataManager::getInstance()->getIsHaveAds()) return;
  // The old value is tested: from a count of 0, five calls read 0, 1, 2, 3, 4, and the fifth
  // reaches the host and restarts the count. Calls made without ads are not counted.
  const int before = insCounter_++;
  if (before >= 4) {
    insCounter_ = 0;
    callHost("showInstlStatic");
  }
}

void AdsUtils::showInstl() {
  callHost("showInstlStatic");
}

void AdsUtils::showVideoAds() {
  DataManager::getInstance()->setLoadedVideoNum(-1);
  callHost("showVideoStatic");
}

void AdsUtils::gotoApp1() {
  callHost("gotoApp1");
}
void AdsUtils::gotoApp2() {
  callHost("gotoApp2");
}

void AdsUtils::setIsShowExitDialog(int flag) {
  engine::HostBridge::getInstance().callStaticVoidMethod(kHostClass, "setIsShowExitDialog", flag);
}

}  // namespace game
