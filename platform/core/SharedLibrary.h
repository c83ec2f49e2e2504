#pragma once
// A library loaded while the game runs rather than at process start, for the few whose loading
// (with everything they pull in) would otherwise come before the first frame although a run may
// never use them. A library once loaded stays loaded to the end of the process, as a linked one
// would; the functions bound from it stay valid.
#include "platform/core/Result.h"

#include <initializer_list>
#include <optional>
#include <string>

namespace ct {

class SharedLibrary {
public:
    // The first of `files` (names as the platform's dynamic loader takes them) that loads. The
    // error says "the <what> library (<first file>) could not be loaded: <the loader's reason>".
    static Result<SharedLibrary> open(std::initializer_list<const char*> files, const std::string& what);

    // Binds `out` to the function `name`. After a name that is missing, every later bind fails
    // too and done() names the first one missing.
    template <class F>
    void bind(const char* name, F& out) {
        out = reinterpret_cast<F>(symbol(name));
        if (!out && m_missing.empty()) m_missing = name;
    }
    // Ok once every bind found its function; otherwise "the <what> library (<file>) is too old:
    // it has no <name>".
    Result<> done() const;

private:
    SharedLibrary(void* handle, std::string file, std::string what);
    void* symbol(const char* name) const;

    void* m_handle = nullptr;
    std::string m_file, m_what, m_missing;
};

// The function table `load` makes from a library, made on the first call for that table type and
// kept to the end of the process: every later call returns the same table, or the same error.
// Main thread.
template <class Api>
Result<const Api*> loadOnce(Result<Api> (*load)()) {
    static std::optional<Result<Api>> loaded;
    if (!loaded) loaded.emplace(load());
    if (!*loaded) return loaded->error();
    return &loaded->value();
}

} // namespace ct
