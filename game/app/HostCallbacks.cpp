/*
 * Turns the host's video events into profile and screen updates on the game's own loop.
 */
#include "game/app/HostCallbacks.h"

#include "engine/base/director.h"
#include "engine/base/scheduler.h"
#include "game/data/DataManager.h"
#include "game/kit/SceneManager.h"

extern "C" void stormcircuit_seeSuccess(void) {
  engine::Director::getInstance()->getScheduler()->post([] {
    game::DataManager* dm = game::DataManager::getInstance();
    // The gift type is read when the task runs, not when the host called.
    dm->buySuccess(dm->getNowGiftType());
    dm->addOpenBoxTimes();
  });
}

extern "C" void stormcircuit_loadADSSuccess(int status) {
  engine::Director::getInstance()->getScheduler()->post([status] {
    // A load report matters just while at least one video is counted as loaded.
    if (status == 1 && game::DataManager::getInstance()->getLoadedVideoNum() >= 1)
      game::SceneManager::getInstance()->updateBoxBtn();
  });
}
