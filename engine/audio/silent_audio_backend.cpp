// The silent backend: plays nothing, records every call when asked. A looping effect counts as playing until
// it is stopped; a one-shot effect is over as soon as it starts. Files are still looked up, so a
// missing sound is reported exactly as with a device.
#include <unordered_set>

#include "engine/audio/audio_backend.h"

namespace engine {
namespace {

class SilentBackend : public AudioEngine::Backend {
 public:
  bool isSilent() const override { return true; }

  void preload(const std::string& file) override {
    record({.op = "preload", .file = file});
    resolve(file);
  }

  bool play(int id, const std::string& file, bool loop, float pitch, float pan,
            float gain) override {
    bool found = !resolve(file).empty();
    record({.op = "play",
            .file = file,
            .id = found ? id : -1,
            .loop = loop,
            .value = gain,
            .pitch = pitch,
            .pan = pan});
    if (found && loop) looping_.insert(id);
    return found;
  }

  void stop(int id) override {
    record({.op = "stop", .id = id});
    looping_.erase(id);
  }
  void pause(int id) override { record({.op = "pause", .id = id}); }
  void resume(int id) override { record({.op = "resume", .id = id}); }
  void stopAll() override {
    record({.op = "stopAll"});
    looping_.clear();
  }
  bool isPlaying(int id) override { return looping_.count(id) != 0; }

  void playMusic(const std::string& file, bool loop) override {
    record({.op = "bgPlay", .file = file, .loop = loop});
    resolve(file);
  }
  void pauseMusic() override { record({.op = "bgPause"}); }
  void resumeMusic() override { record({.op = "bgResume"}); }
  void stopMusic(bool releaseData) override { record({.op = "bgStop", .release = releaseData}); }

  void effectsVolumeChanged() override { record({.op = "effectsVolume", .value = effectsVolume}); }
  void musicVolumeChanged() override { record({.op = "bgVolume", .value = musicVolume}); }

 private:
  void record(AudioCall call) {
    if (recordCalls) calls.push_back(std::move(call));
  }

  std::unordered_set<int> looping_;
};

}  // namespace

std::unique_ptr<AudioEngine::Backend> makeSilentAudioBackend() {
  return std::make_unique<SilentBackend>();
}

}  // namespace engine
