#include "platform/web/CurlLibrary.h"

#include <SDL_loadso.h>

#include <optional>
#include <string>

namespace ct::curl {

namespace {

// The name the platform's dynamic loader knows libcurl's runtime by.
#if defined(_WIN32)
constexpr const char* kFiles[] = {"libcurl-x64.dll", "libcurl.dll"};
#elif defined(__APPLE__)
constexpr const char* kFiles[] = {"libcurl.4.dylib", "libcurl.dylib"};
#elif defined(__ANDROID__)
constexpr const char* kFiles[] = {"libcurl.so"};
#else
constexpr const char* kFiles[] = {"libcurl.so.4", "libcurl.so"};
#endif

template <class F>
bool bind(void* lib, const char* name, F& out, std::string& missing) {
    out = reinterpret_cast<F>(SDL_LoadFunction(lib, name));
    if (!out && missing.empty()) missing = name;
    return out != nullptr;
}

} // namespace

Result<Api> loadFrom(const char* file) {
    void* lib = SDL_LoadObject(file);
    if (!lib) return Error{std::string("the web library (") + file + ") could not be loaded: " + SDL_GetError()};
    Api a{};
    std::string missing;
    bind(lib, "curl_global_init", a.global_init, missing);
    bind(lib, "curl_multi_init", a.multi_init, missing);
    bind(lib, "curl_multi_cleanup", a.multi_cleanup, missing);
    bind(lib, "curl_multi_add_handle", a.multi_add_handle, missing);
    bind(lib, "curl_multi_remove_handle", a.multi_remove_handle, missing);
    bind(lib, "curl_multi_perform", a.multi_perform, missing);
    bind(lib, "curl_multi_poll", a.multi_poll, missing);
    bind(lib, "curl_multi_info_read", a.multi_info_read, missing);
    bind(lib, "curl_easy_init", a.easy_init, missing);
    bind(lib, "curl_easy_cleanup", a.easy_cleanup, missing);
    bind(lib, "curl_easy_setopt", a.easy_setopt, missing);
    bind(lib, "curl_easy_getinfo", a.easy_getinfo, missing);
    bind(lib, "curl_easy_strerror", a.easy_strerror, missing);
    bind(lib, "curl_easy_escape", a.easy_escape, missing);
    bind(lib, "curl_free", a.free, missing);
    if (!missing.empty()) {
        SDL_UnloadObject(lib);
        return Error{std::string("the web library (") + file + ") is too old: it has no " + missing};
    }
    // Kept loaded to the end of the process, as a linked library would be.
    return a;
}

Result<const Api*> library() {
    static std::optional<Result<Api>> loaded;
    if (!loaded) {
        // The first name's failure is the one reported: the others are fallbacks.
        for (const char* file : kFiles) {
            Result<Api> a = loadFrom(file);
            if (a || !loaded) loaded.emplace(std::move(a));
            if (*loaded) break;
        }
        if (*loaded && (*loaded)->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            loaded.emplace(Error{"the web library could not start"});
    }
    if (!*loaded) return loaded->error();
    return &loaded->value();
}

} // namespace ct::curl
