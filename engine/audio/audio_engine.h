// The audio engine: sound effects by id and one background-music channel.
//
// Two backends: SDL2_mixer (a real device) and a silent one that plays nothing and records every
// call (headless runs and tests). Without an audio device the silent backend takes over with one
// log line (Msg::AudioNoDevice); that is not an error.
//
//   AudioEngine& audio = AudioEngine::getInstance();
//   audio.preloadEffect("click.mp3");
//   int id = audio.playEffect("click.mp3");      // -1 when it cannot play
//   audio.stopEffect(id);
//   audio.setEffectsVolume(0.5f);
//
// File names go through FileUtils. Volumes, gain and pitch are factors (1 = as recorded), pan
// runs from -1 (left) to 1 (right). Game thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// One call as the silent backend recorded it.
struct AudioCall {
  std::string op;    // "preload", "play", "stop", "pause", "resume", "stopAll", "bgPlay",
                     // "bgPause", "bgResume", "bgStop", "effectsVolume", "bgVolume"
  std::string file;  // for preload, play and bgPlay
  int id = -1;       // effect id where one applies
  bool loop = false;
  float value = 0;   // volume for the volume calls, gain for play
};

class AudioEngine {
 public:
  static AudioEngine& getInstance();
  // Drops the backend (and its loaded sounds); the next call picks a backend again.
  static void destroyInstance();
  // Forces the silent backend (headless runs, tests).
  static void useSilentBackend();

  void preloadEffect(const std::string& file);
  int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                 float gain = 1.0f);
  void stopEffect(int id);
  void pauseEffect(int id);
  void resumeEffect(int id);
  void stopAllEffects();

  void playBackgroundMusic(const std::string& file, bool loop);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  // Stops the channel; with releaseData the loaded music is freed too.
  void stopBackgroundMusic(bool releaseData = false);

  void setEffectsVolume(float volume);
  float getEffectsVolume() const;
  void setBackgroundMusicVolume(float volume);
  float getBackgroundMusicVolume() const;

  bool isSilent() const;
  // Calls recorded by the silent backend (empty with a real device).
  const std::vector<AudioCall>& recordedCalls() const;
  void clearRecordedCalls();

  class Backend;

 private:
  AudioEngine();
  ~AudioEngine();
  std::unique_ptr<Backend> backend_;
};

}  // namespace engine
