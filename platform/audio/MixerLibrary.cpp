/*
 * Fills a table of SDL_mixer function pointers from a shared library opened at run time; library()
 * hands loadFrom() to loadOnce with the file names of the platform, the versioned name first.
 */
#include "platform/audio/MixerLibrary.h"

#include "platform/core/SharedLibrary.h"

namespace ct::mixer {

Result<Api> loadFrom(std::initializer_list<const char*> files) {
    Result<SharedLibrary> lib = SharedLibrary::open(files, "sound");
    if (!lib) return lib.error();
    Api a{};
    lib->bind("Mix_OpenAudio", a.OpenAudio);
    lib->bind("Mix_CloseAudio", a.CloseAudio);
    lib->bind("Mix_AllocateChannels", a.AllocateChannels);
    lib->bind("Mix_LoadWAV_RW", a.LoadWAV_RW);
    lib->bind("Mix_FreeChunk", a.FreeChunk);
    lib->bind("Mix_PlayChannel", a.PlayChannel);
    lib->bind("Mix_HaltChannel", a.HaltChannel);
    lib->bind("Mix_Pause", a.Pause);
    lib->bind("Mix_Resume", a.Resume);
    lib->bind("Mix_Volume", a.Volume);
    lib->bind("Mix_Playing", a.Playing);
    // The binds are not checked one by one: done() gives the verdict on them together, and on its
    // error the table is dropped.
    if (auto complete = lib->done(); !complete) return complete.error();
    return a;
}

Result<const Api*> library() {
    return loadOnce<Api>([] {
#if defined(__APPLE__)
        return loadFrom({"libSDL2_mixer-2.0.0.dylib", "libSDL2_mixer.dylib"});
#else
        return loadFrom({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"});
#endif
    });
}

} // namespace ct::mixer
