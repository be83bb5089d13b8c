/*
 * Fetches an update feed into memory or a download into a new file with libcurl, each on a worker
 * thread of its own. fetchFeed() and download() fill in a Transfer and pass it to run(); perform()
 * carries it out on the worker, and the outcome is posted to m_loop. The shared m_stopping flag
 * ends running transfers and silences results already posted. The destructor sets it and joins the
 * workers, which use the object's members until then.
 */
#include "Platform/Update/CurlUpdateDownloader.h"

#include "Platform/Net/CurlLibrary.h"

#include <cstdio>
#include <vector>

namespace qelvane {

// The state of one transfer. It lives on the worker's stack and curl holds its address during
// perform(), so it must not move meanwhile; of its fields, only the two flags are shared with
// other threads.
struct CurlUpdateDownloader::Transfer {
    std::shared_ptr<std::atomic<bool>> stopping;
    // Null for a feed, which only stopping can end.
    std::shared_ptr<std::atomic<bool>> cancelled;
    std::uint64_t limit = 0;
    std::uint64_t count = 0;
    // Set along with writeFailed because curl reports both refusals by write() as the same write
    // error; the flags tell perform() which it was.
    bool overran = false;
    std::string body;
    // When null, the bytes go to body. The file is opened and closed by download().
    std::FILE* file = nullptr;
    bool writeFailed = false;
    // Bytes not yet reported; reported about every 64 KiB so the loop is not flooded.
    std::uint64_t unreported = 0;
    std::function<void(std::uint64_t)> report;

    // Curl goes on only if the returned count equals the bytes offered. A chunk that would pass
    // the limit is refused whole: with a limit of 100 and 90 bytes in, a chunk of 20 adds nothing.
    static size_t write(char* data, size_t size, size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        const std::uint64_t n = std::uint64_t(size) * count;
        if (t->count + n > t->limit) {
            t->overran = true;
            return 0; // stops the transfer
        }
        t->count += n;
        if (t->file) {
            if (std::fwrite(data, 1, n, t->file) != n) {
                t->writeFailed = true;
                return 0;
            }
        } else {
            t->body.append(data, n);
        }
        t->unreported += n;
        // Reports are increments, not totals. For 100000 bytes in chunks of 16384, the fourth
        // chunk reports 65536 and the last one, reaching the limit, reports the remaining 34464.
        if (t->report && (t->unreported >= 64 * 1024 || t->count == t->limit)) {
            t->report(t->unreported);
            t->unreported = 0;
        }
        return n;
    }

    // Curl also calls this while no data arrives, so a stalled transfer can still be stopped. A
    // nonzero return makes it end with CURLE_ABORTED_BY_CALLBACK.
    static int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        auto* t = static_cast<Transfer*>(user);
        return (t->stopping->load() || (t->cancelled && t->cancelled->load())) ? 1 : 0;
    }

    // The transfer's outcome; absent on success.
    std::optional<TransferFailure> perform(const std::string& url, const Options& options)
    {
        std::string loadError;
        const CurlLibrary* curl = CurlLibrary::load(options.library, &loadError);
        if (!curl)
            return TransferFailure{TransferFailure::Kind::unreachable, 0, "no HTTP client: " + loadError};
        CURL* easy = curl->easy_init();
        if (!easy)
            return TransferFailure{TransferFailure::Kind::unreachable, 0, "no HTTP client"};
        const auto setopt = curl->easy_setopt;
        char errorText[CURL_ERROR_SIZE] = {};
        setopt(easy, CURLOPT_URL, url.c_str());
        // Redirects have a protocol list of their own, so both are set.
        setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
        setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        setopt(easy, CURLOPT_MAXREDIRS, 5L);
        setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (options.caFile)
            setopt(easy, CURLOPT_CAINFO, options.caFile->c_str());
        setopt(easy, CURLOPT_USERAGENT, options.userAgent.c_str());
        // Keeps curl from using signals for timeouts, which does not suit worker threads.
        setopt(easy, CURLOPT_NOSIGNAL, 1L);
        setopt(easy, CURLOPT_CONNECTTIMEOUT, 20L);
        // Gives up after stallSeconds below one byte per second. There is no limit on the total
        // time, so a slow but steady download may finish.
        setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        setopt(easy, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
        // A server that announces more than is allowed is refused before its body.
        setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limit));
        // An HTTP error does not fail the transfer in curl; its body passes through write() like
        // any other, and the status check below turns it into a failure.
        setopt(easy, CURLOPT_FAILONERROR, 0L);
        setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
        setopt(easy, CURLOPT_WRITEDATA, this);
        // Curl calls the progress function only with this set to 0.
        setopt(easy, CURLOPT_NOPROGRESS, 0L);
        setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::progress);
        setopt(easy, CURLOPT_XFERINFODATA, this);
        setopt(easy, CURLOPT_ERRORBUFFER, errorText);
        const CURLcode code = curl->easy_perform(easy);
        // Stays 0 when no response came. It has to be read before the handle is cleaned up.
        long status = 0;
        curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl->easy_cleanup(easy);
        // Passes on the rest below 64 KiB when the transfer ended short of the limit.
        if (report && unreported > 0)
            report(unreported);
        const std::string text = errorText[0] ? std::string(errorText) : std::string(curl->easy_strerror(code));
        // The order matters: the causes known from our own callbacks come before the general check
        // of the code, which would call them unreachable.
        if (code == CURLE_ABORTED_BY_CALLBACK)
            return TransferFailure{TransferFailure::Kind::cancelled, 0, "cancelled"};
        if (overran || code == CURLE_FILESIZE_EXCEEDED)
            return TransferFailure{TransferFailure::Kind::tooLong, status,
                                   "the server sent more than the " + std::to_string(limit) + " bytes announced"};
        if (writeFailed)
            return TransferFailure{TransferFailure::Kind::localFile, 0, "the download could not be written"};
        if (code == CURLE_PARTIAL_FILE)
            return TransferFailure{TransferFailure::Kind::truncated, status, text};
        if (code != CURLE_OK)
            return TransferFailure{TransferFailure::Kind::unreachable, 0, text};
        if (status < 200 || status > 299)
            return TransferFailure{TransferFailure::Kind::httpStatus, status,
                                   "the server answered " + std::to_string(status)};
        return std::nullopt;
    }
};

CurlUpdateDownloader::CurlUpdateDownloader(MainLoop& loop, Options options)
    : m_loop(loop), m_options(std::move(options))
{}

// Must not run on a worker, which would then join itself. Tasks still queued in the loop may
// outlive the object: they hold their own share of the flag and check it before calling a handler.
CurlUpdateDownloader::~CurlUpdateDownloader()
{
    m_stopping->store(true);
    std::vector<std::pair<std::thread, std::shared_ptr<std::atomic<bool>>>> threads;
    {
        std::lock_guard lock(m_mutex);
        threads.swap(m_threads);
    }
    for (auto& [thread, done] : threads)
        thread.join();
}

// Starts a thread for the work and first clears away those that have finished, so the list does
// not grow with every request.
void CurlUpdateDownloader::run(std::function<void()> work)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_threads, [](auto& entry) {
        if (!entry.second->load())
            return false;
        // Destroying a thread that is still joinable ends the program. The wait is short, since
        // the flag is the last thing the thread's work sets.
        entry.first.join();
        return true;
    });
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_threads.emplace_back(std::thread([work = std::move(work), done] {
                               work();
                               done->store(true);
                           }),
                           done);
}

void CurlUpdateDownloader::fetchFeed(const std::string& url, std::function<void(FeedResult)> done)
{
    run([this, url, done = std::move(done), stopping = m_stopping] {
        Transfer transfer;
        transfer.stopping = stopping;
        transfer.limit = kFeedLimit;
        auto failure = transfer.perform(url, m_options);
        if (stopping->load())
            return;
        m_loop.post([done, stopping, failure = std::move(failure), body = std::move(transfer.body)]() mutable {
            // Checked again because the downloader may have been destroyed between the post and
            // this call.
            if (stopping->load())
                return;
            if (failure)
                done(std::move(*failure));
            else
                done(std::move(body));
        });
    });
}

// `received` gets increments and falls silent after a cancel; `done` still hears of the cancel,
// but nothing once the downloader is being destroyed.
void CurlUpdateDownloader::download(const std::string& url, const std::filesystem::path& file,
                                    std::uint64_t expectedLength, std::function<void(std::uint64_t)> received,
                                    std::function<void(std::optional<TransferFailure>)> done)
{
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    // Each download has its own flag, so a new one does not inherit an earlier cancel. The member
    // has no lock: download() and cancelDownload() belong on one thread.
    m_downloadCancelled = cancelled;
    run([this, url, file, expectedLength, received = std::move(received), done = std::move(done), cancelled,
         stopping = m_stopping] {
        Transfer transfer;
        transfer.stopping = stopping;
        transfer.cancelled = cancelled;
        transfer.limit = expectedLength;
        // The x makes the open fail if the file exists, so the caller must name a new path.
        transfer.file = std::fopen(file.c_str(), "wbx");
        std::optional<TransferFailure> failure;
        if (!transfer.file) {
            failure = TransferFailure{TransferFailure::Kind::localFile, 0, "the download could not be created"};
        } else {
            transfer.report = [this, received, stopping, cancelled](std::uint64_t bytes) {
                m_loop.post([received, stopping, cancelled, bytes] {
                    if (!stopping->load() && !cancelled->load())
                        received(bytes);
                });
            };
            failure = transfer.perform(url, m_options);
            // Closing writes out what is still buffered, so a full disk may show only here. An
            // earlier failure is kept.
            if (std::fclose(transfer.file) != 0 && !failure)
                failure = TransferFailure{TransferFailure::Kind::localFile, 0, "the download could not be written"};
            // Without an announced length, curl takes an early end for success: 900 bytes of an
            // expected 1000 are caught only here. More than expected was already refused by
            // write().
            if (!failure && transfer.count != expectedLength)
                failure = TransferFailure{TransferFailure::Kind::truncated, 200,
                                          "only " + std::to_string(transfer.count) + " of " +
                                              std::to_string(expectedLength) + " bytes arrived"};
        }
        if (stopping->load())
            return;
        m_loop.post([done, stopping, failure = std::move(failure)] {
            if (!stopping->load())
                done(failure);
        });
    });
}

// Only sets the flag and returns; the worker notices at its next progress call. Does nothing
// before the first download.
void CurlUpdateDownloader::cancelDownload()
{
    if (m_downloadCancelled)
        m_downloadCancelled->store(true);
}

} // namespace qelvane
