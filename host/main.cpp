// stormcircuit: the desktop host. See host/options.h for the command line.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "engine/base/director.h"
#include "engine/bridge/host_bridge.h"
#include "engine/input/input_tap.h"
#include "engine/platform/view.h"
#include "game/app/GameApplication.h"
#include "game/kit/AdsUtils.h"
#include "game/kit/ReplayOffer.h"
#include "game/world/GameMap.h"
#include "host/app.h"
#include "host/autoplay.h"
#include "host/battle_map.h"
#include "host/build_info.h"
#include "host/desktop_window.h"
#include "host/game_start.h"
#include "host/options.h"
#include "host/pad_script.h"
#include "host/profile.h"
#include "host/replay.h"
#include "host/replay_bar.h"
#include "host/run_log.h"

int main(int argc, char** argv) {
  host::HostOptions options;
  std::string error;
  if (!host::parseHostOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "stormcircuit: %s\n%s", error.c_str(), host::hostUsage().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(host::hostUsage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("stormcircuit %s (commit %s)\n", host::kBuildVersion, host::kBuildCommit);
    return 0;
  }
  if (!options.checkMap.empty()) return host::checkMapCommand(options.checkMap, stdout);
  if (!options.map.empty() && !host::chooseBattleMap(options.map)) return 2;
  if (!host::isKnownScreen(options.screen)) {
    std::fprintf(stderr, "stormcircuit: unknown screen '%s'; the screens are: %s\n",
                 options.screen.c_str(), host::knownScreens().c_str());
    return 2;
  }
  // Before anything reads or writes the profile: a second copy must leave it untouched.
  host::Profile profile;
  std::string refusal;
  if (!host::claimProfile(options, profile, refusal)) {
    host::tellProfileInUse(options, refusal);
    return 1;
  }
  // A window run keeps its messages for the player; headless runs are tools' runs, whose callers
  // keep the output themselves.
  host::RunLog runLog;
  if (!options.headless) runLog.start(host::RunLog::defaultFolder());
  host::DesktopWindow desktop(profile.folder);
  host::GameStart game(options, profile.folder);
  host::applyEnvironmentOptions(options);
  // A replay is checked before anything starts, and plays in the frame and language it was
  // recorded in.
  host::ReplayFile replay;
  if (!options.replay.empty()) {
    if (!host::loadReplay(options.replay, replay, error)) {
      std::fprintf(stderr, "stormcircuit: %s\n", error.c_str());
      return 1;
    }
    // A match on a player's map plays on that map (loadReplay found it unchanged).
    const std::string& map = replay.header.battleMap;
    if (!map.empty() && game::GameMap::getBattleMapFile() != map && !host::chooseBattleMap(map))
      return 1;
    options.frameWidth = replay.header.frameWidth;
    options.frameHeight = replay.header.frameHeight;
    options.lang = replay.header.language;
    host::applyEnvironmentOptions(options);
  }
  game.prepare();
  std::unique_ptr<host::ReplayPlayer> player;
  std::unique_ptr<host::ReplayPace> pace;  // a replay in a window
  std::unique_ptr<host::ReplayBar> bar;    // and what it says over the match
  host::PassFunction replayPass;
  if (!options.replay.empty()) {
    player = std::make_unique<host::ReplayPlayer>(
        replay, options.replay, [&game](float seconds) { game.services().tick(seconds); });
    if (!options.headless) pace = std::make_unique<host::ReplayPace>(*player);
    replayPass = [&game, &player, &pace, &bar,
                  last = std::chrono::steady_clock::now()]() mutable {
      // The game starts as ever; the recorded match opens once the lobby shows.
      if (!player->begun() && host::ReplayPlayer::lobbyShows()) player->begin();
      engine::Director* director = engine::Director::getInstance();
      const auto now = std::chrono::steady_clock::now();
      const float real = std::chrono::duration<float>(now - last).count();
      last = now;
      if (player->begun() && !pace) {
        player->step();
      } else if (player->begun()) {
        // Made once the match opens: the game's texts are loaded by then.
        if (!bar) bar = std::make_unique<host::ReplayBar>();
        bar->show(pace->speed(), pace->paused());
        if (!pace->pass(real)) {
          // Paused, ended or between two frames: the window keeps showing the match.
          director->drawScene();
          director->getView()->present();
          std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
      } else if (director->isAnimating()) {
        director->mainLoop();
      } else {
        game.services().tick(1.0f / 60);
      }
    };
  }
  // Every match is kept unless a replay plays (--record names the file).
  std::unique_ptr<host::ReplayRecorder> recorder;
  if (options.replay.empty() && (!options.record.empty() || !profile.folder.empty()))
    recorder = std::make_unique<host::ReplayRecorder>(
        options.record, profile.folder.empty() ? "" : host::replayFolder(profile.folder),
        options.frameWidth, options.frameHeight);
  // The career screen offers the newest replay of the profile folder, in a window run.
  if (recorder && !options.headless && options.record.empty())
    recorder->setWrittenListener([](const std::string&) { game::setLastMatchWatchable(true); });
  // A try-out: a virtual controller plays the script, and the run ends with it.
  std::unique_ptr<host::PadScript> padScript;
  if (!options.padScript.empty()) {
    padScript = std::make_unique<host::PadScript>();
    if (!padScript->load(options.padScript, error)) {
      std::fprintf(stderr, "stormcircuit: %s\n", error.c_str());
      return 2;
    }
  }
  std::unique_ptr<host::Autoplay> pilot;
  if (options.autoplay) pilot = std::make_unique<host::Autoplay>(options.matches, stdout, options.pilot);
  const int status = host::runHost(
      options,
      [&game, &desktop, &pace, &options, &profile, &padScript] {
        game.start();
        if (padScript) padScript->attach();
        desktop.applySettings();
        if (!options.headless && options.replay.empty()) {
          engine::HostBridge::getInstance().registerStaticMethod(
              game::kHostClass, "watchLastMatch", "()V",
              [&profile](const engine::HostArgs&) { host::watchLastMatch(profile.folder); });
          game::setLastMatchWatchable(!host::lastReplay(profile.folder).empty());
        }
        engine::View* view = engine::Director::getInstance()->getView();
        if (pace) {
          // Only the recording plays: the window's own input steers the replay.
          engine::holdOutsideInput(true);
          view->setKeyHandler([&pace](const std::string& key, bool down) { pace->onKey(key, down); });
        } else {
          view->setKeyHandler(
              [&game](const std::string& key, bool down) { game.services().onKey(key, down); });
        }
        view->setLifeHandler([&game](bool foreground) { game.onLifeEvent(foreground); });
      },
      [&game, &pilot, &recorder, &player, &pace, &padScript] {
        if (recorder) recorder->passDone();
        game.afterFrame();
        if (padScript) {
          padScript->step();
          if (padScript->finished()) return true;
        }
        if (pace) return pace->leaving();
        if (player) return player->status() != host::ReplayPlayer::Status::Running;
        if (pilot) pilot->afterFrame();
        return game.services().quitRequested() || (pilot && pilot->finished()) ||
               game.traceFailed();
      },
      [&game, &recorder](float seconds) {
        if (recorder) recorder->noteStill(seconds);
        game.services().tick(seconds);
      },
      &desktop, replayPass);
  // A window's replay may be left before its end; a headless one must get there.
  if (player && player->status() == host::ReplayPlayer::Status::Mismatch) return 1;
  if (player && !pace && player->status() != host::ReplayPlayer::Status::Done) return 1;
  return (pilot && pilot->failed()) || (padScript && padScript->failed()) || game.traceFailed()
             ? 1
             : status;
}
