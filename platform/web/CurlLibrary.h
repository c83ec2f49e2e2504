#pragma once
// libcurl, loaded when the first request needs it instead of at process start: it brings some
// twenty libraries of its own (TLS, Kerberos, LDAP, SSH, ...) whose loading a run that makes no
// request would pay for before its first frame. Only the web room uses this header.
#include "platform/core/Result.h"

#include <initializer_list>

#include <curl/curl.h>

namespace ct::curl {

// The library's functions this room calls, named after them.
struct Api {
    CURLcode (*global_init)(long flags);
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM*);
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_perform)(CURLM*, int* running);
    CURLMcode (*multi_poll)(CURLM*, curl_waitfd extra[], unsigned count, int timeoutMs, int* ready);
    CURLMsg* (*multi_info_read)(CURLM*, int* left);
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL*);
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    const char* (*easy_strerror)(CURLcode);
    char* (*easy_escape)(CURL*, const char*, int);
    void (*free)(void*);
};

// The library, loaded and globally initialised on the first call; every later call returns the
// same table, or the same error when it could not be loaded (the message names the file and
// says why). The table stays valid to the end of the process. Main thread.
Result<const Api*> library();

// Loads the first of `files` that loads, on its own and uncached (the global init is not run):
// library() uses it, and tests.
Result<Api> loadFrom(std::initializer_list<const char*> files);

} // namespace ct::curl
