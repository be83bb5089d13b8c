#pragma once

#include "Core/Runtime/MainLoop.h"
#include "Core/Update/UpdateServices.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qelvane {

// Feeds and archives over HTTPS with libcurl, each transfer on a thread of its own, results posted to the
// main loop. Only https is spoken, redirects included; the peer's certificate and host name are always
// checked. Transfers still running when the downloader is destroyed are stopped and report nothing.
// libcurl is opened by the first transfer; without it every transfer fails as unreachable.
class CurlUpdateDownloader final : public UpdateDownloader {
public:
    struct Options {
        std::string userAgent;
        // A certificate file to trust instead of the system's, for test servers.
        std::optional<std::string> caFile;
        // Gives up when no byte arrives for this many seconds.
        long stallSeconds = 30;
        // The file name libcurl is opened under.
        std::string library = "libcurl.so.4";
    };

    CurlUpdateDownloader(MainLoop& loop, Options options);
    ~CurlUpdateDownloader() override;
    CurlUpdateDownloader(const CurlUpdateDownloader&) = delete;
    CurlUpdateDownloader& operator=(const CurlUpdateDownloader&) = delete;

    void fetchFeed(const std::string& url, std::function<void(FeedResult)> done) override;
    void download(const std::string& url, const std::filesystem::path& file, std::uint64_t expectedLength,
                  std::function<void(std::uint64_t)> received,
                  std::function<void(std::optional<TransferFailure>)> done) override;
    void cancelDownload() override;

    struct Transfer; // one request (opaque)

private:
    void run(std::function<void()> work);

    MainLoop& m_loop;
    Options m_options;
    std::shared_ptr<std::atomic<bool>> m_stopping = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> m_downloadCancelled;
    std::mutex m_mutex;
    // Each transfer's thread and whether it has finished; finished ones are joined when the next starts.
    std::vector<std::pair<std::thread, std::shared_ptr<std::atomic<bool>>>> m_threads;
};

} // namespace qelvane
