#pragma once

#include <curl/curl.h>

#include <string>

namespace qelvane {

// libcurl, opened with the first transfer rather than linked: curl, its TLS library and the rest of its chain
// (ssh, LDAP, Kerberos, HTTP/2, IDN) cost a tray that never fetches nothing. The functions the transports
// call, by the names libcurl gives them less the "curl_" prefix.
struct CurlLibrary {
    static constexpr const char* defaultName = "libcurl.so.4";

    // The library of that file name with curl's global set-up done, once per process; nullptr when it is
    // not installed or lacks a function, with the reason in `error`.
    static const CurlLibrary* load(const std::string& soname = defaultName, std::string* error = nullptr);

    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_wakeup) multi_wakeup;
    decltype(&::curl_multi_cleanup) multi_cleanup;
};

} // namespace qelvane
