// The audio engine: sound effects by id and one background-music channel.
//
// Two backends: SDL2_mixer (a real device) and a silent one that plays nothing (headless runs and
// tests) and, for the tests that ask, records every call. Without an audio device the silent backend takes over with one
// log line (Msg::AudioNoDevice); that is not an error.
//
//   AudioEngine& audio = AudioEngine::getInstance();
//   audio.preloadEffect("click.mp3");
//   int id = audio.playEffect("click.mp3");      // -1 when it cannot play
//   audio.stopEffect(id);
//   audio.setEffectsVolume(0.5f);
//
// File names go through FileUtils. Volumes, gain and pitch are factors (1 = as recorded), pan
// runs from -1 (left) to 1 (right); volumes, gain and pan are clamped to their ranges. A file that
// is missing or cannot be decoded is logged once (Msg::AudioLoad) and plays as -1. Ids start at 1
// and are never reused in a process; an id whose effect has ended is ignored by the calls that
// take one. Game thread only.
//
// Backend choice, made when the instance is created: the silent backend when useSilentBackend()
// was called, else SDL audio (SDL_AUDIODRIVER is honoured, "dummy" included), else silent.
// Opening a device can take a tenth of a second: openDeviceInBackground() starts it on a worker
// early, and the instance, when created, takes what the worker opened (waiting for it if need
// be). Only the opening runs there; every other call stays on the game thread.
//
// What it does not do: 3D positions, streamed effects, several music channels, pitch on the
// SDL2_mixer backend (a pitch other than 1 plays unpitched, logged once as Msg::BackendFeature).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// One call as the silent backend recorded it.
struct AudioCall {
  std::string op{};      // "preload", "play", "stop", "pause", "resume", "stopAll", "bgPlay",
                         // "bgPause", "bgResume", "bgStop", "effectsVolume", "bgVolume"
  std::string file{};    // for preload, play and bgPlay
  int id = -1;           // effect id where one applies
  bool loop = false;     // for play and bgPlay
  float value = 0;       // volume for the volume calls, gain for play
  float pitch = 1;       // for play
  float pan = 0;         // for play
  bool release = false;  // for bgStop: the loaded music was freed too
};

class AudioEngine {
 public:
  static AudioEngine& getInstance();
  // Drops the backend (and its loaded sounds) and a device opened in the background; the next
  // call picks a backend again. Also undoes useSilentBackend().
  static void destroyInstance();
  // Forces the silent backend (headless runs, tests) until destroyInstance(). A running real
  // backend is replaced at once (its effects stop; the volumes are kept).
  static void useSilentBackend();
  // From now until destroyInstance() the silent backend records every call for recordedCalls().
  // Only tests ask: the record of a long run would grow without end.
  static void recordSilentCalls();
  // Starts opening the SDL audio device on a worker thread, once, unless an instance exists or
  // the silent backend is forced. Call it before the work the opening should overlap.
  static void openDeviceInBackground();

  void preloadEffect(const std::string& file);
  int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                 float gain = 1.0f);
  void stopEffect(int id);
  void pauseEffect(int id);
  void resumeEffect(int id);
  void stopAllEffects();
  // True while the effect plays or is paused; a non-looping effect on the silent backend ends at
  // once.
  bool isEffectPlaying(int id) const;

  void playBackgroundMusic(const std::string& file, bool loop);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  // Stops the channel; with releaseData the loaded music is freed too.
  void stopBackgroundMusic(bool releaseData = false);

  // Effects volume scales every effect's gain, playing ones included. Both volumes start at 1.
  void setEffectsVolume(float volume);
  float getEffectsVolume() const;
  void setBackgroundMusicVolume(float volume);
  float getBackgroundMusicVolume() const;

  bool isSilent() const;
  // Calls recorded by the silent backend since recordSilentCalls() (empty with a real device).
  const std::vector<AudioCall>& recordedCalls() const;
  void clearRecordedCalls();

  class Backend;

 private:
  AudioEngine();
  ~AudioEngine();
  std::unique_ptr<Backend> backend_;
};

}  // namespace engine
