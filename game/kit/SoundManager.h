// SoundManager: the game's sound effects and the per-screen music-track bookkeeping.
//
// One profile flag rules: with music off no effect is played, stopped, paused or resumed. The game
// names no music file, so the background channel is never filled; the track operations record the
// wanted track and pause, resume or stop that channel. The music and effects volumes are the
// player's settings (Settings), applied when the manager is made and whenever they change.
#pragma once

#include "engine/base/ref.h"

namespace game {

class SoundManager : public engine::Ref {
 public:
  static SoundManager* soundManager;
  static SoundManager* getInstance();
  static void destroyInstance();

  void loadSound();
  // Gives the audio engine the settings' music and effects volumes (percent / 100).
  void applyVolumes();
  // The effect's id, or -1 when music is off.
  int playEffectMusic(const char* file, bool loop);
  void playBtnClickAudio();
  void stopEffectMusic(int id);
  void pauseEffectMusic(int id);
  void playGameBgMusic(int track);
  void resumeGameBgMusic();
  void pauseGameBgMusic();

  bool isMusicStarted() const { return musicStarted_; }
  int getCurrentTrack() const { return currentTrack_; }

 private:
  bool musicStarted_ = false;
  int currentTrack_ = 0;
};

}  // namespace game
