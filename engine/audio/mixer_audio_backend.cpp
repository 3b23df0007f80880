// The SDL2_mixer backend. Effects are decoded once per file into a Mix_Chunk and played on a
// mixer channel of their own; music streams through Mix_Music from a copy of the file in memory.
//
// SDL_mixer reports a finished channel from its audio thread (or from inside Mix_HaltChannel).
// The callback only queues the channel number under a lock; the game thread drains that queue
// before every call and forgets the ids whose channel has gone quiet. A channel is reused only
// after its previous effect was forgotten, so a late report can never end a newer effect.
#include <SDL.h>

#include <cmath>
#include <mutex>
#include <unordered_map>

#include "engine/audio/audio_backend.h"
#include "engine/audio/mixer_library.h"
#include "engine/base/log.h"
#include "engine/resources/file_utils.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChunkFrames = 1024;
constexpr int kFirstChannels = 32;
constexpr int kChannelStep = 16;
constexpr int kMaxChannels = 256;

// Filled by SDL_mixer on its audio thread, drained by MixerBackend::collectFinished(). Never
// destroyed: should a device outlive main() after all, its thread must not meet freed globals.
struct FinishedChannels {
  std::mutex mutex;
  std::vector<int> channels;
};
FinishedChannels& finished() {
  static auto* list = new FinishedChannels;
  return *list;
}

void onChannelFinished(int channel) {
  FinishedChannels& f = finished();
  std::lock_guard<std::mutex> lock(f.mutex);
  f.channels.push_back(channel);
}

// The backend exists only once the library is open.
const MixerLibrary& mix() {
  return *loadedMixerLibrary();
}

int mixVolume(float factor) {
  return static_cast<int>(std::lround(factor * MIX_MAX_VOLUME));
}

class MixerBackend : public AudioEngine::Backend {
 public:
  MixerBackend() : channels_(kFirstChannels) {
    mix().AllocateChannels(kFirstChannels);
    mix().ChannelFinished(onChannelFinished);
    mix().VolumeMusic(mixVolume(musicVolume));
  }

  ~MixerBackend() override {
    mix().HaltChannel(-1);
    mix().HaltMusic();
    mix().ChannelFinished(nullptr);
    if (music_) mix().FreeMusic(music_);
    for (auto& [file, chunk] : chunks_)
      if (chunk) mix().FreeChunk(chunk);
    mix().CloseAudio();
    mix().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard<std::mutex> lock(finished().mutex);
    finished().channels.clear();
  }

  bool isSilent() const override { return false; }

  void preload(const std::string& file) override { chunk(file); }

  bool play(int id, const std::string& file, bool loop, float pitch, float pan,
            float gain) override {
    collectFinished();
    Mix_Chunk* sound = chunk(file);
    if (!sound) return false;
    int c = freeChannel();
    if (c < 0) return false;
    if (pitch != 1.0f && !pitchReported_) {
      pitchReported_ = true;
      logMessage(
          Msg::BackendFeature,
          "SDL2_mixer cannot change pitch: '%s' (pitch %g) and later effects play at pitch 1",
          file.c_str(), pitch);
    }
    mix().Volume(c, mixVolume(gain * effectsVolume));
    // 255/255 also removes the panning a former effect left on this channel.
    Uint8 left = static_cast<Uint8>(std::lround(255 * (pan > 0 ? 1 - pan : 1)));
    Uint8 right = static_cast<Uint8>(std::lround(255 * (pan < 0 ? 1 + pan : 1)));
    mix().SetPanning(c, left, right);
    if (mix().PlayChannel(c, sound, loop ? -1 : 0) < 0) {
      reportLoadFailure(file, std::string("the mixer refused it: ") + Mix_GetError());
      return false;
    }
    channels_[c] = {id, gain};
    channelOf_[id] = c;
    return true;
  }

  void stop(int id) override {
    int c = channelOf(id);
    if (c < 0) return;
    mix().HaltChannel(c);
    forget(c);
  }

  void pause(int id) override {
    if (int c = channelOf(id); c >= 0) mix().Pause(c);
  }

  void resume(int id) override {
    if (int c = channelOf(id); c >= 0) mix().Resume(c);
  }

  void stopAll() override {
    mix().HaltChannel(-1);
    for (std::size_t c = 0; c < channels_.size(); ++c) channels_[c] = {};
    channelOf_.clear();
  }

  bool isPlaying(int id) override { return channelOf(id) >= 0; }

  void playMusic(const std::string& file, bool loop) override {
    if (!music_ || musicFile_ != file) {
      releaseMusic();
      if (!loadMusic(file)) return;
    }
    mix().VolumeMusic(mixVolume(musicVolume));
    if (mix().PlayMusic(music_, loop ? -1 : 1) != 0)
      reportLoadFailure(file, std::string("the mixer refused it: ") + Mix_GetError());
  }

  void pauseMusic() override { mix().PauseMusic(); }
  void resumeMusic() override { mix().ResumeMusic(); }

  void stopMusic(bool releaseData) override {
    mix().HaltMusic();
    if (releaseData) releaseMusic();
  }

  void effectsVolumeChanged() override {
    collectFinished();
    for (std::size_t c = 0; c < channels_.size(); ++c)
      if (channels_[c].id)
        mix().Volume(static_cast<int>(c), mixVolume(channels_[c].gain * effectsVolume));
  }

  void musicVolumeChanged() override { mix().VolumeMusic(mixVolume(musicVolume)); }

 private:
  struct Channel {
    int id = 0;  // 0: free
    float gain = 1;
  };

  // Forgets the effects whose channel SDL_mixer reported as finished.
  void collectFinished() {
    std::vector<int> done;
    {
      std::lock_guard<std::mutex> lock(finished().mutex);
      done.swap(finished().channels);
    }
    for (int c : done)
      if (c >= 0 && c < static_cast<int>(channels_.size()) && channels_[c].id && !mix().Playing(c))
        forget(c);
  }

  void forget(int c) {
    channelOf_.erase(channels_[c].id);
    channels_[c] = {};
  }

  // The channel of a live effect, or -1.
  int channelOf(int id) {
    collectFinished();
    auto it = channelOf_.find(id);
    return it == channelOf_.end() ? -1 : it->second;
  }

  // A channel no effect owns; grows the mixer's channel count when all are taken.
  int freeChannel() {
    for (std::size_t c = 0; c < channels_.size(); ++c)
      if (!channels_[c].id && !mix().Playing(static_cast<int>(c))) return static_cast<int>(c);
    int have = static_cast<int>(channels_.size());
    if (have >= kMaxChannels) {
      if (!channelsReported_) {
        channelsReported_ = true;
        logMessage(Msg::BackendFeature, "all %d mixer channels are busy: effects are dropped",
                   have);
      }
      return -1;
    }
    mix().AllocateChannels(have + kChannelStep);
    channels_.resize(have + kChannelStep);
    return have;
  }

  // The decoded sound of `file`, loaded on first use; null (logged once) when it cannot be.
  Mix_Chunk* chunk(const std::string& file) {
    auto hit = chunks_.find(file);
    if (hit != chunks_.end()) return hit->second;
    Mix_Chunk* sound = nullptr;
    std::string data;
    if (readSound(file, data)) {
      sound = mix().LoadWAV_RW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1);
      if (!sound) reportDecodeFailure(file);
    }
    chunks_[file] = sound;
    return sound;
  }

  bool loadMusic(const std::string& file) {
    std::string data;
    if (!readSound(file, data)) return false;
    musicData_ = std::move(data);  // Mix_Music streams from it until freed
    music_ = mix().LoadMUS_RW(
        SDL_RWFromConstMem(musicData_.data(), static_cast<int>(musicData_.size())), 1);
    if (!music_) {
      reportDecodeFailure(file);
      musicData_.clear();
      return false;
    }
    musicFile_ = file;
    return true;
  }

  void releaseMusic() {
    if (!music_) return;
    mix().HaltMusic();
    mix().FreeMusic(music_);
    music_ = nullptr;
    musicFile_.clear();
    musicData_.clear();
  }

  bool readSound(const std::string& file, std::string& data) {
    std::string path = resolve(file);
    if (path.empty()) return false;
    if (!FileUtils::getInstance().getContents(file, data)) {
      reportLoadFailure(file, "'" + path + "' cannot be read");
      return false;
    }
    return true;
  }

  void reportDecodeFailure(const std::string& file) {
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    reportLoadFailure(file, "'" + path + "' cannot be decoded (" + Mix_GetError() + ")");
  }

  std::vector<Channel> channels_;                       // by mixer channel
  std::unordered_map<int, int> channelOf_;              // effect id -> mixer channel
  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // by file name; null when it failed
  Mix_Music* music_ = nullptr;
  std::string musicFile_;
  std::string musicData_;
  bool pitchReported_ = false;
  bool channelsReported_ = false;
};

}  // namespace

std::unique_ptr<AudioEngine::Backend> makeMixerAudioBackend(std::string* why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *why = std::string("SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  if (!openMixerLibrary(why)) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int decoders = mix().Init(MIX_INIT_MP3);
  if (mix().OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
    *why = std::string("SDL2_mixer: ") + Mix_GetError();
    mix().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  if (!(decoders & MIX_INIT_MP3))
    logMessage(Msg::BackendFeature, "SDL2_mixer has no MP3 decoder here: .mp3 sounds cannot play");
  return std::make_unique<MixerBackend>();
}

}  // namespace engine
