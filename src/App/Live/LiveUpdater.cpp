#include "App/Live/LiveUpdater.h"

#include "Core/Util/XdgBaseDirectories.h"
#include "Ports/LiveShell.h"
#include "Model/AppInfo.h"
#include "Model/Updates/UnavailableUpdater.h"
#include "Core/Net/HttpTransport.h"
#include "Platform/Update/CurlUpdateDownloader.h"
#include "Platform/Update/Ed25519Verifier.h"
#include "Platform/Update/LibArchiveUnpacker.h"
#include "Platform/Update/ProcessRelauncher.h"

#include <sys/utsname.h>

#ifndef QELVANE_UPDATE_FEED_URL
#define QELVANE_UPDATE_FEED_URL ""
#endif
#ifndef QELVANE_UPDATE_FALLBACK_FEED_URL
#define QELVANE_UPDATE_FALLBACK_FEED_URL ""
#endif
#ifndef QELVANE_UPDATE_PUBLIC_KEY
#define QELVANE_UPDATE_PUBLIC_KEY ""
#endif
#ifndef QELVANE_APP_IDENTIFIER
#define QELVANE_APP_IDENTIFIER "dev.qelvane.app"
#endif

namespace qelvane {

namespace {

bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    const std::string text = path.lexically_normal().string();
    const std::string prefix = (folder.lexically_normal() / "").string();
    return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::string kernelRelease()
{
    utsname name{};
    return ::uname(&name) == 0 ? std::string(name.release) : std::string("0");
}

} // namespace

std::string LiveUpdater::primaryFeed() { return QELVANE_UPDATE_FEED_URL; }

std::optional<std::string> LiveUpdater::fallbackFeed()
{
    const std::string feed = QELVANE_UPDATE_FALLBACK_FEED_URL;
    return feed.empty() ? std::nullopt : std::optional(feed);
}

std::string LiveUpdater::publicKey() { return QELVANE_UPDATE_PUBLIC_KEY; }

std::string LiveUpdater::identifier() { return QELVANE_APP_IDENTIFIER; }

std::filesystem::path LiveUpdater::installRoot(const std::filesystem::path& home)
{
    return home / ".local/opt/qelvane";
}

LiveUpdater::Copy LiveUpdater::classify(const std::filesystem::path& executable, const std::filesystem::path& home)
{
    // /usr/local is where copies installed by hand go; the package manager owns the rest of /usr.
    if (isInside(executable, "/usr") && !isInside(executable, "/usr/local"))
        return Copy::packaged;
    if (!home.empty() && isInside(executable, installRoot(home)))
        return Copy::perUser;
    return Copy::elsewhere;
}

LiveUpdater LiveUpdater::make(LiveShell& shell, std::shared_ptr<DefaultsStore> defaults,
                              const std::filesystem::path& executable, std::function<void()> quit)
{
    const std::filesystem::path homePath = XdgBaseDirectories::process().home().value_or("");
    LiveUpdater result;
    result.copy = classify(executable, homePath);
    const auto key = Ed25519Verifier::keyFromBase64(publicKey());
    auto windows = key && result.copy == Copy::perUser && !primaryFeed().empty()
        ? shell.makeUpdateWindows(AppInfo::current().version)
        : nullptr;
    if (!windows) {
        result.backend = std::make_unique<UnavailableUpdater>();
        return result;
    }
    auto feed = std::make_unique<FeedUpdater>(
        shell.loop(),
        FeedUpdater::Config{
            .primaryFeed = primaryFeed(),
            .currentVersion = AppInfo::current().version,
            .systemVersion = kernelRelease(),
            .installRoot = installRoot(homePath),
            .defaults = std::move(defaults),
        },
        FeedUpdater::Services{
            .downloader = std::make_unique<CurlUpdateDownloader>(
                shell.loop(),
                CurlUpdateDownloader::Options{.userAgent = HttpTransport::userAgent(AppInfo::current().version),
                                              .caFile = std::nullopt,
                                              .stallSeconds = 30}),
            .verifier = std::make_unique<Ed25519Verifier>(*key),
            .unpacker = std::make_unique<LibArchiveUnpacker>(),
            .relauncher = std::make_unique<ProcessRelauncher>(std::move(quit)),
            .windows = std::move(windows),
        });
    result.feed = feed.get();
    result.backend = std::move(feed);
    return result;
}

} // namespace qelvane
