// The SDL2_mixer functions the sound backend calls, reached through one table.
//
// SDL2_mixer brings fourteen more shared libraries (MP3, Ogg, FLAC, Opus, MIDI and MOD decoders
// and what they need); loading them took about 4 ms of every start. On the desktop the library is
// therefore opened the first time sound is wanted, so a run without sound (headless, the tests)
// never loads it. The browser build links SDL2_mixer and fills the table directly.
//
//   std::string why;
//   const MixerLibrary* mix = openMixerLibrary(&why);    // null: `why` names what is missing
//   if (mix) mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024);
//   if (const MixerLibrary* open = loadedMixerLibrary()) open->MasterVolume(0);
//
// The table lives until the process ends (the library is never closed: its audio thread may
// still be winding down). Both functions are safe from any thread: the sound device opens on a
// thread of its own while the game starts.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace engine {

// Every function of SDL2_mixer the engine and the host call: name in the table, then the
// library's own name.
#define STORMCIRCUIT_MIXER_FUNCTIONS(X)     \
  X(Init, Mix_Init)                         \
  X(Quit, Mix_Quit)                         \
  X(OpenAudio, Mix_OpenAudio)               \
  X(CloseAudio, Mix_CloseAudio)             \
  X(AllocateChannels, Mix_AllocateChannels) \
  X(ChannelFinished, Mix_ChannelFinished)   \
  X(Volume, Mix_Volume)                     \
  X(VolumeMusic, Mix_VolumeMusic)           \
  X(MasterVolume, Mix_MasterVolume)         \
  X(SetPanning, Mix_SetPanning)             \
  X(LoadWAV_RW, Mix_LoadWAV_RW)             \
  X(LoadMUS_RW, Mix_LoadMUS_RW)             \
  X(FreeChunk, Mix_FreeChunk)               \
  X(FreeMusic, Mix_FreeMusic)               \
  X(PlayChannel, Mix_PlayChannel)           \
  X(PlayMusic, Mix_PlayMusic)               \
  X(HaltChannel, Mix_HaltChannel)           \
  X(HaltMusic, Mix_HaltMusic)               \
  X(Pause, Mix_Pause)                       \
  X(Resume, Mix_Resume)                     \
  X(PauseMusic, Mix_PauseMusic)             \
  X(ResumeMusic, Mix_ResumeMusic)           \
  X(Playing, Mix_Playing)

struct MixerLibrary {
#define STORMCIRCUIT_MIXER_FIELD(field, function) decltype(&::function) field = nullptr;
  STORMCIRCUIT_MIXER_FUNCTIONS(STORMCIRCUIT_MIXER_FIELD)
#undef STORMCIRCUIT_MIXER_FIELD
};

// Opens SDL2_mixer on the first call; later calls give the same answer. Null when the library or
// one of its functions cannot be found, with `why` saying which.
const MixerLibrary* openMixerLibrary(std::string* why);
// The table when the library is already open, else null (nothing is loaded).
const MixerLibrary* loadedMixerLibrary();

}  // namespace engine
