/*
 * Loads a library by trying candidate file names in order and resolves functions from it by name.
 */
#include "platform/core/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace ct {

SharedLibrary::SharedLibrary(void* handle, std::string file, std::string what)
    : m_handle(handle), m_file(std::move(file)), m_what(std::move(what)) {}

Result<SharedLibrary> SharedLibrary::open(std::initializer_list<const char*> files, const std::string& what) {
    std::string firstFailure;
    for (const char* file : files) {
        if (void* handle = dlopen(file, RTLD_LAZY | RTLD_LOCAL)) return SharedLibrary(handle, file, what);
        // Only the first name's failure is kept, so the error speaks of the first file even when
        // the later ones fail too.
        if (firstFailure.empty()) {
            const char* why = dlerror();
            firstFailure = "the " + what + " library (" + file + ") could not be loaded: " + (why ? why : "not found");
        }
    }
    return Error{firstFailure.empty() ? "the " + what + " library has no file name on this platform" : firstFailure};
}

void* SharedLibrary::symbol(const char* name) const {
    // After one missing name this gives null without asking the loader, so done() can blame the
    // first one.
    return m_missing.empty() && m_handle ? dlsym(m_handle, name) : nullptr;
}

Result<> SharedLibrary::done() const {
    if (m_missing.empty()) return {};
    return Error{"the " + m_what + " library (" + m_file + ") is too old: it has no " + m_missing};
}

} // namespace ct
