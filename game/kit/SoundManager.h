// SoundManager: the game's sound effects and the per-screen music-track bookkeeping.
//
// One profile flag rules: with music off no effect is played, stopped, paused or resumed. The game
// names no music file, so the background channel is never filled; the track operations record the
// wanted track and pause, resume or stop that channel.
#pragma once

#include "engine/base/ref.h"

namespace game {

class SoundManager : public engine::Ref {
 public:
  static SoundManager* soundManager;
  static SoundManager* getInstance();
  static void destroyInstance();

  void loadSound();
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
