#pragma once
#include <curl/curl.h>

#include <memory>

// Owning handles of libcurl objects, so every way out of a function releases them.
using CurlEasy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using CurlMulti = std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)>;
using CurlList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;
using CurlMime = std::unique_ptr<curl_mime, decltype(&curl_mime_free)>;

inline CurlEasy MakeCurlEasy() {
    return CurlEasy(curl_easy_init(), &curl_easy_cleanup);
}
inline CurlMulti MakeCurlMulti() {
    return CurlMulti(curl_multi_init(), &curl_multi_cleanup);
}
inline CurlList EmptyCurlList() {
    return CurlList(nullptr, &curl_slist_free_all);
}
// Appends one line; keeps the list unchanged when libcurl is out of memory.
inline void AppendCurlList(CurlList& list, const char* line) {
    if (curl_slist* grown = curl_slist_append(list.get(), line)) {
        list.release();
        list.reset(grown);
    }
}
