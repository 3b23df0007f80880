/*
 * Passes the game's sound effects to the engine's audio, gated by the music switch kept in
 * DataManager. The first getInstance call builds the one instance, sets the volumes and preloads
 * the effects before handing it out. playEffectMusic returns an id that the stop and pause calls
 * take back. For background music, a started flag and a track number are kept here, and the pause
 * and resume calls go to the engine.
 */
#include "game/kit/SoundManager.h"

#include "engine/audio/audio_engine.h"
#include "game/data/DataManager.h"
#include "game/data/Settings.h"

namespace game {
namespace {

engine::AudioEngine& audio() {
  return engine::AudioEngine::getInstance();
}
bool musicOn() {
  return DataManager::getInstance()->getIsMusic();
}

// In preload order; "run.mp3" is listed twice on purpose.
constexpr const char* kPreloads[] = {
    "click.mp3",
    "opening.mp3",
    "open.mp3",
    "charge_shoot.mp3",
    "missile_shoot.mp3",
    "shot_shoot.mp3",
    "reload.mp3",
    "plane.mp3",
    "boom.mp3",
    "skydivingBegin.mp3",
    "skydivingWind.mp3",
    "skydivingToGround.mp3",
    "noticeFindGun.mp3",
    "noticeExpShow.mp3",
    "noticeGasComing.mp3",
    "noticeGasDiffusion.mp3",
    "noticeBoomComing.mp3",
    "gasAlert.mp3",
    "boomingAlert.mp3",
    "maleDeath.mp3",
    "run.mp3",
    "pick_item.mp3",
    "flash.mp3",
    "run.mp3",
    "waitSceneCutDown.mp3",
    "kill2.mp3",
    "kill3.mp3",
    "kill4.mp3",
    "kill5.mp3",
};
// The 29 entries include the second "run.mp3", so dropping that entry as a duplicate stops the
// build.
static_assert(sizeof(kPreloads) / sizeof(kPreloads[0]) == 29);

}  // namespace

SoundManager* SoundManager::soundManager = nullptr;

SoundManager* SoundManager::getInstance() {
  if (!soundManager) {
    soundManager = new SoundManager();
    soundManager->applyVolumes();
    soundManager->loadSound();
  }
  return soundManager;
}

// Clearing the pointer lets a later getInstance build a new instance, which applies the volumes
// and preloads the effects again.
void SoundManager::destroyInstance() {
  if (soundManager) soundManager->release();
  soundManager = nullptr;
}

void SoundManager::applyVolumes() {
  const Settings& settings = Settings::getInstance();
  // The cast comes before the division, so a setting of 45 gives 0.45 instead of an integer 0.
  audio().setBackgroundMusicVolume(float(settings.getMusicVolume()) / 100);
  audio().setEffectsVolume(float(settings.getEffectsVolume()) / 100);
}

void SoundManager::loadSound() {
  for (const char* file : kPreloads) audio().preloadEffect(file);
}

int SoundManager::playEffectMusic(const char* file, bool loop) {
  // With the switch off, -1 stands for no sound. The stop and pause calls ignore it, so callers
  // can hand the result back unchecked.
  if (!musicOn()) return -1;
  return audio().playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}

void SoundManager::playBtnClickAudio() {
  if (musicOn()) audio().playEffect("click.mp3", false, 1.0f, 0.0f, 1.0f);
}

void SoundManager::stopEffectMusic(int id) {
  if (id != -1 && musicOn()) audio().stopEffect(id);
}

void SoundManager::pauseEffectMusic(int id) {
  if (id != -1 && musicOn()) audio().pauseEffect(id);
}

void SoundManager::playGameBgMusic(int track) {
  if (!musicOn()) return;
  if (musicStarted_ && track == currentTrack_) return;
  if (musicStarted_)
    audio().stopBackgroundMusic(false);
  else
    musicStarted_ = true;
  currentTrack_ = track;
}

void SoundManager::resumeGameBgMusic() {
  // Once started, resuming does not look at the switch. Only the first start does, and there a
  // track number of 0 becomes 1.
  if (musicStarted_) {
    audio().resumeBackgroundMusic();
    return;
  }
  if (!musicOn()) return;
  musicStarted_ = true;
  if (currentTrack_ == 0) currentTrack_ = 1;
}

void SoundManager::pauseGameBgMusic() {
  audio().pauseBackgroundMusic();
}

}  // namespace game
