/*
 * Builds a table of libcurl function pointers at run time, so callers reach the library through
 * the table instead of linking to it. library() gives loadFrom() the platform's file names, runs
 * the global init on the result and leaves the caching to loadOnce.
 */
#include "platform/web/CurlLibrary.h"

#include "platform/core/SharedLibrary.h"

namespace ct::curl {

Result<Api> loadFrom(std::initializer_list<const char*> files) {
    Result<SharedLibrary> lib = SharedLibrary::open(files, "web");
    if (!lib) return lib.error();
    Api a{};
    lib->bind("curl_global_init", a.global_init);
    lib->bind("curl_multi_init", a.multi_init);
    lib->bind("curl_multi_cleanup", a.multi_cleanup);
    lib->bind("curl_multi_add_handle", a.multi_add_handle);
    lib->bind("curl_multi_remove_handle", a.multi_remove_handle);
    lib->bind("curl_multi_perform", a.multi_perform);
    lib->bind("curl_multi_poll", a.multi_poll);
    lib->bind("curl_multi_info_read", a.multi_info_read);
    lib->bind("curl_easy_init", a.easy_init);
    lib->bind("curl_easy_cleanup", a.easy_cleanup);
    lib->bind("curl_easy_setopt", a.easy_setopt);
    lib->bind("curl_easy_getinfo", a.easy_getinfo);
    lib->bind("curl_easy_strerror", a.easy_strerror);
    lib->bind("curl_easy_escape", a.easy_escape);
    lib->bind("curl_free", a.free);
    // The bind calls above are not checked one by one; done() is the single check that stops an
    // incomplete table from being returned.
    if (auto complete = lib->done(); !complete) return complete.error();
    return a;
}

Result<const Api*> library() {
    return loadOnce<Api>([]() -> Result<Api> {
#if defined(__APPLE__)
        Result<Api> a = loadFrom({"libcurl.4.dylib", "libcurl.dylib"});
#else
        // The OpenSSL build, then the GnuTLS one, then the development link.
        Result<Api> a = loadFrom({"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"});
#endif
        // The && keeps global_init from being called through a failed load, whose own error is
        // then returned below. A failed init replaces the table with an error, so callers get no
        // table from it.
        if (a && a->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return Error{"the web library could not start"};
        return a;
    });
}

} // namespace ct::curl
