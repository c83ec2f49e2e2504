#pragma once
// SDL_mixer, loaded when the sound device first opens instead of at process start: it brings its
// decoders and synthesiser (FluidSynth, with GLib, JACK and more) whose loading would otherwise
// come before the first frame, and a headless or silent run never opens the device at all. Only
// the audio room uses this header.
#include "platform/core/Result.h"

#include <initializer_list>

#include <SDL_mixer.h>

namespace ct::mixer {

// The library's functions this room calls, named after them.
struct Api {
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_PlayChannel) PlayChannel;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_Pause) Pause;
    decltype(&Mix_Resume) Resume;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_Playing) Playing;
};

// The library, loaded on the first call; every later call returns the same table, or the same
// error (naming the file and why) when it could not be loaded. Valid to the end of the process.
// Main thread.
Result<const Api*> library();

// Loads the first of `files` that loads, on its own and uncached: library() uses it, and tests.
Result<Api> loadFrom(std::initializer_list<const char*> files);

} // namespace ct::mixer
