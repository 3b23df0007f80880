// Inside the audio engine: the interface its two backends implement. Not part of the public API;
// include engine/audio/audio_engine.h instead.
//
// AudioEngine clamps every argument (volumes and gain to [0, 1], pan to [-1, 1]) and hands out the
// effect ids, so a backend receives clean values and the id it must answer to. Game thread only,
// apart from what a backend does on its own audio thread.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/audio/audio_engine.h"

namespace engine {

class AudioEngine::Backend {
 public:
  virtual ~Backend() = default;

  virtual bool isSilent() const = 0;

  virtual void preload(const std::string& file) = 0;
  // Starts `file` under `id`; false when it cannot play (already logged).
  virtual bool play(int id, const std::string& file, bool loop, float pitch, float pan,
                    float gain) = 0;
  virtual void stop(int id) = 0;
  virtual void pause(int id) = 0;
  virtual void resume(int id) = 0;
  virtual void stopAll() = 0;
  virtual bool isPlaying(int id) = 0;

  virtual void playMusic(const std::string& file, bool loop) = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual void stopMusic(bool releaseData) = 0;

  // The new value is already in effectsVolume / musicVolume.
  virtual void effectsVolumeChanged() = 0;
  virtual void musicVolumeChanged() = 0;

  // The silent backend's record while recordCalls is set; stays empty elsewhere.
  std::vector<AudioCall> calls;
  bool recordCalls = false;
  float effectsVolume = 1;
  float musicVolume = 1;

 protected:
  // The full path of `file` through FileUtils, or "" (logged once per file) when it is nowhere.
  std::string resolve(const std::string& file);
  // Logs Msg::AudioLoad for `file` unless it was reported already.
  void reportLoadFailure(const std::string& file, const std::string& why);

 private:
  std::unordered_set<std::string> reported_;
};

std::unique_ptr<AudioEngine::Backend> makeSilentAudioBackend();
// The SDL2_mixer backend on the first audio device SDL opens; null when there is none (the
// reason goes to `why`).
std::unique_ptr<AudioEngine::Backend> makeMixerAudioBackend(std::string* why);

}  // namespace engine
