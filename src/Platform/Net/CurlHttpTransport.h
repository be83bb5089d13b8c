#pragma once

#include "Core/Net/HttpTransport.h"
#include "Core/Runtime/MainLoop.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qelvane {

// The live HTTP transport: libcurl on a worker thread of its own, every request on one multi handle (so
// requests run in parallel and share connections), answers posted to the main loop. A request stops when
// it is cancelled (the progress callback says so), when the whole exchange passes its total time, or when
// no connection or no data comes for its stall time. TLS peer and host checks are always on; there are no
// cookies and no cache.
//
// Completions of requests still running when the transport is destroyed never run. libcurl is opened, and
// it, its TLS library and the worker start, with the first request: a tray that never fetches never maps
// them. Without libcurl every request fails with `internal` and the loader's reason.
struct CurlLibrary;

class CurlHttpTransport final : public HttpTransport {
public:
    // `loop` must outlive the transport.
    CurlHttpTransport(MainLoop& loop, std::string userAgent);
    // With libcurl looked for under another file name.
    CurlHttpTransport(MainLoop& loop, std::string userAgent, std::string library);
    ~CurlHttpTransport() override;
    CurlHttpTransport(const CurlHttpTransport&) = delete;
    CurlHttpTransport& operator=(const CurlHttpTransport&) = delete;

    HttpCall get(HttpRequest request, Completion completion) override;

    struct Transfer; // one request on the worker (opaque)

private:
    // Starts curl and the worker once; false when they could not start.
    bool startWorker();
    void work();
    void start(std::unique_ptr<Transfer> transfer);
    void finish(Transfer* transfer, int curlCode);

    MainLoop& m_loop;
    const std::string m_userAgent;
    const std::string m_library;
    std::once_flag m_workerOnce;
    const CurlLibrary* m_curl = nullptr;
    std::string m_startError; // why the worker could not start
    void* m_multi = nullptr; // CURLM*, used by the worker (and curl_multi_wakeup from any thread)

    std::mutex m_mutex;
    std::vector<std::unique_ptr<Transfer>> m_incoming;
    bool m_stopping = false;

    std::vector<std::unique_ptr<Transfer>> m_running; // worker only
    std::thread m_thread;
};

} // namespace qelvane
