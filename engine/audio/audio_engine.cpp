/*
 * Keeps the single AudioEngine instance, chooses its backend and cleans up arguments before
 * passing calls on to it. The choice rests on process-wide state: a flag that forces silence, a
 * flag for recording, and a device that may still be opening on a worker. These can be set before
 * the instance exists, and its constructor reads them; destroyInstance() resets them, while the id
 * counter runs on. Volumes are stored in the backend, so replacing it means copying them.
 */
#include "engine/audio/audio_engine.h"

#include <SDL.h>

#include <algorithm>
#include <future>

#include "engine/audio/audio_backend.h"
#include "engine/base/log.h"
#include "engine/resources/file_utils.h"

namespace engine {
namespace {

AudioEngine* gInstance = nullptr;
bool gForceSilent = false;
bool gRecordCalls = false;

struct OpenedDevice {
  std::unique_ptr<AudioEngine::Backend> backend;
  std::string why;  // when there is none
};
// A device being opened by openDeviceInBackground(), until an instance takes it. On the heap
// and never destroyed at exit: a run that ends meanwhile must not wait for the worker.
std::future<OpenedDevice>* gOpening = nullptr;

// Blocks until the worker is done. gOpening must not be null; it is cleared because a future's
// result can be fetched only once.
OpenedDevice takeOpenedDevice() {
  OpenedDevice opened = gOpening->get();
  delete gOpening;
  gOpening = nullptr;
  return opened;
}
// Ids are unique for the whole process, so an id kept across destroyInstance() never names a
// newer effect.
int gNextId = 1;

// Clamps into [lo, hi]; NaN becomes `fallback`.
float clampTo(float v, float lo, float hi, float fallback) {
  // NaN is the one value unequal to itself. std::clamp would hand it back, as both of its
  // comparisons are false.
  if (!(v == v)) return fallback;
  return std::clamp(v, lo, hi);
}

std::unique_ptr<AudioEngine::Backend> pickBackend() {
  OpenedDevice opened;
  // A pending device is collected even when silence is forced, so that gOpening is cleared; the
  // unused backend is then closed when `opened` goes out of scope. If the worker failed, its
  // reason is logged below and the opening is not tried again.
  if (gOpening)
    opened = takeOpenedDevice();
  else if (!gForceSilent)
    opened.backend = makeMixerAudioBackend(&opened.why);
  if (gForceSilent) return makeSilentAudioBackend();
  // The move is spelled out because a member of a local variable is not moved implicitly on
  // return.
  if (opened.backend) return std::move(opened.backend);
  logMessage(Msg::AudioNoDevice, "no audio device (%s): sounds are silent", opened.why.c_str());
  return makeSilentAudioBackend();
}

}  // namespace

std::string AudioEngine::Backend::resolve(const std::string& file) {
  std::string path = FileUtils::getInstance().fullPathForFilename(file);
  if (path.empty()) reportLoadFailure(file, "not found");
  return path;
}

void AudioEngine::Backend::reportLoadFailure(const std::string& file, const std::string& why) {
  // insert() reports true only for a new name, so a second failure of the same file stays quiet
  // even for another reason. The set belongs to the backend, so a new one logs afresh.
  if (reported_.insert(file).second)
    logMessage(Msg::AudioLoad, "'%s' cannot be played: %s", file.c_str(), why.c_str());
}

AudioEngine& AudioEngine::getInstance() {
  if (!gInstance) gInstance = new AudioEngine();
  return *gInstance;
}

void AudioEngine::openDeviceInBackground() {
  if (gInstance || gOpening || gForceSilent) return;
  gOpening = new std::future<OpenedDevice>(std::async(std::launch::async, [] {
    OpenedDevice opened;
    opened.backend = makeMixerAudioBackend(&opened.why);
    SDL_TLSCleanup();  // SDL keeps an error text per thread that failed a call
    return opened;
  }));
}

void AudioEngine::destroyInstance() {
  // Waits for the worker; the returned device is discarded, and so closed, at the end of this
  // statement.
  if (gOpening) takeOpenedDevice();  // closed again: the next instance picks afresh
  delete gInstance;
  gInstance = nullptr;
  gForceSilent = false;
  gRecordCalls = false;
}

void AudioEngine::useSilentBackend() {
  gForceSilent = true;
  if (!gInstance || gInstance->backend_->isSilent()) return;
  // The new backend starts with default fields, so they are copied before the assignment below
  // destroys the old one. Setting them directly, without the volumeChanged calls, announces no
  // volume change.
  auto silent = makeSilentAudioBackend();
  silent->effectsVolume = gInstance->backend_->effectsVolume;
  silent->musicVolume = gInstance->backend_->musicVolume;
  silent->recordCalls = gRecordCalls;
  gInstance->backend_ = std::move(silent);
}

void AudioEngine::recordSilentCalls() {
  gRecordCalls = true;
  if (gInstance) gInstance->backend_->recordCalls = true;
}

AudioEngine::AudioEngine() : backend_(pickBackend()) {
  backend_->recordCalls = gRecordCalls;
}

// Defined here because unique_ptr needs the complete Backend to delete it, and the public header
// only declares that class.
AudioEngine::~AudioEngine() = default;

void AudioEngine::preloadEffect(const std::string& file) {
  backend_->preload(file);
}

int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                            float gain) {
  pitch = pitch > 0 ? pitch : 1.0f;  // also catches NaN
  pan = clampTo(pan, -1, 1, 0);
  gain = clampTo(gain, 0, 1, 1);
  // The id advances only on success: if 7 fails to play, the next effect that starts gets 7.
  if (!backend_->play(gNextId, file, loop, pitch, pan, gain)) return -1;
  return gNextId++;
}

void AudioEngine::stopEffect(int id) {
  backend_->stop(id);
}
void AudioEngine::pauseEffect(int id) {
  backend_->pause(id);
}
void AudioEngine::resumeEffect(int id) {
  backend_->resume(id);
}
void AudioEngine::stopAllEffects() {
  backend_->stopAll();
}
bool AudioEngine::isEffectPlaying(int id) const {
  // Turns away the -1 of a failed playEffect() before it reaches the backend.
  return id > 0 && backend_->isPlaying(id);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  backend_->playMusic(file, loop);
}
void AudioEngine::pauseBackgroundMusic() {
  backend_->pauseMusic();
}
void AudioEngine::resumeBackgroundMusic() {
  backend_->resumeMusic();
}
void AudioEngine::stopBackgroundMusic(bool releaseData) {
  backend_->stopMusic(releaseData);
}

void AudioEngine::setEffectsVolume(float volume) {
  // Stored first, since the backend reads the field when notified. 1.7 becomes 1, and NaN keeps
  // the current volume.
  backend_->effectsVolume = clampTo(volume, 0, 1, backend_->effectsVolume);
  backend_->effectsVolumeChanged();
}
float AudioEngine::getEffectsVolume() const {
  return backend_->effectsVolume;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
  backend_->musicVolume = clampTo(volume, 0, 1, backend_->musicVolume);
  backend_->musicVolumeChanged();
}
float AudioEngine::getBackgroundMusicVolume() const {
  return backend_->musicVolume;
}

bool AudioEngine::isSilent() const {
  return backend_->isSilent();
}
const std::vector<AudioCall>& AudioEngine::recordedCalls() const {
  // This refers to the backend's own list, so it must not be kept across destroyInstance() or a
  // switch to the silent backend.
  return backend_->calls;
}
void AudioEngine::clearRecordedCalls() {
  // Empties the list only; recording stays on if it was on.
  backend_->calls.clear();
}

}  // namespace engine
