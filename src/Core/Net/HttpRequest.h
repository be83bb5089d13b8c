#pragma once

#include "Core/Runtime/Clocks.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace qelvane {

class HttpCallState;

// One GET. The defaults are those of the app's online requests.
struct HttpRequest {
    static constexpr std::size_t kDefaultBodyLimit = 2 * 1024 * 1024;

    std::string url;
    // The whole exchange, and the longest wait for a connection or for more data.
    Duration totalTimeout = std::chrono::seconds(20);
    Duration stallTimeout = std::chrono::seconds(12);
    // A longer body fails the request.
    std::size_t bodyLimit = kDefaultBodyLimit;
    bool followRedirects = true;
    // Plain http to 127.0.0.1 or ::1 (test servers); otherwise only https is sent.
    bool allowLoopbackHttp = false;
    // The request is cancelled with this call too (the search that made it).
    std::shared_ptr<const HttpCallState> parent;
};

// A complete answer, whatever its status.
struct HttpResponse {
    long status = 0;
    std::string body;
    bool operator==(const HttpResponse&) const = default;
};

} // namespace qelvane
